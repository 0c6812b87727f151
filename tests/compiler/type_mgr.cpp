// The type manager: conformance of possibly Void types and declaration validity, each failure
// leaving the texts that the next report prints, with its validity code.
#include "type_mgr.h"

#include <gtest/gtest.h>

#include "err_hdl.h"
#include "type_fixture.h"
#include "ulc_exception.h"

namespace {

// The manager keeps the texts of the two types of its last failure, and the error handler prints
// them. A report therefore has to be asked for right after the call that failed, since another
// failure in between would replace the texts.
class type_manager : public type_database {
protected:
    static type_mgr &mgr() { return mgrs::type_mgr(); }
    // What the report prints on standard error; it raises as every error does.
    static std::string report(const std::function<void(err_hdl &)> &r) {
        ::testing::internal::CaptureStderr();
        // A missing raise is recorded without leaving the function, so the capture is still closed
        // below. A capture left open would make the next one abort the test program.
        EXPECT_THROW(r(mgrs::err_hdl()), ulc_exception);
        return ::testing::internal::GetCapturedStderr();
    }
    static std::string invalid_declaration_of(const char *name) {
        // The handler gets the name as a code and turns it back into text through the callback; a
        // code without a string gives an empty name.
        int code = mgrs::str_mgr().string_code(name);
        return report([code](err_hdl &h) {
            h.vtug_vtcg_invalid_declaration(0, code,
                                            [](int k) { return mgrs::str_mgr().string_of(k).value_or(""); });
        });
    }
};

TEST_F(type_manager, conformance_of_void_types_and_the_texts_of_a_failure) {
    EXPECT_TRUE(mgr().conforms(nullptr, nullptr));
    auto any = nc("any"), string = nc("string");
    // Void conforms to Void, but not to a real type nor a real type to it; the report prints the
    // Void side as TYPELESS.
    EXPECT_FALSE(mgr().conforms(nullptr, any.get()));
    EXPECT_EQ(report([](err_hdl &h) { h.vjar_vjrv_assignment_type(7); }),
              "\n\nValidity error in line 7 (VJAR/VJRV) :\nType error in assignment\n"
              "The type \"TYPELESS\" does not conform to \"any\".\n");
    EXPECT_FALSE(mgr().conforms(any.get(), nullptr));
    EXPECT_TRUE(mgr().conforms(string.get(), any.get()));
    auto list = gc("list", {nc("any")});
    // The mismatch lies in the actuals, as any does not conform to string, yet the report names
    // the two whole generic types.
    EXPECT_FALSE(mgr().conforms(list.get(), gc("list", {string}).get()));
    EXPECT_EQ(report([](err_hdl &h) { h.vjar_vjrv_assignment_type(0); }),
              "\n\nValidity error (VJAR/VJRV) :\nType error in assignment\n"
              "The type \"list [any]\" does not conform to \"list [string]\".\n");
}

TEST_F(type_manager, declaration_validity_with_the_report_of_each_failure) {
    const char *note = "NOTE: Implementation constraint :\nAn actual generic parameter must be either\n"
                       "a basic type or a reference type. The in-\nvalid type is \"";
    // Each invalid row holds the end of its report, after the common heading. The note appears for
    // an actual that is a pointer or expanded, be it by its own mark (string) or by its class
    // (point, built without the mark). A wrong number of actuals or a broken constraint gives the
    // conformance text instead: x constrained by string fits sorted_list, x constrained by general
    // does not. The class mystery is not in the database, so its side prints as TYPELESS.
    struct row {
        ref<s_type> type;
        std::string conformance;  // empty: valid
    } rows[] = {
            {nc("string"), ""},
            {nc("point", true), ""},
            {basic("integer"), ""},
            {bits(8), ""},
            {pointer(), ""},
            {like("a"), ""},
            {formal("x", 0), ""},
            {gc("list", {nc("string")}), ""},
            {gc("list", {basic("integer")}), ""},
            {gc("list", {gc("list", {nc("any")})}), ""},
            {gc("sorted_list", {nc("string")}), ""},
            {gc("sorted_list", {formal("x", 0, nc("string"))}), ""},
            {gc("hash_table", {nc("string"), basic("real")}), ""},
            {gc("list", {pointer()}), std::string(note) + "list [pointer]\".\n"},
            {gc("list", {nc("point")}), std::string(note) + "list [point]\".\n"},
            {gc("list", {nc("string", true)}), std::string(note) + "list [string]\".\n"},
            {gc("sorted_list", {nc("any")}),
             "The type \"sorted_list [any]\" does not conform to \"sorted_list [g -> comparable]\".\n"},
            {gc("sorted_list", {formal("x", 0)}),
             "The type \"sorted_list [x]\" does not conform to \"sorted_list [g -> comparable]\".\n"},
            {gc("list", {nc("string"), nc("string")}),
             "The type \"list [string, string]\" does not conform to \"list [g]\".\n"},
            {nc("list"), "The type \"list\" does not conform to \"list [g]\".\n"},
            {gc("string", {nc("any")}), "The type \"string [any]\" does not conform to \"string\".\n"},
            {gc("mystery", {nc("any")}), "The type \"mystery [any]\" does not conform to \"TYPELESS\".\n"},
    };
    for (auto &r : rows) {
        bool valid = mgr().valid_declaration(r.type.get());
        EXPECT_EQ(valid, r.conformance.empty()) << r.type->type_str();
        // A valid declaration leaves no failure of its own to report.
        if (valid) continue;
        EXPECT_EQ(invalid_declaration_of("item"),
                  "\n\nValidity error (VTUG/VTCG) :\nInvalid type declaration for \"item\"\n" + r.conformance)
                << r.type->type_str();
    }
}

// The pointer actual makes the next report print the note. Each later failure has to drop it,
// whether it comes from valid_declaration or from conforms, or the report would blame the wrong
// rule; both ways are tried here.
TEST_F(type_manager, every_test_clears_the_special_rule_of_the_one_before) {
    EXPECT_FALSE(mgr().valid_declaration(gc("list", {pointer()}).get()));
    EXPECT_FALSE(mgr().valid_declaration(gc("sorted_list", {nc("any")}).get()));
    EXPECT_EQ(report([](err_hdl &h) { h.type_substitution_invalid(12); }),
              "Invalid type substitution in inheritance clause.\n"
              "The type \"sorted_list [any]\" does not conform to \"sorted_list [g -> comparable]\".\n");
    EXPECT_FALSE(mgr().valid_declaration(gc("list", {pointer()}).get()));
    EXPECT_FALSE(mgr().conforms(nc("any").get(), nc("string").get()));
    // The report shows the operator name without its "_i" prefix, so "_i+" is printed as "+".
    EXPECT_EQ(invalid_declaration_of("_i+"),
              "\n\nValidity error (VTUG/VTCG) :\nInvalid type declaration for \"+\"\n"
              "The type \"any\" does not conform to \"string\".\n");
}

// A feature inherited through a parent written with too few actuals: substitution gives Void,
// so the flat form can name the feature in its report instead of stopping with an internal error.
TEST_F(type_manager, substitution_without_its_actual_leads_to_the_report_on_actual_generics) {
    auto result = gc("hash_table", {formal("g", 0), formal("h", 1)});
    // The formal at index 1 has no counterpart in a list of one actual, so the whole result is
    // Void, not a type with one formal left in it.
    EXPECT_EQ(result->substitute_generics({nc("string")}), nullptr);
    EXPECT_EQ(
            report([](err_hdl &h) { h.vtug_vtcg_invalid_actual_generics("item"); }),
            "\n\nValidity error (VTUG/VTCG) :\nThe feature \"item\" has an invalid type declaration (actual\n"
            "generics) - see ETL for a full description of\nthis validity rule.\n");
}

TEST_F(type_manager, expanded_and_basic_types) {
    // Expanded can come from the class, as for point, whose type node is unmarked, or from the
    // mark on the node, as for string in the next line.
    EXPECT_TRUE(mgr().is_expanded(nc("point").get()));
    EXPECT_TRUE(mgr().is_expanded(nc("string", true).get()));
    EXPECT_FALSE(mgr().is_expanded(nc("string").get()));
    EXPECT_FALSE(mgr().is_expanded(formal("g", 0).get()));  // a formal's name code is no class code
    EXPECT_FALSE(mgr().is_expanded(like("a").get()));
    EXPECT_TRUE(mgr().is_basic(basic("character").get()));
    EXPECT_FALSE(mgr().is_basic(nc("string").get()));
    // A BIT type is valid in a declaration but does not count as basic.
    EXPECT_FALSE(mgr().is_basic(bits(8).get()));
}

}  // namespace
