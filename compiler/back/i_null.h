// An empty instruction; prints nothing.
#pragma once

#include "i_code.h"

class i_null : public i_code {};
