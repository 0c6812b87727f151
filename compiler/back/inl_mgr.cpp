// The inline-macro manager and "e_inline.h".
#include "inl_mgr.h"

#include "mgrs.h"
#include "printer.h"

::inl_mgr &mgrs::inl_mgr() {
    static ::inl_mgr *object = nullptr;
    return once(object);
}

namespace {

// Undoes the seed's packing: 24581 = 3 * 8192 + 5 gives class 5.
int32_t class_of_seed(int32_t seed) { return seed % 8192; }

}  // namespace

void inl_mgr::add_normal_feature(int32_t seed) {
    normal_features.insert(seed);
    classes.insert(class_of_seed(seed));
}

void inl_mgr::start_macro(int32_t seed) {
    // The macro text stays open from here until end_macro; its presence is what lets append write.
    current_code = seed;
    current_macro = "#define   CF" + std::to_string(seed);
    classes.insert(class_of_seed(seed));
}

void inl_mgr::append(const std::string &text) {
    if (current_macro) *current_macro += text;
}

void inl_mgr::mark_used(int32_t i) {
    // An index outside the flags is ignored, as is any use while no flags are kept.
    if (current_macro && args_used && i >= 0 && static_cast<size_t>(i) < args_used->size())
        (*args_used)[static_cast<size_t>(i)] = true;
}

void inl_mgr::macro_arguments(int32_t n) {
    if (!current_macro) return;
    // Flags start as false and are set when the body uses an argument. For n = 2 the text added is
    // "(_cf, _a0, _a1)  {".
    if (n < 1)
        args_used.reset();
    else
        args_used = std::vector<bool>(static_cast<size_t>(n), false);
    append("(_cf");
    for (int32_t i = 0; i < n; i++) {
        append(", _a");
        append(i);
    }
    append(")  {");
}

void inl_mgr::macro_call(const std::string &name, int32_t first, int32_t last) {
    if (!current_macro) return;
    // Dropping the flags stops end_macro from evaluating the arguments a second time after the
    // call.
    args_used.reset();
    append("++RTMM_stop; ");
    // The target is not passed when first is above 0, but it is still evaluated. With name f,
    // first 1 and last 3 the call reads "(_a0); f ((_a1), (_a2));" between the two RTMM_stop
    // changes.
    if (first > 0) append("(_a0); ");
    append(name);
    append(" (");
    for (int32_t i = first; i < last; i++) {
        append(i == first ? "(_a" : ", (_a");
        append(i);
        append(")");
    }
    append("); --RTMM_stop;");
}

// For n = 5, i = 0 and name "12" this adds "EA5(_a0)->E12".
void inl_mgr::put_arg_attribute(int32_t n, int32_t i, const std::string &name) {
    mark_used(i);
    append("EA");
    append(n);
    append("(_a");
    append(i);
    append(")->E");
    append(name);
}

void inl_mgr::put_assign() { append(" = "); }

void inl_mgr::put_argument(int32_t i) {
    mark_used(i);
    append("(_a");
    append(i);
    append(")");
}

void inl_mgr::put_end_statement() { append("; "); }

void inl_mgr::end_macro() {
    if (!current_macro) {
        args_used.reset();
        return;
    }
    // An argument the body left out is still evaluated, so that side effects of the caller's
    // expression are not lost in the macro.
    if (args_used)
        for (size_t i = 0; i < args_used->size(); i++)
            if (!(*args_used)[i]) {
                append("(_a");
                append(static_cast<long>(i));
                append("); ");
            }
    append("}");
    // emplace keeps the first text if the seed already has a macro. The reset that follows returns
    // the manager to the state where appending does nothing.
    inlined_features.emplace(current_code, std::move(*current_macro));
    current_macro.reset();
    args_used.reset();
}

// Headers come before the macros. The ordered containers make the output ascending by number,
// whatever the order in which features were added.
void inl_mgr::write_header(printer &p) const {
    for (int32_t c : classes) {
        p.put_string("#include   \"H");
        p.put_integer(c);
        p.put_line(".h\"");
    }
    p.new_line();
    for (int32_t s : normal_features) {
        p.put_string("#define   CF");
        p.put_integer(s);
        p.put_string("   E");
        p.put_integer(s);
        p.new_line();
    }
    p.new_line();
    for (const auto &[seed, text] : inlined_features) p.put_line(text);
}
