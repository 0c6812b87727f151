/*
 * Generates the C side of a class's objects: the header with the attribute struct, functions that
 * return attributes, the ECR routine that sets first values and the ST routine that fills the
 * run-time descriptors. make loads the attribute list and add_attribute can extend it; the writers
 * share that list. Each writer sorts it first, so that struct fields, type letters, offsets and
 * names follow one order. The header files are opened and closed here, while the other text goes
 * to the file that the shared printer already has open.
 */
#include "h_code.h"

#include <algorithm>

#include "class_mgr.h"
#include "fl_fdesc.h"
#include "globals.h"
#include "heap_sort.h"
#include "i_class.h"
#include "inl_mgr.h"
#include "printer.h"
#include "str_mgr.h"
#include "symtab.h"
#include "ulc_env.h"

void h_code::make(int32_t c) {
    classname = c;
    attributes.clear();
    sorted = false;
    symtab &st = globals::symtab();
    for (const auto &f : globals::class_mgr().attributes(c)) {
        // A signature not yet loaded is first adapted to the class that symtab holds, so symtab
        // must be set for this class before make is called; add_attribute then reads the adapted
        // type.
        if (!(f->sig_info & fl_fdesc::signature_loaded)) f->adapt_to_type(st.classtype, st.classname);
        add_attribute(f->final_name, f->type);
    }
}

void h_code::add_attribute(int32_t name, ref<s_type> type) {
    h_attr a(name, std::move(type));
    // Reads a.type, since the parameter has already been moved into a. An attribute without a type
    // has no class to register.
    if (a.type) globals::i_class().add_classdesc(a.type->identifier);
    attributes.push_back(std::move(a));
    sorted = false;
}

void h_code::sort_attributes() {
    if (sorted) return;
    heap_sort(attributes, [](const h_attr &a, const h_attr &b) { return b < a; });
    // The flag is set only if the names are strictly ascending. Two equal names leave it false, so
    // the next writer sorts again; an empty list counts as sorted.
    sorted = std::adjacent_find(attributes.begin(), attributes.end(), [](const h_attr &a, const h_attr &b) {
                 return !(a < b);
             }) == attributes.end();
}

std::string h_code::class_text() const { return globals::str_mgr().text_of(classname); }

bool h_code::write_header_files() {
    printer &p = globals::printer();
    const std::string &directory = globals::env().cluster_name;
    p.open("H" + std::to_string(classname) + ".h", directory);
    write_header_text();
    p.close();
    // Kept in a local because the same printer is opened again below and then answers for the
    // second file; a change in either file counts.
    bool changed = p.changed();
    if (globals::class_mgr().hfile_status(classname)) {
        p.open(class_text() + ".h", directory);
        write_header_text();
        p.close();
        changed = changed || p.changed();
    }
    return changed;
}

void h_code::write_header_text() {
    sort_attributes();
    printer &p = globals::printer();
    std::string n = std::to_string(classname), name = class_text();
    // The guard uses the class number in both files, so a C file that includes H<n>.h as well as
    // the copy under the class name still defines the struct once.
    p.put_line("#ifndef _E_HFILE" + n);
    p.new_line();
    p.put_line("#define _E_HFILE" + n + "    1");
    p.new_line();
    p.put_line("typedef struct {");
    for (const h_attr &a : attributes) a.print_field();
    // Standard C does not allow a struct without members, and ST takes the size of this one and
    // declares a variable of it.
    if (attributes.empty()) p.put_line("    char _E_NO_ATTR;  /* This is a dummy - not an attribute! */");
    p.put_line("} ECA_" + name + ";");
    p.new_line();
    p.put_line("#define  EA" + n + "(entity)    ((ECA_" + name + " *)(entity))");
    p.new_line();
    p.put_line("#define  EC" + name + "(entity)    ((ECA_" + name + " *)(entity))");
    p.new_line();
    p.put_line("#endif");
}

void h_code::write_accessors() {
    sort_attributes();
    printer &p = globals::printer();
    class_mgr &classes = globals::class_mgr();
    std::string name = class_text();
    for (const h_attr &a : attributes) {
        // Where an attribute redeclares a routine, callers may still call it as a function, so it
        // gets one that just returns the field. Other attributes need none.
        if (!classes.is_attribute_redeclaring_routine(classname, a.identifier)) continue;
        p.put_ctype(a.type_code(), false);
        p.put_string("  ");
        p.put_feature_name(classname, a.identifier);
        // The seed joins name and class in one number: name code 5 in class 12 gives 5 * 8192 + 12
        // = 40972.
        if (globals::env().finish_mode)
            globals::inl_mgr().add_normal_feature(a.identifier * 8192 + classname);
        if (globals::env().make_ansi) {
            p.put_line(" (RTF *_cf, OBJREF Current)");
        } else {
            p.put_line(" (_cf, Current)");
            p.new_line();
            p.put_line("RTF    *_cf;");
            p.put_line("OBJREF Current;");
        }
        p.new_line();
        p.put_line("{");
        p.put_line("    return ((ECA_" + name + " *)Current)->E" + a.name() + ";");
        p.put_line("}");
        p.put_separator();
    }
}

