#include "i_assert.h"

#include "globals.h"
#include "printer.h"
#include "str_mgr.h"

const char *exception_object() { return globals::printer().is_basic_class() ? "VOIDREF" : "_a0"; }

std::string i_assert::tag_text() const { return label == 0 ? "" : globals::str_mgr().text_of(label); }

void i_assert::print_check(int indent, std::string_view code_name, bool raise_flag) const {
    printer &p = globals::printer();
    p.indent(indent);
    p.put_string("if (");
    p.set_tempvar(0);
    code->print(0);
    p.set_tempvar(0);
    p.put_line(")");
    p.indent(indent);
    p.put_line("{");
    if (raise_flag) {
        // A caller that asks only for a test: the routine undoes its two increments.
        p.indent(indent + 3);
        p.put_line("if (!raise)");
        p.indent(indent + 3);
        p.put_line("{");
        for (const char *s : {"--EFrec;", "--RTMM_stop;", "return 0;"}) {
            p.indent(indent + 6);
            p.put_line(s);
        }
        p.indent(indent + 3);
        p.put_line("}");
    }
    p.indent(indent + 3);
    // The invariant routine raises in the name of the routine that checks it, its parameter _rn.
    if (code_name == "CLASS_INVARIANT")
        p.put_raise("_rn", tag_text(), code_name, exception_object());
    else
        p.put_raise(p.cname(), p.fname(), tag_text(), code_name, exception_object());
    p.indent(indent);
    p.put_line("}");
}
