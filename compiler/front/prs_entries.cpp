// The parser's links to the universe and the error handler.
#include "prs_entries.h"

#include <optional>
#include <stdexcept>

#include "nm_names.h"
#include "rt_bridge.h"

namespace {

// The parser's entries into the shared error handler.
class err_hdl_entries : public c_err_hdl {
public:
    // Keeps a reference, not a copy, so the handler must outlive this object.
    explicit err_hdl_entries(err_hdl &handler) : h(handler) {}
    void lexical_error_c(int k, int line, const c_symbol &s) override { h.lexical_error(k, line, view(s)); }
    void parse_error_c(int k, int line, const c_symbol &s) override { h.parse_error(k, line, view(s)); }
    void semantic_error_c(int k, int line, const c_symbol &s) override { h.semantic_error(k, line, view(s)); }
    void constraint_error_c(int k, int line) override { h.constraint_error(k, line); }
    void parse_name_error_c(int k1, const std::string &n, int k2, int line, const c_symbol &s) override {
        h.parse_name_error(k1, n, k2, line, view(s));
    }
    void semantic_name_error_c(int k1, const std::string &n, int k2, int line, const c_symbol &s) override {
        h.semantic_name_error(k1, n, k2, line, view(s));
    }
    void name_error(int k1, const std::string &n, int k2, int line, const c_symbol &s) override {
        h.name_error(k1, n, k2, line, view(s));
    }
    void warning_c(int k, int line) override { h.warning(k, line); }
    // Goes past h: the code is raised straight through rt_bridge, with no error text of the
    // handler's.
    void raise_c(int code) override { rt_bridge::raise("", "", code); }

private:
    // The result points into the string held by s, so it is good only while s lives; the overrides
    // above use it within one call. An absent symbol stays absent, while an empty one stays
    // present.
    static err_hdl::symbol view(const c_symbol &s) {
        if (!s) return std::nullopt;
        return std::string_view(*s);
    }
    err_hdl &h;
};

// Optional because the wrapper holds a reference and can't exist before a handler is handed over.
// It has static storage because the_err_hdl points into it.
std::optional<err_hdl_entries> shared_entries;

// Both pointers are null until the setters run, and the entries below follow them without a check,
// so the setters must come before the first parse.
c_universe *the_universe = nullptr;
c_err_hdl *the_err_hdl = nullptr;

// Copies the text, so the symbol handed on doesn't depend on the buffer behind the caller's view.
c_symbol symbol_of(const std::string_view *symbol) {
    if (!symbol) return std::nullopt;
    return std::string(*symbol);
}

// The handler raises; a handler that returned would let the parse go on from a state
// that the fault left behind.
[[noreturn]] void report_returned() { throw std::logic_error("error report returned to the parser"); }

}  // namespace

void c_set_universe(c_universe &universe) { the_universe = &universe; }
void c_set_err_hdl(c_err_hdl &handler) { the_err_hdl = &handler; }
// A second call replaces the wrapper in place, and the_err_hdl is then set to the new one. The
// other overload stores the caller's object itself, which must stay alive.
void c_set_err_hdl(err_hdl &handler) {
    shared_entries.emplace(handler);
    the_err_hdl = &*shared_entries;
}

bool c_class_known(int class_code) { return c_class_name_known(nm_text(class_code)); }

bool c_class_name_known(std::string_view name) { return the_universe->path_of_c_entry(name).has_value(); }

bool c_is_root_class(int class_code) { return the_universe->is_root_c_entry(nm_text(class_code)); }

// Returns 0 when the universe has no alias for this pair of class and name; otherwise the alias is
// turned into a class code.
int c_renamed_class(int class_code, int name_code) {
    auto alias = the_universe->alias_of_c_entry(nm_text(class_code), nm_text(name_code));
    return alias ? nm_class_id(*alias) : 0;
}

// The report is expected to leave by an exception. The call after it keeps the [[noreturn]]
// promise if a handler comes back; the other raising entries follow the same pattern.
void c_lexical_error(int k, int line, const std::string_view *symbol) {
    the_err_hdl->lexical_error_c(k, line, symbol_of(symbol));
    report_returned();
}

void c_parse_error(int k, int line, const std::string_view *symbol) {
    the_err_hdl->parse_error_c(k, line, symbol_of(symbol));
    report_returned();
}

void c_semantic_error(int k, int line, const std::string_view *symbol) {
    the_err_hdl->semantic_error_c(k, line, symbol_of(symbol));
    report_returned();
}

void c_constraint_error(int k, int line) {
    the_err_hdl->constraint_error_c(k, line);
    report_returned();
}

void c_parse_name_error(int k1, std::string_view name, int k2, int line, const std::string_view *symbol) {
    the_err_hdl->parse_name_error_c(k1, std::string(name), k2, line, symbol_of(symbol));
    report_returned();
}

void c_semantic_name_error(int k1, std::string_view name, int k2, int line, const std::string_view *symbol) {
    the_err_hdl->semantic_name_error_c(k1, std::string(name), k2, line, symbol_of(symbol));
    report_returned();
}

// Takes a name code, not text, and reports no symbol.
void c_name_error(int k1, int name_code, int k2, int line) {
    the_err_hdl->name_error(k1, nm_text(name_code), k2, line, std::nullopt);
    report_returned();
}

// The one report after which the parse goes on, so nothing follows the call.
void c_warning(int k, int line) { the_err_hdl->warning_c(k, line); }

void c_raise(int code) {
    the_err_hdl->raise_c(code);
    report_returned();
}
