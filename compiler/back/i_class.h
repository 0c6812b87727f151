// The pass-3 state of the class being translated: while its routines are
// translated, the translators and nodes report here everything its C file must
// declare (headers, descriptors, selectors, routines of other classes, once
// slots, inspect tables, debug keys).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "i_declf.h"
#include "i_declv.h"
#include "i_table.h"
#include "s_ref.h"

struct s_class;
struct s_entity;
class h_code;
class i_assert;
class i_call;
class i_dvar;
class i_rout;
class i_var;

class i_class {
public:
    // Class codes whose descriptors are declared extern; starts with the parents.
    std::set<int32_t> classdescs;
    // The translated class invariant; empty when optimising.
    std::vector<std::shared_ptr<i_assert>> classinv;
    // Class code of the class being translated.
    int32_t classname = 0;
    // String codes of the debug keys, each once, in order of first use.
    std::vector<int32_t> debug_keys;
    // Routines of other classes and external C functions called by name.
    std::vector<i_declf> ext_functs;
    // Routine selectors called.
    std::vector<i_declf> funct_sel;
    // Temporaries the class invariant needs.
    int32_t invtemps = 0;
    // Class codes whose headers are included.
    std::set<int32_t> includes;
    int32_t once_count = 0;
    // Once slots per kind: 1 INTEGER, 2 CHARACTER, 3 BOOLEAN, 4 REAL, 5 reference, 6 POINTER.
    std::array<int32_t, 11> once_vars{};
    std::set<int32_t> parents;
    // The class's own routines.
    std::vector<i_declf> publ_functs;
    // Routines in intermediate form not yet printed, in the order of the syntax tree: while
    // the C file is open, each is printed and dropped as soon as it is translated.
    std::vector<std::shared_ptr<i_rout>> routines;
    // Inspect tables; table t prints as TAB<t>.
    std::vector<i_table> tables;
    // Attribute selectors used.
    std::vector<i_declv> var_sel;

    // Starts class c: every list afresh, the parents declared.
    void make(int32_t c);

    void add_include(int32_t c);
    void add_classdesc(int32_t c);
    void add_var_sel(const i_var &attribute);
    void add_funct_sel(const i_call &call, std::vector<int32_t> arguments);
    void add_ext_funct(const i_declf &d);
    void add_publ_funct(const i_declf &d);
    // The external C function of that name is of language "C".
    void mark_c_routine(int32_t name);
    // A new once slot for a result of type t (a class code, 0 for none): slot * 16 + kind.
    int32_t new_once_slot(int32_t t);
    // Appends the table; returns its number.
    int32_t add_table(i_table t);
    void add_debug_key(int32_t k);

    // Starts "C<n>.c" in the cluster directory, its routines' text held back until
    // print_c_file: a class of many routines never holds them all in intermediate form.
    void open_c_file();
    // Turns every routine of the class's syntax tree into an i_rout (deferred ones only when
    // not optimising), the class invariant into classinv; each translated feature of the
    // tree is replaced by Void. While the C file is open and nothing was reported, the
    // invariant and each routine are printed as soon as they are translated.
    void translate_routines(s_class &tree);
    // Finishes "C<n>.c" (started now when it was not), ending with the header object's
    // accessors, ECR<n> and ST<n>; true when the file changed.
    bool print_c_file(h_code &header);

    // The kind of the C place of a value of class code c.
    static int32_t kind_of(int32_t c);

private:
    // Position of each declaration of a list by its class and feature, so that a class of
    // many routines finds one without walking the whole list.
    using decl_index = std::map<std::pair<int32_t, int32_t>, size_t>;
    decl_index ext_index, funct_sel_index, publ_index, var_sel_index;
    // The C file is open, its routines' text held back.
    bool file_open = false;
    // The inherited assertion routines the routines call, each seed once in order of first
    // call, with the declaration of the first routine calling it, whose types it takes.
    std::vector<std::pair<int32_t, i_declf>> inherited;
    std::set<int32_t> inherited_seeds;

    // The call graph and the symbol table ready for the routine of that name.
    void start_routine(int32_t name, bool rescue, bool external, const ref_list<s_entity> &locals);
    // A translated routine: printed at once while the file is open and nothing was reported,
    // else kept in routines.
    void add_routine(std::shared_ptr<i_rout> r);
    // Notes the inherited assertion routines it calls and prints it, unless something was reported.
    void print_routine(i_rout &r);
    // The printing state of the invariant routine, and the routine unless optimising.
    void print_invariant_part();
    void print_includes();
    void print_descriptors();
    void print_flags();
    void print_selectors();
    void print_external_declarations();
    void print_public_declarations();
    void print_once_arrays();
    void print_tables();
    // The class invariant's routine EI<class>.
    void print_invariant();
    // The extern declarations of the inherited assertion routines the routines call.
    void print_inherited_declarations();
};
