// The symbol table of pass 3: the state of the class and of the routine being
// translated. It gives every local, argument and temporary its place among the C
// locals of the routine, allocates once slots, checks the declarations of
// arguments and locals, records anchors and caches the selector look-ups that a
// routine body makes several times.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "s_feat.h"
#include "s_type.h"

class explist;
struct fl_fdesc;
struct flat_if;
class printer;

class symtab {
public:
    // ====== Place codes ======
    // The low four bits give the kind of C local, the rest its number within the kind.
    static constexpr int32_t integer_kind = 1, character_kind = 2, boolean_kind = 3, real_kind = 4,
                             object_kind = 5, pointer_kind = 6, argument_kind = 11;
    static constexpr int32_t current_place = argument_kind;
    // Formal argument i (from 0) is argument number i + 1.
    static constexpr int32_t argument_place(int32_t i) { return 16 * (i + 1) + argument_kind; }

    // ====== Class scope ======
    int32_t classname = 0;
    ref<s_type> classtype;

    // ====== Routine scope ======
    // Per formal argument of the feature last adapted: the argument its type is anchored to, or -1.
    std::vector<int32_t> anchor_index;
    // Formal arguments whose type is not basic.
    int32_t argtemp = 0;
    ref_list<s_entity> arguments;
    int32_t bools = 0, chars = 0, ints = 0, reals = 0, ptrs = 0, objs = 0;
    bool check_cr = false;
    ref<s_type> crtype;
    int32_t current_anchor = -1;
    // Per object slot: 0 for a reference, the type code of an expanded or BIT local.
    std::vector<int32_t> exp_objs;
    std::shared_ptr<::explist> explist;
    // Flat descriptor of the current routine in its class.
    ref<fl_fdesc> fdesc;
    int32_t featurename = 0;
    // The class's flat form, fetched when a local's BIT size must be resolved.
    ref<flat_if> flat;
    bool has_rescue = false;
    // Place of Result (index 0) and of local k (index k, from 1).
    std::vector<int32_t> indices;
    int32_t inside_loop = 0;
    bool inside_precond = false;
    bool is_ext_proc = false;
    bool is_leaf = true;
    // Place of the entity found by the last local or argument lookup.
    int32_t last_index = 0;
    // Sorted by name code.
    ref_list<s_entity> locals;
    int32_t maxtemp = 0, tempvars = 0;
    // Once slot of a once routine (slot * 16 + kind), -1 otherwise.
    int32_t once_index = -1;
    // The type code of a once function's Result when it is expanded or BIT, else 0.
    int32_t once_exp = 0;
    bool qualified_call = true;
    int32_t result_anchor = -1;
    // Result type, Void for a procedure.
    ref<s_type> type;
    bool use_cr = false;

    void start_class(int32_t c);
    // Starts the routine of that name of the class: its flat descriptor, export list
    // and signature, then its state (set_routine).
    void start_routine(int32_t name, bool rescue, bool external);
    // The routine's state from its signature: counters, once slot, Result's place,
    // argument descriptors and the checks of the declared types.
    void set_routine(int32_t name, bool rescue, bool external, ref<s_type> result, ref_list<s_entity> formals,
                     bool once);
    // Sorts the locals by name, resolves their anchors and BIT sizes, checks their
    // types and gives each its place.
    void set_locals(ref_list<s_entity> list);
    // Reports arguments and locals named twice, locals named like arguments or
    // features, arguments named like features.
    void check_locals();

    int32_t local_position(int32_t name) const;
    // The type of Result or of a local, Void otherwise; sets last_index.
    ref<s_type> local_type(int32_t name);
    // The type of Current or of a formal argument, Void otherwise; sets last_index.
    ref<s_type> argument_type(int32_t name);
    // ====== Features, with the export, creation and precondition-export rules ======
    // A feature of the current class, its signature adapted to the class; Void when none.
    ref<fl_fdesc> feature_of_current(int32_t name);
    // Feature name of class cls as the current class may use it through type; a feature
    // that is unknown, not exported or (for a creation call) not a creation procedure
    // for the current class is reported.
    ref<fl_fdesc> feature_of_class(int32_t cls, int32_t name, const ref<s_type> &type);
    // A feature of the current class named as an assignment or creation target; Void when none.
    ref<fl_fdesc> target_feature(int32_t name);
    // In a precondition: the feature must be exported to every client of the routine.
    void check_precondition_export(int32_t cls, int32_t name);

    // Gives local k (0 for Result) of type t its C place.
    void note_temp_type(const ref<s_type> &t, int32_t k);
    // For an entity of type t that holds an object of its own from the start (an expanded or BIT
    // type): checks the type and declares its descriptor; the code of the object's type, else 0.
    int32_t expanded_object_type(const s_type &t);

    void new_temp();
    void reset_tempvars() { tempvars = 0; }
    void reset_temps() { maxtemp = argtemp = tempvars = 0; }

    void set_current_anchor(int32_t i) { current_anchor = i; }
    void set_result_anchor() { result_anchor = current_anchor; }
    void add_anchor(int32_t i);
    void enter_loop() { inside_loop++; }
    void leave_loop() { inside_loop--; }
    void set_inside_precond(bool b) { inside_precond = b; }
    void set_check_cr(bool b) { check_cr = b; }
    void set_crtype(ref<s_type> t) { crtype = std::move(t); }
    void set_qualified_call(bool b) { qualified_call = b; }
    void set_use_cr() { use_cr = true; }
    void set_not_leaf() { is_leaf = false; }

    // ====== Selector caching, one routine body at a time ======
    // Keys: minus the name code for a routine of the current class called on Current
    // through its selector, the name code for an attribute of Current read through its
    // selector.
    void start_selector_tables();
    // One use of the selector, with the assignment text of its cached local.
    void note_selector_use(int32_t key, const std::string &text);
    void add_selector_weight(int32_t key, int32_t weight);
    // A cached local for each selector used more than once or inside a loop.
    void assign_selector_locals();
    // The cached local's name; none when the selector has none.
    const std::string *alias_of(int32_t key) const;
    void print_selector_declarations(printer &p) const;
    void print_selector_prolog(printer &p) const;

private:
    std::map<int32_t, std::string> attribute_alias;
    std::map<int32_t, int32_t> attribute_uses;
    std::map<int32_t, std::string> prolog;
};
