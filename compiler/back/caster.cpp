#include "caster.h"

#include "globals.h"
#include "i_cast.h"
#include "i_type.h"
#include "type_mgr.h"

::caster &globals::caster() {
    static ::caster *object = nullptr;
    return once(object);
}

i_result caster::cast(const ref<s_type> &source, const ref<s_type> &target, i_result value,
                      bool expand) const {
    type_mgr &types = globals::type_mgr();
    if (!source || !target) return value;
    if (!types.is_expanded(source.get()) && !types.is_expanded(target.get())) return value;
    i_type s = i_type::make(source.get()), t = i_type::make(target.get());
    if (types.is_basic(source.get()) || types.is_basic(target.get())) {
        if (s.class_code() == t.class_code()) return value;
        expand = false;
    } else if (!expand) {
        return value;
    }
    return {std::make_shared<i_cast>(s, t, expand, value.code), target};
}
