/*
 * Writes a feature's address as a C expression cast to POINTER, choosing one of four spellings
 * from must_select and is_attribute.
 */
#include "i_acode.h"

#include "globals.h"
#include "printer.h"
#include "str_mgr.h"

void i_acode::print(int indent) const {
    printer &p = globals::printer();
    p.indent(indent);
    if (must_select && is_attribute) {
        p.put_string("((POINTER) (V");
        p.put_feature_name(classname, featurename);
        p.put_string("(_a0)))");
    } else if (must_select) {
        p.put_string("((POINTER) ((F");
        p.put_feature_name(classname, featurename);
        p.put_string("(_a0))))");
    } else if (is_attribute) {
        // Only this spelling names the struct field directly: class code 7 and an attribute
        // "count" give "(&(EA7(_a0)->Ecount))".
        p.put_string("((POINTER) (&(EA");
        p.put_integer(classname);
        p.put_string("(_a0)->E");
        p.put_string(globals::str_mgr().text_of(featurename));
        p.put_string(")))");
    } else {
        p.put_string("((POINTER) (");
        p.put_feature_name(classname, featurename);
        p.put_string("))");
    }
}
