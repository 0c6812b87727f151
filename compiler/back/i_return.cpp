/*
 * Prints the end of a routine: postcondition, exit invariant, trace, release of the frame, removal
 * of the rescue entry and finally the return itself. Which of these appear depends on the
 * routine's state in the printer, and the has_return flag set here is cleared again when no return
 * statement is needed. The checks come before the frame is released because they belong to the
 * routine still running.
 */
#include "i_return.h"

#include "globals.h"
#include "printer.h"
#include "str_mgr.h"
#include "ulc_env.h"

// Both bounds are included; a last below first prints nothing.
void print_argument_names(int32_t first, int32_t last) {
    printer &p = globals::printer();
    for (int32_t i = first; i <= last; i++) {
        if (i > first) p.put_string(", ");
        p.put_string("_a");
        p.put_integer(i);
    }
}

void i_return::print(int indent) const {
    printer &p = globals::printer();
    p.set_has_return(true);
    const std::string &result = p.resultname();
    // After an unconditional goto start, trace and frame release would be unreachable, so both are
    // left out.
    bool retried = p.inside_rescue() && p.has_uncond_retry();
    if (p.debug_code() && !p.inside_rescue()) {
        if (!p.empty_post()) {
            p.put_line("    if (EFpost && !EFrec)");
            p.put_string("        EPO");
            p.put_feature_name(p.cname(), p.fname());
            p.put_string(" (");
            print_argument_names(0, p.arg_count() - 1);
            if (!result.empty()) {
                p.put_string(", ");
                if (p.is_external()) {
                    p.put_string("_res");
                } else if (result.starts_with("Eo")) {
                    // A reference result goes by its address.
                    p.put_string("&(");
                    // A result slot such as Eoonce [2] is passed as &(Eoonce [2]).
                    p.put_string(result);
                    p.put_string(")");
                } else {
                    p.put_string(result);
                }
            }
            p.put_line(");");
        }
        if (!p.empty_inv() && !p.is_leaf() && !p.is_external()) {
            print_exit_invariant_check();
        }
    }
    if (!globals::env().optimize && !retried) {
        p.put_line("    if (EFtrace)");
        p.put_string("        RTTR2 (\"");
        p.put_qualified_name(p.cname(), p.fname());
        p.put_string("\", ");
        if (value)
            value->trace_print();
        else
            p.put_string("\"\"");
        p.put_line(");");
        p.new_line();
    }
    // A leaf routine prints neither form. Otherwise an external routine lowers RTMM_stop, and any
    // other gives back its frame.
    if (!p.is_external() && !p.is_leaf()) {
        if (!retried) p.put_line("    RTF_return;");
    } else if (p.is_external() && !p.is_leaf()) {
        p.put_line("    --RTMM_stop;");
    }
    if (p.has_rescue()) {
        p.indent(indent);
        p.put_line("RTC4_pop ();");
    } else if (!value) {
        // With neither a value nor a rescue clause, control simply runs off the end of the C
        // function.
        p.set_has_return(false);
    }
    if (!p.has_return()) return;
    if (p.inside_rescue()) {
        if (p.has_uncond_retry()) return;
        // Reaching the end of a rescue clause without a certain retry means failure, so this
        // precedes the return.
        p.put_line("    RTC4_fail ();");
    }
    p.indent(indent);
    p.put_string("return ");
    if (value) value->print(0);
    p.put_line(";");
}

void print_exit_invariant_check() {
    printer &p = globals::printer();
    // Tested at run time as well: the invariant call is made only with class checks on, RTF_inv
    // set and EFrec clear.
    p.put_line("    if (EFclass && RTF_inv && !EFrec)");
    p.put_string("        EI");
    p.put_string(globals::str_mgr().text_of(p.cname()));
    p.put_string(" (_a0, \"");
    p.put_qualified_name(p.cname(), p.fname());
    p.put_line("\");");
}
