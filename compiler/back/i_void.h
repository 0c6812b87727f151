// The Void reference.
#pragma once

#include "i_code.h"

class i_void : public i_code {
public:
    void print(int indent) const override;
};
