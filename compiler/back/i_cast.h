// A conversion between a basic value or an expanded object and the type that
// receives it: a C cast, boxing, unboxing or an expanded copy.
#pragma once

#include "i_code.h"
#include "i_type.h"

class i_cast : public i_code {
public:
    i_cast(i_type source_type, i_type target_type, bool expand, ref<i_code> code)
        : i_code(15), code(std::move(code)), expand(expand), source_type(source_type),
          target_type(target_type) {}

    ref<i_code> code;
    // The value is copied into a new expanded object.
    bool expand;
    i_type source_type;
    i_type target_type;

    void print(int indent) const override;
    // A boxed value or an expanded copy is a new object; a conversion that prints
    // the value unchanged passes on the value's own need.
    bool must_protect() const override;
    void collect_attributes() const override {
        if (code) code->collect_attributes();
    }

private:
    bool makes_object() const;
};
