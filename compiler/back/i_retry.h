// A retry: a jump back to the start of the routine body.
#pragma once

#include "i_code.h"

class i_retry : public i_code {
public:
    void print(int indent) const override;
};
