// Whole runs of ulc through pass 2: small systems that break one inheritance rule each, with
// the report they get, and valid counterparts; the versions a run records; the class library
// compiled through pass 3, its C files held to the strict gcc command; which classes an edit
// flattens again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "class_mgr.h"
#include "edbase.h"
#include "fl_fdesc.h"
#include "flat_if.h"
#include "gcc_check.h"
#include "object_file.h"
#include "s_type.h"
#include "mgrs.h"
#include "str_mgr.h"
#include "ulc_process.h"
#include "vers_mgr.h"
#include "versions.h"

namespace fs = std::filesystem;

namespace {

const char *prog_pdl = "program prog root main : \"make\" cluster \"$KESTAVIN/library/kernel\" end "
                       "\"$KESTAVIN/library/containers\" end \"src\" end end -- program prog\n";

// The systems of class texts, one folder each under tests/compiler/pass2_systems.
void use_system(const std::string &folder) {
    for (auto p : {"prog.p", "prog.pdb", "ulc.err", "src"}) fs::remove_all(p);
    fs::create_directories("src");
    fs::path from = fs::path(TEST_SOURCE_DIR) / "tests/compiler/pass2_systems" / folder;
    ASSERT_TRUE(fs::is_directory(from)) << from;
    for (const auto &f : fs::directory_iterator(from))
        fs::copy_file(f.path(), fs::path("src") / f.path().filename());
    write_file("prog.pdl", prog_pdl);
}

// The summary line of pass 2 (or of another pass) as "n/m".
std::string pass2_summary(const std::string &out, const std::string &pass = "2") {
    size_t at = out.find("Pass " + pass + " : ");
    if (at == std::string::npos) return "";
    size_t end = out.find(' ', at + 9);
    EXPECT_EQ(out.substr(end, out.find('\n', at) + 1 - end), " Classes recompiled.            \n");
    return out.substr(at + 9, end - at - 9);
}

struct system_case {
    const char *folder;
    const char *report;  // a part of the report that gives its code and what it names; "valid"
    const char *file;  // the class text the report's class path names; "" for none
};

const system_case systems[] = {
        {"rename_valid", "valid", ""},
        {"rename_unknown", "Validity error (VHRC-1) :\nThe feature \"g\" is not a feature", "main.e"},
        {"rename_two_to_one", "Validity error (VMCN-3) :\nThe feature \"h\" is inherited", "main.e"},
        {"rename_effect_deferred_valid", "valid", ""},
        {"rename_join_deferred_valid", "valid", ""},
        {"rename_infix_two_args", "Validity error (VFFD-6) :\nThe feature \"sum\" is an infix", "main.e"},
        {"rename_prefix_procedure", "Validity error (VFFD-5) :\nThe feature \"reset\" is a prefix", "main.e"},
        {"undefine_valid", "valid", ""},
        {"undefine_attribute", "Validity error (VDUS-2) :\nThe feature \"f\" cannot be undefined", "main.e"},
        {"undefine_deferred", "Validity error (VDUS-3) :\nThe feature \"f\" cannot be undefined", "x.e"},
        {"redefine_valid", "valid", ""},
        {"redefine_unknown", "Validity error (VDRS-1) :\nThe feature \"g\" is not a feature", "main.e"},
        {"redefine_constant", "Validity error (VDRS-2) :\nThe feature \"c\" cannot be redefined", "main.e"},
        {"redefine_missing", "Validity error (VDRS-4) :\nThe feature \"f\" must have a redefinition",
         "main.e"},
        {"redefine_not_listed", "Validity error (VDRD-4) :\nThe feature \"f\" is redefined", "main.e"},
        {"redeclare_covariant_valid", "valid", ""},
        {"redeclare_nonconforming",
         "Validity error (VDRD-2) :\nThe feature \"f\" is redeclared with non-\nconforming signature.\n"
         "The type \"boolean\" does not conform to \"integer\".\n",
         "main.e"},
        {"redeclare_function_as_procedure",
         "Validity error (VDRD-2) :\nThe feature \"f\" is redeclared with non-\nconforming signature.\n"
         "The type \"TYPELESS\" does not conform to \"integer\".\n",
         "main.e"},
        {"redeclare_argument_count",
         "Validity error (VDRD-2) :\nThe feature \"f\" is redeclared with wrong\nno. of arguments, 0 vs. "
         "2.\n",
         "main.e"},
        {"redeclare_simple_require", "Validity error (VDRD-3) :\nThe feature \"f\" is a redeclaration",
         "main.e"},
        {"redeclare_to_deferred", "Validity error (VDRD-5) :\nThe feature \"f\" is inherited as effective",
         "x.e"},
        {"redeclare_attribute_as_routine", "Validity error (VDRD-6) :\nThe feature \"f\" is an attribute",
         "main.e"},
        {"effect_deferred_valid", "valid", ""},
        {"not_declared_deferred", "Validity error (VCCH-2) :\nThe class \"main\" must be declared", "main.e"},
        {"needless_deferred", "Validity error (VCCH-1) :\nThe class \"x\" may not be declared", "x.e"},
        {"join_valid", "valid", ""},
        {"join_argument_count", "Validity error (VDJR) :\nThe feature \"f\" cannot be joined", "x.e"},
        {"join_types_differ", "Validity error (VDJR) :\nThe feature \"f\" cannot be joined", "x.e"},
        {"join_effected_nonconforming",
         "Validity error (VDRD-2) :\nThe feature \"f\" is redeclared with non-\nconforming signature.\n"
         "The type \"integer\" does not conform to \"boolean\".\n",
         "main.e"},
        {"name_clash", "Validity error (VMCN-3) :\nThe feature \"f\" is inherited with different origins",
         "main.e"},
        {"repeated_shared", "valid", ""},
        {"repeated_replicated", "valid", ""},
        {"repeated_versions_differ", "Validity error (VMRC-1) :\nThe feature \"f\" cannot be shared",
         "main.e"},
        {"select_twice", "Validity error (VMRC-2) :\nThe feature \"f\" cannot be selected twice.\n",
         "main.e"},
        {"select_unknown", "Validity error (VMSS) :\nThe feature \"g\" is not a feature", "main.e"},
        {"export_unknown", "Validity error (VLEL-2) :\nThe feature \"g\" is not a feature", "main.e"},
        {"generic_parent_valid", "valid", ""},
        {"generic_redeclare_nonconforming",
         "Validity error (VDRD-2) :\nThe feature \"item\" is redeclared with non-\nconforming signature.\n"
         "The type \"integer\" does not conform to \"string\".\n",
         "main.e"},
        {"parent_not_generic",
         "Invalid type substitution in inheritance clause.\nThe type \"a [string]\" does not conform to "
         "\"a\".\n",
         "main.e"},
        {"parent_not_generic_basic",
         "Validity error (VTUG-1) :\nThe class \"a\" is inherited with generic parameters - \n"
         "but it isnt a generic class.\n",
         "a.e"},
        {"parent_without_actuals",
         "Invalid type substitution in inheritance clause.\nThe type \"a\" does not conform to \"a [g]\".\n",
         "main.e"},
        {"parent_generic_count",
         "Validity error in line 2 (VTUG) :\nThe class \"a\" is used with wrong number of generic\n"
         "parameters (2 vs. 1).\n",
         "main.e"},
        {"parent_constraint",
         "Invalid type substitution in inheritance clause.\nThe type \"a [any]\" does not conform to "
         "\"a [g -> string]\".\n",
         "main.e"},
        {"parent_unknown_class", "The class \"nowhere\" does not belong to this universe (*VTCT*).",
         "main.e"},
        {"constraint_generic",
         "Validity error (VTUG/VTCG) :\nInvalid type declaration for \"x\"\nThe type \"a [any]\" does not "
         "conform to \"a [g -> string]\".\n",
         "main.e"},
        {"formal_twice", "generic parameters (*VCFG-2*).", "a.e"},
        {"bit_constant_valid", "valid", ""},
        {"bit_not_constant", "\"BIT\" must be followed by an integer constant (*VTBT*).", "main.e"},
        {"cycle", "Validity error (VHPR-1:) :\nThe inheritance graph contains a cycle :\nb -> c -> b\n", ""},
        {"inherit_itself_generic", "The inheritance graph contains a cycle :\na -> b -> a\n", ""},
        {"expanded_from_deferred", "Validity error (VCCH-2) :\nThe class \"e\" must be declared", "e.e"},
        {"versions_set", "valid", ""},
        {"root_inherited_valid", "valid", ""},
        {"root_not_creation",
         "The feature \"make\" is not a creation procedure of the root class\nalthough it is declared as "
         "cr. proc. in the PDL-file (*VSRC*).",
         "main.e"},
        {"root_not_a_feature", "The feature \"make\" is not a creation procedure of the root class", "main.e"},
        {"root_inherited_with_arguments",
         "The feature \"make\" cannot be used as creation procedure for the\nroot class, since it has "
         "formal arguments (*VSRC-2*).",
         "main.e"},
};

class pass2_systems : public ::testing::TestWithParam<system_case> {};

// Every system ends as a clean run or as one report with exit status 255, never an internal
// error; a valid system flattens every class once, and a rerun none. A failed run leaves the
// build step no request, not even one of an earlier run.
TEST_P(pass2_systems, gives_its_report_or_passes) {
    const system_case &c = GetParam();
    use_system(c.folder);
    write_file("ulcb.inp", "N\nprog\n");
    run_result r = run_ulc({"prog"});
    EXPECT_EQ(r.err.find("nternal"), std::string::npos) << r.err;
    if (std::string(c.report) == "valid") {
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        std::string counts = pass2_summary(r.out);
        std::string total = counts.substr(counts.find('/') + 1);
        EXPECT_EQ(counts, total + "/" + total);
        EXPECT_EQ(std::to_string(flattened(r.out).size()), total);
        r = run_ulc({"prog"});
        EXPECT_EQ(pass2_summary(r.out), "0/" + total);
        return;
    }
    EXPECT_EQ(r.status, 255) << r.out;
    EXPECT_FALSE(fs::exists("ulcb.inp"));
    EXPECT_NE(r.err.find(c.report), std::string::npos) << r.err;
    if (*c.file) EXPECT_NE(r.err.find("/src/" + std::string(c.file) + "\"\n"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(table, pass2_systems, ::testing::ValuesIn(systems),
                         [](const ::testing::TestParamInfo<system_case> &info) { return info.param.folder; });

// A class of every library class type, generic ones with reference and basic actuals: the whole
// class library is flattened and translated without a report, and a rerun redoes nothing.
TEST(pass2_library, the_class_library_is_compiled_without_a_report_and_a_rerun_redoes_nothing) {
    use_system("library");
    run_result r = run_ulc({"prog"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string counts = pass2_summary(r.out);
    std::string total = counts.substr(counts.find('/') + 1);
    EXPECT_GT(std::stoi(total), 80);
    EXPECT_EQ(counts, total + "/" + total);
    EXPECT_EQ(pass2_summary(r.out, "3"), total + "/" + total);
    std::vector<std::string> classes = flattened(r.out);
    for (const char *cls : {"general", "any", "sorted_table", "hash_table", "list", "key_priority_queue"})
        EXPECT_NE(std::find(classes.begin(), classes.end(), cls), classes.end()) << cls;
    r = run_ulc({"prog"});
    EXPECT_EQ(pass2_summary(r.out), "0/" + total);
    EXPECT_EQ(pass2_summary(r.out, "3"), "0/" + total);
}

struct library_form {
    const char *name;
    const char *option;  // of the compiler: "" or "-o"
    bool ansi;  // prototypes; without, the "quorv" of the run leaves out its "ansi" line
};

class library_c : public ::testing::TestWithParam<library_form> {};

// Every C file that the class library gives compiles with the strict gcc command.
TEST_P(library_c, every_generated_file_compiles_with_the_strict_gcc_command) {
    const library_form &form = GetParam();
    use_system("library");
    fs::remove("quorv");
    if (!form.ansi) {
        std::string tools = file_text(KESTAVIN_DIR "bin/quorv");
        size_t at = tools.find("ansi");
        ASSERT_NE(at, std::string::npos);
        tools.erase(at, tools.find('\n', at) + 1 - at);
        write_file("quorv", tools);
    }
    std::vector<std::string> args{"prog"};
    if (*form.option) args.insert(args.begin(), form.option);
    run_result r = run_ulc(args);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string cluster = *form.option ? "prog.op" : "prog.p";
    size_t files = 0;
    std::string sources;
    for (const auto &f : fs::directory_iterator(cluster))
        if (f.path().extension() == ".c") {
            sources += " " + f.path().string();
            files++;
        }
    EXPECT_GT(files, 100u);
    EXPECT_EQ(run_gcc(std::string(generated_c_options) + (*form.option ? "" : " -DEDEBUG") +
                              " -fsyntax-only" + sources,
                      true),
              "");
}

const library_form library_forms[] = {{"debug", "", true},
                                      {"optimised", "-o", true},
                                      {"kr_debug", "", false},
                                      {"kr_optimised", "-o", false}};

INSTANTIATE_TEST_SUITE_P(forms, library_c, ::testing::ValuesIn(library_forms),
                         [](const ::testing::TestParamInfo<library_form> &info) { return info.param.name; });

// A signature edit in a parent flattens that class and its heirs again, nothing else; a body
// edit flattens nothing, also in a class that redeclares an inherited feature.
TEST(pass2_edits, a_signature_edit_flattens_the_class_and_its_heirs_a_body_edit_nothing) {
    use_system("versions_set");
    run_result r = run_ulc({"prog"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string b = file_text("src/b.e");
    write_file("src/b.e",
               b.substr(0, b.find("feature")) + "feature\n  f: INTEGER is do Result := 7 end\nend\n");
    r = run_ulc({"prog"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(flattened(r.out), std::vector<std::string>{});
    write_file("src/a.e",
               "class A\nfeature\n  f: INTEGER is do Result := 1 end\n"
               "  g: BOOLEAN is do Result := True end\nend\n");
    r = run_ulc({"prog"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> again = flattened(r.out);
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, (std::vector<std::string>{"a", "b", "c"}));
}

int seed(const char *cls, const char *name) {
    return mgrs::str_mgr().string_code(name) * 8192 + mgrs::str_mgr().class_code(cls);
}

// A redeclared in B, inherited by C: the calls of A's f go through a set with a version per
// class, those of g, redeclared nowhere, are bound statically to A's own version.
TEST(pass2_versions, a_feature_redeclared_in_some_descendants_has_a_versions_set) {
    use_system("versions_set");
    run_result r = run_ulc({"prog"});
    ASSERT_EQ(r.status, 0) << r.err;
    mgrs::edbase().open("prog.p", "prog.pdb");
    ::vers_mgr &v = mgrs::vers_mgr();
    EXPECT_TRUE(v.update_routine(seed("a", "g")));
    EXPECT_EQ(v.app_version_of(seed("a", "g")), seed("a", "g"));
    EXPECT_FALSE(v.update_routine(seed("a", "f")));
    auto set = v.selection_of(seed("a", "f"));
    ASSERT_TRUE(set);
    std::map<int32_t, int32_t> expected = {{mgrs::str_mgr().class_code("a"), seed("a", "f")},
                                           {mgrs::str_mgr().class_code("b"), seed("b", "f")},
                                           {mgrs::str_mgr().class_code("c"), seed("b", "f")}};
    using entries = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(set->table, entries(expected.begin(), expected.end()));
}

// The size a BIT type named by a constant has in the stored flat form of the class.
int stored_bits(const char *cls, const char *feature) {
    ref<flat_if> flat = mgrs::class_mgr().flat_form(mgrs::str_mgr().class_code(cls));
    if (!flat) return -1;
    fl_fdesc *f = flat->item(mgrs::str_mgr().string_code(feature));
    if (!f) return -1;
    f->load_signature();
    auto b = std::dynamic_pointer_cast<s_b_type>(f->type);
    return b ? b->bits() : -1;
}

// The declared size (the constant's name) is kept beside the resolved one, so a new value of
// the constant reaches the class and its heir.
TEST(pass2_bits, a_changed_constant_gives_the_bit_types_named_by_it_their_new_size) {
    use_system("bit_constant_valid");
    ASSERT_EQ(run_ulc({"prog"}).status, 0);
    std::string a = file_text("src/a.e");
    a.replace(a.find("is 8"), 4, "is 16");
    write_file("src/a.e", a);
    run_result r = run_ulc({"prog"});
    ASSERT_EQ(r.status, 0) << r.err;
    mgrs::edbase().open("prog.p", "prog.pdb");
    EXPECT_EQ(stored_bits("a", "b"), 16);
    EXPECT_EQ(stored_bits("main", "c"), 16);
}

// A reselection that an earlier run left pending (it failed or was interrupted after its last
// flattening) is done by the next run, even when that run flattens nothing.
TEST(pass2_reselect, a_pending_reselection_is_done_by_the_next_run) {
    use_system("versions_set");
    ASSERT_EQ(run_ulc({"prog"}).status, 0);
    auto pending = [](std::optional<bool> set) {
        object_file f("prog.p/edb12_5.db");
        auto versions = std::dynamic_pointer_cast<vers_mgr>(f.item(1));
        f.close();
        if (set) {
            versions->reselect_pending = *set;
            versions->loaded = true;
            versions->manager::store("prog.p/edb12_5.db");
            // The marker records the new size, so that the directory is still trusted.
            auto state = edbase::check_version("prog.p", "prog.p/dbase.ver", edbase::cluster_count);
            if (!state) ADD_FAILURE() << "the run left no sound marker";
            else
                edbase::write_version("prog.p/dbase.ver", state->generation, edbase::cluster_files,
                                      edbase::cluster_count);
        }
        return versions->reselect_pending;
    };
    EXPECT_FALSE(pending(std::nullopt));
    pending(true);
    run_result r = run_ulc({"prog"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Pass 2 : 0/"), std::string::npos) << r.err;
    EXPECT_FALSE(pending(std::nullopt));
}

// The export subclause: a later item overrides an earlier one, and "{}" exports to no class.
TEST(pass2_exports, an_export_subclause_gives_each_inherited_feature_its_clients) {
    use_system("export_lists");
    run_result r = run_ulc({"prog"});
    ASSERT_EQ(r.status, 0) << r.err;
    mgrs::edbase().open("prog.p", "prog.pdb");
    ::class_mgr &classes = mgrs::class_mgr();
    int main = mgrs::str_mgr().class_code("main");
    auto clients = [&](const char *f) {
        return classes.export_list_of(main, mgrs::str_mgr().string_code(f))->classes;
    };
    std::vector<int32_t> none = {mgrs::none_class_code()}, string = {mgrs::string_class_code()};
    EXPECT_EQ(clients("f"), none);
    EXPECT_EQ(clients("g"), none);
    EXPECT_EQ(clients("h"), string);
    EXPECT_EQ(clients("make"), std::vector<int32_t>{mgrs::any_class_code()});
}

}  // namespace
