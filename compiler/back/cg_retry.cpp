#include "cg_retry.h"

#include "i_retry.h"

ref<i_code> cg_retry::translate(const s_retry &) const { return std::make_shared<i_retry>(); }
