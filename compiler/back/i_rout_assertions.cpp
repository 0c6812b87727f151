// The precondition and postcondition routines of a routine: its own clauses,
// combined with the assertions of the versions it redefines (require else: any
// inherited precondition that holds suffices; ensure then: every inherited
// postcondition is checked too).
#include <string>
#include <vector>

#include "globals.h"
#include "i_assert.h"
#include "i_rout.h"
#include "printer.h"
#include "ulc_env.h"

namespace {

// The result of a postcondition routine by the second character of the result's name
// (a reference result is passed by address): the ANSI parameter, the K&R declaration
// and the name passed on to an inherited version.
struct result_form {
    const char *parameter, *declaration, *argument;
};

result_form result_form_of(const std::string &resultname) {
    switch (resultname.size() > 1 ? resultname[1] : 'o') {
        case 'i': return {"INTEGER _i0", "INTEGER   _i0;", "_i0"};
        case 'c': return {"CHARACTER _c0", "CHARACTER _c0;", "_c0"};
        case 'b': return {"BOOLEAN _b0", "BOOLEAN   _b0;", "_b0"};
        case 'r': return {"REAL _r0", "REAL      _r0;", "_r0"};
        case 'p': return {"POINTER _p0", "POINTER   _p0;", "_p0"};
        default: return {"OBJREF  *_o", "OBJREF    *_o;", "_o"};
    }
}

// The parameters of an assertion routine ahead of its last one: "_a<i>" for each argument of
// the routine, with its C type in ANSI form; a comma after the last one unless told otherwise.
void print_argument_parameters(const std::vector<int32_t> &args, bool comma_after_last) {
    printer &p = globals::printer();
    for (size_t i = 0; i < args.size(); i++) {
        if (globals::env().make_ansi) {
            p.put_ctype(args[i], false);
            p.put_string(" ");
        }
        p.put_string("_a");
        p.put_integer(static_cast<long>(i));
        if (i + 1 < args.size() || comma_after_last) p.put_string(", ");
    }
}

void print_entry(int32_t temps) {
    printer &p = globals::printer();
    p.put_line("    RTF       _mf;");
    if (temps != 0) {
        p.put_string("    OBJREF    _t [");
        p.put_integer(temps);
        p.put_line("];");
        p.new_line();
    }
    p.put_line("    ++EFrec;");
    p.put_line("    ++RTMM_stop;");
}

void print_exit() {
    printer &p = globals::printer();
    p.put_line("    --EFrec;");
    p.put_line("    --RTMM_stop;");
}

}  // namespace

void i_rout::print_precondition_routine() {
    printer &p = globals::printer();
    const std::vector<int32_t> &args = *declaration.arguments;
    p.put_string("int    EPR");
    p.put_feature_name(declaration.classname, declaration.featurename);
    p.put_string(" (");
    print_argument_parameters(args, true);
    if (globals::env().make_ansi) {
        p.put_line("BOOLEAN raise)");
    } else {
        p.put_line("raise)");
        p.new_line();
        print_argument_declarations();
        p.put_line("BOOLEAN   raise;");
    }
    p.new_line();
    p.put_line("{");
    bool empty = precondition.empty() && redefinitions.empty();
    p.set_empty_pre(empty);
    if (!empty) print_entry(pretemps);
    for (size_t k = 0; k < redefinitions.size(); k++) {
        // Only the last inherited version, when no own clause follows, may raise.
        bool last = k + 1 == redefinitions.size() && precondition.empty();
        p.put_string("    if (EPRE");
        p.put_integer(redefinitions[k]);
        p.put_string(" (");
        print_arguments_list();
        p.put_line(last ? "true))" : "false))");
        p.put_line("    {");
        p.put_line("      --EFrec;");
        p.put_line("      --RTMM_stop;");
        p.put_line("      return 1;");
        p.put_line("    }");
    }
    for (const auto &clause : precondition) clause->print_check(4, "PRECONDITION", true);
    if (!empty) print_exit();
    p.put_line("    return 1;");
    p.put_line("}");
}

void i_rout::print_postcondition_routine() {
    printer &p = globals::printer();
    const std::vector<int32_t> &args = *declaration.arguments;
    const std::string resultname = p.resultname();
    bool result = !resultname.empty();
    p.put_string("void  EPO");
    p.put_feature_name(declaration.classname, declaration.featurename);
    p.put_string(" (");
    print_argument_parameters(args, result);
    if (globals::env().make_ansi) {
        if (result) p.put_string(result_form_of(resultname).parameter);
        p.put_line(")");
    } else {
        if (result) p.put_string(resultname);
        p.put_line(")");
        p.new_line();
        print_argument_declarations();
        if (result) p.put_line(result_form_of(resultname).declaration);
    }
    p.new_line();
    p.put_line("{");
    bool empty = postcondition.empty() && redefinitions.empty();
    p.set_empty_post(empty);
    if (!empty) print_entry(posttemps);
    for (int32_t s : redefinitions) {
        p.put_string("    EPOE");
        p.put_integer(s);
        p.put_string(" (");
        for (size_t i = 0; i < args.size(); i++) {
            p.put_string("_a");
            p.put_integer(static_cast<long>(i));
            if (i + 1 < args.size() || result) p.put_string(", ");
        }
        if (result) p.put_string(result_form_of(resultname).argument);
        p.put_line(");");
    }
    for (const auto &clause : postcondition) clause->print_check(4, "POSTCONDITION", false);
    if (!empty) print_exit();
    p.put_line("}");
}
