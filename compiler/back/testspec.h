// Which features of the basic classes are plain C operators, and which classes
// are compiled inline (their calls are bound statically, never through a selector).
#pragma once

#include <cstdint>

class testspec {
public:
    // The call of feature f of class c with count actual arguments is printed as a
    // C operator.
    bool is_builtin_operator(int32_t c, int32_t f, int32_t count) const;
    // INTEGER, CHARACTER, BOOLEAN, REAL and the storage-area classes.
    bool is_inline_class(int32_t c) const;
};
