// The shared error handler: one report routine per error or warning of every
// pass. Each writes its text through errors and, for an error, ends with
// errors::fail, which raises; warnings never raise.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "errors.h"

class messages;

class err_hdl : public errors {
public:
    // The last symbol of a report: none prints no last-symbol line.
    using symbol = std::optional<std::string_view>;
    // The name of a name code, as the name table gives it.
    using name_of = std::function<std::string(int)>;

    // The source form of a stored name of either kind (errors::source_name).
    static std::string source_name(std::string_view name);

    // Reports that take a message number (lexer, parser, description reader).
    [[noreturn]] void syntax_error(int k, int line, symbol last);
    [[noreturn]] void parse_error(int k, int line, symbol last);
    [[noreturn]] void semantic_error(int k, int line, symbol last);
    [[noreturn]] void lexical_error(int k, int line, symbol last);
    [[noreturn]] void name_error(int k1, std::string_view name, int k2, int line, symbol last);
    [[noreturn]] void parse_name_error(int k1, std::string_view name, int k2, int line, symbol last);
    [[noreturn]] void semantic_name_error(int k1, std::string_view name, int k2, int line, symbol last);
    [[noreturn]] void constraint_error(int k, int line);
    void warning(int k, int line);
    void real_truncated_warning();
    void put_last_symbol(symbol last);

    // Further reports of passes 0 to 2.
    void include_error(std::string_view s, int n, bool b);
    [[noreturn]] void internal_error_pass2();
    [[noreturn]] void type_substitution_invalid(int line);
    [[noreturn]] void vscn_duplicate_class(std::string_view c, std::string_view s1, std::string_view s2);

    // Reports of pass 2 and of the class database.
    [[noreturn]] void vdrd2_nonconforming_signature(std::string_view f);
    [[noreturn]] void vdrd2_argument_count(std::string_view f, int n, int m);
    [[noreturn]] void vdrd3_simple_assertion(std::string_view f);
    [[noreturn]] void vdrd4_not_in_redefine(std::string_view f);
    [[noreturn]] void vdrd5_effective_to_deferred(std::string_view f);
    [[noreturn]] void vdrd6_constant_redeclared(std::string_view f);
    [[noreturn]] void constant_redeclaration_constraint(std::string_view f);
    [[noreturn]] void vdrd6_attribute_to_routine(std::string_view f);
    [[noreturn]] void vdrd6_expandedness_changed(std::string_view f);
    [[noreturn]] void vffd5_bad_prefix_feature(std::string_view f);
    [[noreturn]] void vffd6_bad_infix_feature(std::string_view f);
    [[noreturn]] void vdus1_unknown_feature(std::string_view f);
    [[noreturn]] void vdus2_frozen_or_attribute(std::string_view f);
    [[noreturn]] void vdus3_already_deferred(std::string_view f);
    [[noreturn]] void vdrs1_unknown_feature(std::string_view f);
    [[noreturn]] void vdrs2_frozen_or_constant(std::string_view f);
    [[noreturn]] void vdrs4_redefinition_missing(std::string_view f);
    [[noreturn]] void vmss_unknown_feature(std::string_view f);
    [[noreturn]] void vlel2_unknown_feature(std::string_view f);
    [[noreturn]] void vhrc1_unknown_feature(std::string_view f);
    [[noreturn]] void vmrc2_selected_twice(std::string_view f);
    [[noreturn]] void vdjr_signatures_differ(std::string_view f);
    [[noreturn]] void vcch1_needless_deferred(std::string_view c);
    [[noreturn]] void vcch2_not_declared_deferred(std::string_view c, std::string_view f);
    [[noreturn]] void vtat_invalid_anchor(std::string_view f);
    [[noreturn]] void vtug_vtcg_invalid_actual_generics(std::string_view f);
    [[noreturn]] void vtug1_parent_not_generic(std::string_view c);
    [[noreturn]] void vtug1_generic_count(std::string_view c);
    [[noreturn]] void vtug_generic_count(std::string_view c, int n, int m);
    [[noreturn]] void basic_class_attribute(std::string_view c, std::string_view f);
    [[noreturn]] void vgcc6_once_creation_proc(std::string_view f);
    [[noreturn]] void vgcc6_function_creation_proc(std::string_view f);
    [[noreturn]] void deferred_selected(std::string_view f);
    [[noreturn]] void vmcn3_name_clash(std::string_view f);
    [[noreturn]] void vmrc1_versions_differ(std::string_view f);
    [[noreturn]] void vgcp4_expanded_creation_args(std::string_view f);

