/*
 * Attribute collection visits each argument in order, the target included.
 */
#include "i_call.h"

void i_call::collect_attributes() const {
    for (const auto &a : arguments) a->collect_attributes();
}
