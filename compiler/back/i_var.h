// The base of the variable nodes: an entity or attribute named by class and
// feature, with its C type.
#pragma once

#include <cstdint>

#include "i_code.h"
#include "i_type.h"

class i_var : public i_code {
public:
    i_var(int level, int32_t classname, int32_t featurename, i_type type)
        : i_code(level), classname(classname), featurename(featurename), type(type) {}

    int32_t classname;
    int32_t featurename;
    i_type type;

    // The same class, feature and node class.
    virtual bool same(const i_var &other) const;
    // The pair of arguments that the trace call on return gives for the result.
    virtual void trace_print() const {}

protected:
    // An attribute of Current whose address the routine caches prints as "(*alias)";
    // answers whether it did.
    bool print_alias(const i_code *entity) const;
};
