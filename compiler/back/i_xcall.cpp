/*
 * Prints the C statements of an external routine's body. A function's result is held in _res, so
 * that the postcondition and the trace can read it before the final return. Debug code governs the
 * checks, and the trace is left out when optimizing.
 */
#include "i_xcall.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "globals.h"
#include "i_return.h"
#include "inl_mgr.h"
#include "printer.h"
#include "str_mgr.h"
#include "ulc_env.h"

bool i_xcall::is_c_language() const {
    std::string s = globals::str_mgr().text_of(langname);
    // Upper-casing makes "c" and "C" equal; the unsigned char parameter keeps toupper within its
    // valid range.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s == "C";
}

void i_xcall::print(int indent) const {
    printer &p = globals::printer();
    bool c = is_c_language();
    std::string alias = globals::str_mgr().text_of(aliasname);
    p.put_line("    ++RTMM_stop;");
    p.indent(indent);
    if (!procedure) p.put_string("_res = ");
    p.put_string(alias);
    p.put_string(" (");
    // In finish mode a procedure's call also goes to the inline macro being built, if there is
    // one. Arguments run from 0 (Current) to the formal count, hence the exclusive end of
    // arguments + 1; a C function starts at 1.
    if (globals::env().finish_mode && procedure)
        globals::inl_mgr().macro_call(alias, c ? 1 : 0, arguments + 1);
    print_argument_names(c ? 1 : 0, arguments);
    p.put_line(");");
    p.put_line("    --RTMM_stop;");
    const std::string &result = p.resultname();
    if (p.debug_code()) {
        if (!p.empty_post()) {
            p.put_line("    if (EFpost && !EFrec)");
            p.put_string("        EPO");
            p.put_feature_name(p.cname(), p.fname());
            p.put_string(" (");
            // The postcondition routine receives Current even when the C function did not, so the
            // names start at 0.
            print_argument_names(0, arguments);
            if (!result.empty()) {
                p.put_string(", ");
                p.put_string(result.size() > 1 && result[1] == 'o' ? "&_res" : "_res");
            }
            p.put_line(");");
        }
        if (!p.empty_inv()) {
            print_exit_invariant_check();
        }
    }
    if (!globals::env().optimize) {
        p.put_line("    if (EFtrace)");
        p.put_string("        RTTR2 (\"");
        p.put_qualified_name(p.cname(), p.fname());
        p.put_string("\", \"");
        if (typecode != 0) p.put_string(std::string(1, printer::type_letter(typecode)));
        p.put_string("\"");
        if (typecode != 0) p.put_string(", _res");
        p.put_line(");");
        p.new_line();
    }
    if (!procedure) p.put_line("    return _res;");
}
