/*
 * Prints a creation instruction according to the target's type: a default value for the basic
 * types, a reset for BIT, the descriptor's initialiser for other expanded types and a new object
 * for references. Only the last two go on to the creation call.
 */
#include "i_create.h"

#include "globals.h"
#include "i_class.h"
#include "printer.h"
#include "str_mgr.h"
#include "ulc_env.h"

i_create::i_create(ref<i_var> target, int32_t classname, ref<i_code> initcode)
    : classname(classname), initcode(std::move(initcode)), target(std::move(target)) {
    // print names this class's descriptor, so it is reported now, while the file's declarations
    // are still being gathered.
    globals::i_class().add_classdesc(classname);
}

void i_create::print(int indent) const {
    printer &p = globals::printer();
    p.set_tempvar(0);
    const i_type &t = target->type;
    int32_t c = t.class_code();
    const char *basic_value = c == globals::integer_class_code() ? " = (INTEGER) 0;"
            : c == globals::character_class_code()               ? " = (CHARACTER) '\\0';"
            : c == globals::boolean_class_code()                 ? " = false;"
            : c == globals::real_class_code()                    ? " = (REAL) 0.0;"
            : c == globals::pointer_class_code()                 ? " = (POINTER) 0;"
                                                                 : nullptr;
    // A basic target is just assigned its default, and initcode is not printed.
    if (basic_value != nullptr) {
        target->print(indent);
        p.put_line(basic_value);
        return;
    }
    if (t.is_bits()) {
        p.put_string("    RTC3_reset (");
        target->print(0);
        p.put_line(");");
        return;
    }
    if (t.is_expanded) {
        // The object is already in place: its descriptor's reference initialiser
        // sets it up again.
        p.put_string("    (*(ECDP(");
        target->print(0);
        p.put_string(")->f13))(");
        target->print(0);
        p.put_line(");");
    } else {
        target->print(indent);
        p.put_string(" = RTMM_create (&ECD_");
        p.put_string(globals::str_mgr().text_of(classname));
        p.put_line(");");
    }
    if (initcode) {
        if (!globals::env().optimize) {
            p.indent(indent);
            p.put_line("RDIC;");
        }
        // The object is already stored in the target, so the creation call can use the temporaries
        // from the start.
        p.set_tempvar(0);
        initcode->print(indent);
        p.put_line(";");
    }
}