    // Reports built from codes. class_path is the source path of the class
    // code c (the first of the classes); versions holds (key, item) seed
    // pairs in key order, or is null; stack holds class codes, top last.
    [[noreturn]] void vmrc2_version_conflict(int c, std::string_view class_path,
                                             const std::vector<std::pair<int, int>> *versions, int seed,
                                             const name_of &names);
    [[noreturn]] void vmrc2_select_conflict(int c, std::string_view class_path, int seed,
                                            const name_of &names);
    [[noreturn]] void vhpr1_inheritance_cycle(std::vector<int> stack, const name_of &names);

    // Reports of pass 3.
    [[noreturn]] void vtec_invalid_expanded_type();
    [[noreturn]] void vjrv_target_not_reference();
    [[noreturn]] void vjrv_vjar_invalid_target();
    [[noreturn]] void assignment_source_untyped();
    [[noreturn]] void assertion_not_boolean();
    [[noreturn]] void variant_not_integer();
    [[noreturn]] void condition_not_boolean();
    [[noreturn]] void call_target_untyped();
    [[noreturn]] void vuex_unknown_feature(std::string_view c, std::string_view f);
    [[noreturn]] void vape_not_exported(std::string_view d, std::string_view c, std::string_view f);
    [[noreturn]] void vuex_unknown_creation_proc(std::string_view c, std::string_view f);
    [[noreturn]] void vgcc1_formal_generic_creation();
    [[noreturn]] void vgcc2_deferred_creation_type();
    [[noreturn]] void vgcc_none_creation_type();
    [[noreturn]] void builtin_operator_signature(std::string_view c, std::string_view f);
    [[noreturn]] void vgcc3_creation_type_nonconforming();
    [[noreturn]] void vgcc4_no_creation_procs(std::string_view c);
    [[noreturn]] void vgcc4_creation_call_missing(std::string_view s);
    [[noreturn]] void vgcc6_not_creation_proc(std::string_view f);
    [[noreturn]] void vuar2_wrong_argument_type(std::string_view f, int n);
    [[noreturn]] void vuar1_too_many_arguments(std::string_view f, int n, int m);
    [[noreturn]] void vuar1_too_few_arguments(std::string_view f, int n, int m);
    [[noreturn]] void vzaa_address_of_local(std::string_view f);
    [[noreturn]] void vomb_duplicate_constant();
    [[noreturn]] void vomb1_bad_inspect_type();
    [[noreturn]] void vomb2_constant_type_mismatch();
    [[noreturn]] void value_ignored();
    [[noreturn]] void division_by_zero();
    [[noreturn]] void equality_side_untyped();
    [[noreturn]] void vweq_type_mismatch();
    [[noreturn]] void vtat1_invalid_anchor(std::string_view f, int line);
    [[noreturn]] void vrle1_local_is_feature(std::string_view s);
    [[noreturn]] void vrle2_local_is_argument(std::string_view s);
    [[noreturn]] void vrfa_argument_is_feature(std::string_view f);
    [[noreturn]] void vreg_duplicate_name(std::string_view s, int line);
    [[noreturn]] void vjar_vjrv_assignment_type(int line);
    [[noreturn]] void vtug_vtcg_invalid_declaration(int line, int k, const name_of &names);

private:
    using lines = std::initializer_list<std::string_view>;

    void put_lines(lines body);
    void put_message(int k);
    // Validity header with code, the feature (or class) piece, the body.
    [[noreturn]] void feature_report(std::string_view code, std::string_view f, lines body);
    [[noreturn]] void class_report(std::string_view code, std::string_view c, lines body);
    // Validity header with the line when known, then the body.
    [[noreturn]] void line_report(std::string_view code, lines body);
    void put_seed(int seed, const name_of &names);
};
