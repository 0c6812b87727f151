// The selector file. A selector remembers its last answer: the function selector by class
// number, the attribute selector by object and class number, since the collector reuses the
// memory of a dead object for one of another class. The answer is recorded only together with
// a result; a class that has no version raises 10034 instead of falling off the end.
#include "csel.h"

#include <functional>
#include <map>
#include <set>

#include "call_mgr.h"
#include "class_mgr.h"
#include "comp_mgr.h"
#include "fdesc.h"
#include "globals.h"
#include "pro_mgr.h"
#include "printer.h"
#include "s_type.h"
#include "str_mgr.h"
#include "ulc_env.h"
#include "versions.h"

namespace {

// "Class does not belong to this program": a class number that the set does not know.
constexpr int32_t unknown_class_code = 10034;

int32_t class_of(int32_t seed) { return seed % fdesc::seed_factor; }
int32_t name_of(int32_t seed) { return seed / fdesc::seed_factor; }
int32_t type_code(const versions &set) { return set.type ? set.type->identifier : 0; }

}  // namespace

void csel::make(const std::vector<std::shared_ptr<versions>> &sets, int32_t n) {
    make_ansi = globals::env().make_ansi;
    printer &p = globals::printer();
    out = &p;
    p.open("S" + std::to_string(n) + ".c", globals::env().cluster_name);
    p.put_banner();
    write_includes(sets);
    write_externs(sets);
    for (const auto &set : sets)
        if (is_written(*set) &&
            !globals::class_mgr().is_constant_feature(class_of(set->selector_for),
                                                      name_of(set->selector_for)))
            write_selector(*set);
    p.close();
    changed = p.changed();
}

bool csel::is_written(const versions &set) {
    int32_t c = class_of(set.selector_for), k = name_of(set.selector_for);
    return globals::call_mgr().is_selector_reachable(c, k) && globals::class_mgr().has_feature(c, k);
}

bool csel::is_routine(const versions &set) {
    return globals::class_mgr().flags_of(class_of(set.selector_for), name_of(set.selector_for)) &
            fdesc::routine_bit;
}

csel::cases csel::cases_of(const versions &set) {
    cases c;
    for (const auto &[cls, version] : set.table)
        if (version != set.default_version) {
            c.entries.emplace_back(cls, version);
            c.min_class = std::min(c.min_class, cls);
            c.max_class = std::max(c.max_class, cls);
        }
    return c;
}

void csel::write_includes(const std::vector<std::shared_ptr<versions>> &sets) {
    std::set<int32_t> classes;
    for (const auto &set : sets)
        if (is_written(*set))
            for (const auto &entry : set->table) classes.insert(entry.first);
    out->put_line("#include             \"eiffel.h\"");
    for (int32_t k : classes) out->put_line("#include             \"H" + std::to_string(k) + ".h\"");
    out->put_separator();
}

// With ANSI prototypes each routine is declared with the parameters of its definition, which
// the routine emitter recorded when it translated it (in this run or an earlier one); a version
// not recorded takes the selector's. Without any, the list stays empty.
void csel::write_externs(const std::vector<std::shared_ptr<versions>> &sets) {
    struct implementation {
        int32_t type;
        std::optional<std::string> parameters;
    };
    std::map<int32_t, implementation> seeds;  // implementing seed to the declaration of its first set
    for (const auto &set : sets)
        if (is_written(*set) && is_routine(*set)) {
            std::optional<std::string> shared = parameters_of(*set);
            for (const auto &entry : set->table) {
                std::optional<std::string> own;
                if (make_ansi) own = globals::pro_mgr().parameters_of(entry.second);
                seeds.emplace(entry.second, implementation{type_code(*set), own ? own : shared});
            }
        }
    for (const auto &[seed, declaration] : seeds) {
        out->put_string("extern  ");
        out->put_ctype(declaration.type, true);
        out->put_feature_name(class_of(seed), name_of(seed));
        out->put_line(declaration.parameters ? " (" + *declaration.parameters + ");" : " ();");
    }
    out->put_separator();
}

void csel::write_selector(const versions &set) {
    if (is_routine(set))
        write_function_selector(set);
    else
        write_attribute_selector(set);
}

std::optional<std::string> csel::parameters_of(const versions &set) const {
    if (!make_ansi) return std::nullopt;
    if (auto own = globals::pro_mgr().parameters_of(set.selector_for)) return own;
    // A feature its class inherits or leaves deferred has no definition there: its callers pass
    // Current as a reference, as a version of a class of references takes it, and a basic
    // class's version (Current and "like Current" by value) is cast to that.
    std::optional<std::string> basic;
    for (const auto &entry : set.table)
        if (auto parameters = globals::pro_mgr().parameters_of(entry.second)) {
            int32_t k = class_of(entry.second);
            if (!printer::is_basic(k) && !printer::is_pointer(k)) return parameters;
            if (!basic) basic = parameters;
        }
    return basic;
}

void csel::write_parameters() {
    if (make_ansi) {
        out->put_line(" (OBJREF Current)");
    } else {
        out->put_line(" (Current)");
        out->new_line();
        out->put_line("OBJREF    Current;");
    }
    out->new_line();
    out->put_line("{");
}

