/*
 * Prints a loop as a C while statement, with the initialisation in front and, unless optimizing,
 * run-time checks around it. The invariant is checked after the initialisation and again at the
 * end of the body; the variant is first stored in _var0 and then compared on each pass. Temporary
 * numbering restarts between the parts.
 */
#include "i_loop.h"

#include "globals.h"
#include "printer.h"
#include "symtab.h"
#include "ulc_env.h"

void i_loop::collect_attributes() const {
    if (frompart) frompart->collect_attributes();
    symtab &table = globals::symtab();
    // Only the body is collected between enter_loop and leave_loop; the condition and the variant
    // are counted outside.
    table.enter_loop();
    if (looppart) looppart->collect_attributes();
    table.leave_loop();
    condition->collect_attributes();
    if (varpart) varpart->code->collect_attributes();
}

void i_loop::print(int indent) const {
    printer &p = globals::printer();
    bool checks = !globals::env().optimize;
    bool variant = varpart && checks;
    p.set_tempvar(0);
    int m = indent;
    if (variant) {
        p.indent(indent);
        // The extra block gives _var0 and _var1 a scope of their own, so nested loops with
        // variants do not clash.
        p.put_line("{");
        m = indent + 3;
        p.indent(m);
        p.put_line("INTEGER _var0, _var1;");
        p.new_line();
    }
    if (frompart) frompart->print(m);
    p.set_tempvar(0);
    if (checks && !invpart.empty()) print_invariant(m);
    if (variant) print_variant_start(m);
    p.indent(m);
    p.put_string("while (");
    p.set_tempvar(0);
    condition->print(0);
    p.set_tempvar(0);
    p.put_line(")");
    p.indent(m);
    p.put_line("{");
    if (looppart) looppart->print(m + 3);
    p.set_tempvar(0);
    if (checks && !invpart.empty()) print_invariant(m);
    if (variant) print_variant_step(m + 3);
    p.indent(m);
    p.put_line("}");
    p.set_tempvar(0);
    if (variant) {
        p.indent(indent);
        p.put_line("}");
    }
}

void i_loop::print_invariant(int indent) const {
    printer &p = globals::printer();
    p.indent(indent);
    p.put_line("if (EFlinv)");
    p.indent(indent);
    p.put_line("{");
    // A void entry has no expression to check and is passed over.
    for (const auto &clause : invpart)
        if (clause) clause->print_check(indent + 3, "LOOP_INVARIANT", false);
    p.indent(indent);
    p.put_line("}");
}

void i_loop::print_variant_raise(int indent) const {
    printer &p = globals::printer();
    p.indent(indent);
    p.put_raise(p.cname(), p.fname(), varpart->tag_text(), "LOOP_VARIANT", exception_object());
    p.new_line();
}

void i_loop::print_variant_start(int indent) const {
    printer &p = globals::printer();
    p.indent(indent);
    // Assigns and tests in one expression, so the variant is evaluated once and its starting value
    // stays available for the first pass.
    p.put_string("if (EFlvar && ((_var0 = ");
    varpart->code->print(0);
    p.put_line(") < 0))");
    print_variant_raise(indent + 3);
}

// The variant must stay non-negative and decrease at each pass.
void i_loop::print_variant_step(int indent) const {
    printer &p = globals::printer();
    p.indent(indent);
    // With _var0 at 5, a new value of 4 passes, while 5 or -1 raises.
    p.put_string("if (EFlvar && (((_var1 = ");
    varpart->code->print(0);
    p.put_line(") >= _var0) || (_var1 < 0)))");
    print_variant_raise(indent + 3);
    p.indent(indent);
    // The value just computed becomes the bound for the next pass.
    p.put_line("_var0 = _var1;");
}
