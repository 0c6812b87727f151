// The expression translator of pass 3: expression records become intermediate
// code with their static types. It applies the validity rules of calls, chooses
// static or dynamic binding from the versions database and records the calls
// and dependencies of the routine being translated.
#pragma once

#include <cstdint>
#include <vector>

#include "i_result.h"
#include "s_expr.h"
#include "s_feat.h"

struct fl_fdesc;
class i_code;

class cg_expr {
public:
    // Depth of nested qualified calls being translated; 1 for the outermost.
    int32_t rec_level = 0;
    // The feature of an address expression is being translated: argument counts are left alone.
    bool take_address = false;
    // Class and feature of the version the last bound call runs.
    int32_t true_class = 0, true_feature = 0;
    // A call on a target of expanded type is being bound: its version is known.
    bool type_is_known = false;

    // The code and type of the expression; no code for an expression without one.
    i_result translate(const s_expr &e);
    i_result translate_constant(const s_c_expr &e);
    // An unqualified name: Current, a local, Result, an argument or a feature of Current.
    i_result translate_identifier(int32_t n);
    i_result translate_call(const s_d_expr &e);
    i_result translate_names(const s_e_expr &e);
    i_result translate_address(const s_p_expr &e);
    i_result translate_manifest_array(const s_t_expr &e);

    // Reports a count of actual arguments that differs from the formals; the number of actuals.
    int32_t check_argument_count(int32_t f, const ref_list<s_entity> &formals, int32_t actuals);
    // Whether the call of f in class c is bound dynamically; sets true_class and true_feature.
    bool bind_feature(int32_t c, int32_t f);

    // The type of POINTER, shared for the whole run.
    static const ref<s_type> &pointer_type();
    // The Void reference, one node for the whole run.
    static const ref<i_code> &void_code();

private:
    // The call of routine f (its flat descriptor fd) in class c on the target, with the actuals.
    i_result translate_routine_call(int32_t c, int32_t f, const fl_fdesc &fd, const i_result &target,
                                    std::vector<i_result> actuals, bool expanded);
    i_result translate_attribute(int32_t c, int32_t f, const fl_fdesc &fd, const i_result &target,
                                 bool expanded);
    i_result translate_constant_feature(int32_t c, int32_t f, const fl_fdesc &fd);
    i_result current_entity() const;
};