void csel::write_void_test(int32_t seed) {
    out->put_string("        ");
    out->put_raise(class_of(seed), name_of(seed), "", "VOID_CALL_TARGET", "VOIDREF");
    out->new_line();
}

// With ANSI prototypes the selector returns a pointer to a function with the parameters of the
// feature as its own class declares it, the type its callers declare; a version whose parameters
// differ (a basic class takes Current by value) is cast to it. Otherwise the function-pointer
// type of eiffel.h.
void csel::write_function_selector(const versions &set) {
    printer &p = *out;
    int32_t type = type_code(set);
    std::optional<std::string> parameters = parameters_of(set);
    if (parameters) {
        p.put_ctype(type, false);
        p.put_string(" (*F");
        p.put_feature_name(class_of(set.selector_for), name_of(set.selector_for));
        p.put_string(" (OBJREF Current)) (" + *parameters + ")");
        p.new_line();
        p.new_line();
        p.put_line("{");
    } else {
        p.put_ep_macro(type, true);
        p.put_string("F");
        p.put_feature_name(class_of(set.selector_for), name_of(set.selector_for));
        write_parameters();
    }
    p.put_line("    register int cnr;");
    p.put_line("    static   int lcnr = -1;");
    p.put_string("    static   ");
    if (parameters) {
        p.put_ctype(type, false);
        p.put_line(" (*lres) (" + *parameters + ");");
    } else {
        p.put_ep_macro(type, false);
        p.put_line(" lres;");
    }
    p.new_line();
    p.new_line();
    p.put_line("    cnr = (int) (ECNR (Current));");
    p.new_line();
    p.put_line("    if (cnr == lcnr)");
    p.put_line("        return lres;");
    p.new_line();
    p.put_line("    if (!cnr)");
    write_void_test(set.selector_for);

    write_dispatch(set, "lcnr = cnr, lres = ", [&](int32_t, int32_t seed) {
        std::optional<std::string> own = parameters ? globals::pro_mgr().parameters_of(seed) : std::nullopt;
        if (own && *own != *parameters) {
            p.put_string("(");
            p.put_ctype(type, false);
            p.put_string(" (*) (" + *parameters + ")) ");
        }
        p.put_feature_name(class_of(seed), name_of(seed));
    });
}

// The range test, the cases, the default or the raise for a class without a version; each
// answer printed after the record text.
void csel::write_dispatch(const versions &set, const std::string &record,
                          const std::function<void(int32_t cls, int32_t seed)> &answer) {
    printer &p = *out;
    cases c = cases_of(set);
    auto put_return = [&](const char *indent, int32_t cls, int32_t seed) {
        p.put_string(std::string(indent) + "return (" + record);
        answer(cls, seed);
        p.put_line(");");
    };
    int32_t fallback = set.default_version;
    if (fallback != 0 && c.count() >= 2) {
        p.put_line("    if ((cnr < " + std::to_string(c.min_class) + ") || (cnr > " +
                   std::to_string(c.max_class) + "))");
        put_return("        ", class_of(fallback), fallback);
    }
    for (size_t i = 0; i < c.count(); i++) {
        if (i > 0) p.put_line("    else");
        p.put_line("    if (cnr == " + std::to_string(c.entries[i].first) + ")");
        put_return("        ", c.entries[i].first, c.entries[i].second);
    }
    if (fallback != 0) {
        p.new_line();
        put_return("    ", class_of(fallback), fallback);
    } else {
        if (c.count() > 0) p.new_line();
        write_unknown_class(set.selector_for);
    }
    p.put_line("}");
    p.put_separator();
    if (fallback == 0 && c.count() == 0) globals::comp_mgr().add_not_implemented(set.selector_for);
}

void csel::write_unknown_class(int32_t seed) {
    out->put_string("    ");
    out->put_raise(class_of(seed), name_of(seed), "", "(INTEGER) " + std::to_string(unknown_class_code),
                   "VOIDREF");
}

void csel::write_attribute_selector(const versions &set) {
    printer &p = *out;
    int32_t type = type_code(set);
    p.put_ctype(type, true);
    p.put_string("*V");
    p.put_feature_name(class_of(set.selector_for), name_of(set.selector_for));
    write_parameters();
    cases c = cases_of(set);
    if (c.count() > 0) {
        p.put_line("    register int    cnr;");
        p.put_line("    static   int    lcnr = -1;");
        p.put_line("    static   OBJREF lobj = (OBJREF) 0;");
        p.put_string("    static   ");
        p.put_ctype(type, false);
        p.put_line(" *lres;");
    }
    p.new_line();
    if (c.count() > 0) {
        p.put_line("    cnr = (int) (ECNR (Current));");
        p.new_line();
        p.put_line("    if ((Current == lobj) && (cnr == lcnr))");
        p.put_line("        return lres;");
        p.new_line();
        p.put_line("    if (!cnr)");
    } else {
        p.put_line("    if (!((int) (ECNR (Current))))");
    }
    write_void_test(set.selector_for);

    write_dispatch(set, c.count() > 0 ? "lobj = Current, lcnr = cnr, lres = " : "",
                   [&](int32_t cls, int32_t seed) {
                       p.put_string("&(EA" + std::to_string(cls) + "(Current)->E");
                       p.put_string(globals::str_mgr().text_of(name_of(seed)));
                       p.put_string(")");
                   });
}