void h_code::write_ecr() {
    sort_attributes();
    printer &p = globals::printer();
    std::string n = std::to_string(classname), name = class_text();
    if (globals::env().make_ansi) {
        p.put_line("void    ECR" + n + " (ECA_" + name + " *obj)");
    } else {
        p.put_line("void    ECR" + n + " (obj)");
        p.new_line();
        p.put_line("ECA_" + name + "  *obj;");
    }
    p.new_line();
    p.put_line("{");
    if (!attributes.empty()) p.new_line();
    // Basic attributes get no assignment in ECR. They must be skipped here, since
    // print_default_value has no case for them and would fall through to VOIDREF.
    for (const h_attr &a : attributes)
        if (!a.is_basic()) a.print_default_value();
    p.put_line("}");
}

namespace {

// "(cd->fN) [i]" and the blanks that align the assignment.
void put_indexed(printer &p, const char *field, size_t i, const char *gap) {
    p.put_string("    (cd->");
    p.put_string(field);
    p.put_string(") [");
    p.put_integer(static_cast<long>(i));
    p.put_string("]");
    p.put_string(gap);
    p.put_string("= ");
}

// The offset of the attribute's field in the object, and the line end.
void put_offset(printer &p, const h_attr &a) {
    // Measures the offset as a distance in characters between the field and the start of p, the
    // local variable that write_st declares in ST; the text therefore compiles only inside that
    // function.
    p.put_string("(INTEGER) (((CHARACTER *) &(p.E");
    p.put_string(a.name());
    p.put_line(")) - ((CHARACTER *) &p));");
}

}  // namespace

// The first match in this list wins, so the order matters for a class that inherits from several
// of them. The result 0 means none, and write_st then stores a null f15.
int32_t h_code::array_ancestor(int32_t c) {
    for (int32_t a :
         {globals::array_class_code(), globals::i_array_class_code(), globals::c_array_class_code(),
          globals::b_array_class_code(), globals::r_array_class_code()})
        if (globals::class_mgr().inherits_from(c, a)) return a;
    return 0;
}

