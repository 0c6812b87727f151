#include "i_var.h"

#include <typeinfo>

bool i_var::same(const i_var &other) const {
    return classname == other.classname && featurename == other.featurename && typeid(*this) == typeid(other);
}
