// The class node's routines that the parser uses.
#include "s_class.h"

int s_class::generic_index(int name) const {
    for (size_t i = 0; i < formal_generics.size(); i++)
        if (formal_generics[i]->identifier == name) return static_cast<int>(i);
    return -1;
}

void s_class::add_supplier(const ref<s_type> &type) {
    for (auto &t : cr_suppliers)
        if (t->same(type.get())) return;
    cr_suppliers.push_back(type);
}