void h_code::write_st(const std::vector<int32_t> &debug_keys) {
    sort_attributes();
    printer &p = globals::printer();
    ulc_env &env = globals::env();
    class_mgr &classes = globals::class_mgr();
    str_mgr &names = globals::str_mgr();
    std::string n = std::to_string(classname), name = class_text();

    p.put_line("void    ST" + n + " (INTEGER d)");
    p.new_line();
    p.put_line("{");
    p.put_line("    ECA_" + name + "  p;");
    p.put_line("    ECDESC  *cd = &ECD_" + name + ", *ecd = &EECD_" + name + ";");
    p.new_line();
    p.put_line("    cd->f1          = (INTEGER) " + n + ";");
    p.put_line("    cd->f2          = d;");
    p.put_line("    cd->f3          = sizeof (ECA_" + name + ");");
    p.put_line("    cd->f12         = \"" + name + "\";");
    p.put_line("    cd->f6          = false;");
    // ECR takes a pointer to the class's own struct, while f13 takes an OBJREF, so with prototypes
    // the types differ and a cast is needed.
    if (env.make_ansi)
        p.put_line("    cd->f13         = (void (*)(OBJREF)) ECR" + n + ";");
    else
        p.put_line("    cd->f13         = ECR" + n + ";");
    // The creation procedure is read from the printer, so it must be set there before write_st
    // runs; 0 selects RT_null.
    if (p.creation_name() != 0) {
        p.put_string("    cd->f14         = ");
        p.put_feature_name(classname, p.creation_name());
        p.put_line(";");
    } else {
        p.put_line("    cd->f14         = RT_null;");
    }
    if (int32_t a = array_ancestor(classname)) {
        p.put_string("    cd->f15         = ");
        p.put_feature_name(a, globals::ra_zor_spec_code());
        p.put_line(";");
    } else {
        p.put_line("    cd->f15         = (void (*)()) 0;");
    }
    if (!env.optimize) {
        // The position in this table is the index in f7, for example 6 for EFchk, so the entries
        // must not be reordered.
        static const char *const flags[] = {"EFpre",  "EFpost", "EFclass", "EFlinv",
                                            "EFlvar", "EFdb",   "EFchk",   "EFtrace"};
        for (int i = 0; i < 8; i++)
            p.put_line("    (cd->f7) [" + std::to_string(i) + "]    = &" + flags[i] + ";");
    }

    // The first character is a mark for the whole class: 'e' once an attribute with letter 'o' is
    // expanded or BIT, else a blank. Attribute i has its letter at i + 1, so three 'o' attributes,
    // one of them expanded, give "eooo".
    std::string letters(1, ' ');
    for (const h_attr &a : attributes) {
        char letter = printer::type_letter(a.type_code());
        if (letter == 'o' && a.is_expanded_or_bit()) letters[0] = 'e';
        letters += letter;
    }
    p.put_line("    cd->f20         = (char *) \"" + letters + "\";");

    std::string count = std::to_string(attributes.size());
    // f21 and f22 run parallel, with the offset and the name of attribute i at index i. Neither
    // has an end marker; the count shows in f20, which has one letter per attribute after its
    // first character.
    if (!attributes.empty()) {
        p.put_line("    cd->f21         = (INTEGER *) OS_alloc (((INTEGER) " + count +
                   ") * sizeof (INTEGER));");
        for (size_t i = 0; i < attributes.size(); i++) {
            put_indexed(p, "f21", i, "   ");
            put_offset(p, attributes[i]);
        }
        p.put_line("    cd->f22         = (char **) OS_alloc (((INTEGER) " + count + ") * sizeof (char *));");
        for (size_t i = 0; i < attributes.size(); i++) {
            put_indexed(p, "f22", i, "   ");
            p.put_string("(char *) \"");
            p.put_string(attributes[i].name());
            p.put_line("\";");
        }
    } else {
        p.put_line("    (cd->f21)       = (INTEGER *) 0;");
        p.put_line("    (cd->f22)       = (char **) 0;");
    }

    // f5 lists only the offsets of attributes the collector follows, so its index is not the
    // attribute's index. It ends with -1 because 0 is a real offset, that of the first field;
    // three references take four entries.
    std::vector<const h_attr *> references;
    for (const h_attr &a : attributes)
        if (a.is_reference()) references.push_back(&a);
    if (!references.empty()) {
        p.put_line("    cd->f5          = (INTEGER *) OS_alloc (((INTEGER) " +
                   std::to_string(references.size() + 1) + ") * sizeof (INTEGER));");
        for (size_t k = 0; k < references.size(); k++) {
            put_indexed(p, "f5", k, "    ");
            put_offset(p, *references[k]);
        }
        put_indexed(p, "f5", references.size(), "    ");
        p.put_line("(INTEGER) -1;");
    } else {
        p.put_line("    (cd->f5)        = (INTEGER *) 0;");
    }

    // Parents with an expanded status are left out. The others are stored as descriptor addresses
    // with a null pointer at the end, hence the extra entry; if none remain, f8 itself is null.
    std::vector<int32_t> parents;
    for (int32_t c : classes.parents(classname))
        if (!classes.expanded_status(c)) parents.push_back(c);
    if (!parents.empty()) {
        p.put_line("    cd->f8          = (ECDESC **) OS_alloc (((INTEGER) " +
                   std::to_string(parents.size() + 1) + ") * sizeof (ECDESC *));");
        for (size_t i = 0; i < parents.size(); i++) {
            put_indexed(p, "f8", i, "    ");
            p.put_string("&ECD_");
            p.put_string(names.text_of(parents[i]));
            p.put_line(";");
        }
        put_indexed(p, "f8", parents.size(), "    ");
        p.put_line("(ECDESC *) 0;");
    } else {
        p.put_line("    cd->f8          = (ECDESC **) 0;");
    }
    p.put_line("    cd->f9          = &EECD_" + name + ";");

    // f10 and f11 run parallel: the text of a debug key and the address of its flag share an
    // index, and both end with a null pointer. Two keys therefore allocate three entries each.
    if (!env.optimize && !debug_keys.empty()) {
        std::string k = std::to_string(debug_keys.size() + 1);
        p.put_line("    cd->f10         = (char **) OS_alloc ((INTEGER) (" + k + " * sizeof (char *)));");
        p.put_line("    cd->f11         = (BOOLEAN **) OS_alloc ((INTEGER) (" + k +
                   " * sizeof (BOOLEAN *)));");
        for (size_t i = 0; i < debug_keys.size(); i++) {
            std::string at = std::to_string(i);
            p.put_line("    (cd->f10)  [" + at + "]  = (char *) \"" + names.text_of(debug_keys[i]) + "\";");
            p.put_line("    (cd->f11)  [" + at + "]  = &EFDB_" + std::to_string(debug_keys[i]) + ";");
        }
        std::string last = std::to_string(debug_keys.size());
        p.put_line("    (cd->f10)  [" + last + "]  = (char *) 0;");
        p.put_line("    (cd->f11)  [" + last + "]  = (BOOLEAN *) 0;");
    } else {
        p.put_line("    cd->f10         = (char **) 0;");
        p.put_line("    cd->f11         = (BOOLEAN **) 0;");
    }
    // The copy must follow all the assignments to cd, or ecd would miss the later ones. It copies
    // pointers, so both descriptors share the arrays allocated above; afterwards only f6 differs,
    // true in ecd.
    p.put_line("    OS_memcpy ((CHARACTER *) ecd, (CHARACTER *) cd, (INTEGER) sizeof (ECDESC));");
    p.new_line();
    p.put_line("    ecd->f6         = true;");
    // Comes last, so that the run-time library is given both descriptors fully filled.
    p.put_line("    RTMM_notify (cd, ecd);");
    p.put_line("}");
}
