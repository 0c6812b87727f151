// Signatures: their sameness, which decides whether a flat feature's signature is stored anew,
// and their copies.
#include "signatur.h"

#include "s_type.h"
#include "globals.h"
#include "sh_fdesc.h"

bool signatur::same(const signatur &other) const {
    return this == &other || (same_type(type, other.type) && same_lists(arguments, other.arguments));
}

ref<signatur> signatur::duplicate() const {
    auto copy = std::make_shared<signatur>();
    if (type) copy->type = type->duplicate();
    for (const auto &a : arguments) {
        auto arg = std::make_shared<s_entity>(*a);
        if (a->type) arg->type = a->type->duplicate();
        copy->arguments.push_back(arg);
    }
    return copy;
}

::signatur &globals::signatur() {
    static ::signatur *object = nullptr;
    return once(object);
}
