// The expression translator over parsed class texts: names, calls and operators, binding,
// conversions, equality, addresses and manifest arrays, with the calls and dependencies
// each construct records.
#include <algorithm>

#include "cg_alist.h"
#include "translator_fixture.h"

namespace {

// Builds small classes from source text and compares the C code, reports and recorded relations of
// single expressions. The classes below are shared by the tests, while each expression gets a
// client class of its own.
class expression_translator : public translator_test {
protected:
    static void SetUpTestSuite() {
        translator_test::SetUpTestSuite();
        // The suite can be set up more than once in a process, for instance when tests are
        // repeated; the flag keeps the shared classes from being defined twice.
        static bool defined = false;
        if (defined) return;
        defined = true;
        // Holds one feature for each way a call can go: attribute, constant, procedure, operator,
        // function, deferred, obsolete, anchored argument and hidden. The tests refer to them by
        // name, and adding an attribute to a descendant would disturb the test on invariant
        // layout.
        define("account", R"(class ACCOUNT feature
            balance: INTEGER
            limit: INTEGER is 500
            owner: STRING
            deposit (n: INTEGER) is do end
            infix "+" (other: ACCOUNT): ACCOUNT is do end
            kind: INTEGER is do end
            audit: INTEGER is deferred end
            old_fashioned: INTEGER is obsolete "use kind" do end
            merge (a: ANY; b: like a) is do end
            feature {NONE}
            hidden: INTEGER is do end
            end)");
        define("savings", R"(class SAVINGS inherit ACCOUNT feature
            infix "+" (other: ACCOUNT): ACCOUNT is do end
            kind: INTEGER is do end
            end)",
               {"account"});
        // Makes "+" and kind of ACCOUNT features with a second version, so a call of "+" on an
        // ACCOUNT is expected to go through a selector. The same kind called on a SAVINGS, which
        // has no heir here, is expected as a direct call.
        redeclare("account", "savings", "_i+");
        redeclare("account", "savings", "kind");
        define("point", R"(expanded class POINT feature
            x: INTEGER
            move is do end
            end)");
    }

    // The function f of a new class with the locals, whose body is Result := the expression.
    static translation value(const std::string &type, const std::string &locals, const std::string &e) {
        // A new number per call gives a new class, so nothing recorded for an earlier expression
        // mixes with this one.
        std::string c = "client" + std::to_string(++count);
        define(c,
               "class " + c + " feature\nn: INTEGER\na: ACCOUNT\nf: " + type + " is\nlocal\n" + locals +
                       "\ndo\nResult := " + e + "\nend\nend");
        // Lets expand and the relation checks find the class after the call returns.
        last = c;
        return translate(c, "f");
    }
    static std::vector<int32_t> image(one2many &relation, int32_t x) { return relation.image_of(x); }
    // The seed as a number, for comparison with the relations; expand needs it as text.
    static int32_t seed_code(const std::string &c, const std::string &f) {
        return sh_fdesc::seed_of(cls(c), name(f));
    }

    // The text with "{c.f}" replaced by the seed of feature f in class c ("%" the class just
    // defined), "{c}" by the class code and "{"t"}" by the name code of the text t.
    static std::string expand(const std::string &text) {
        // Expected code cannot hold fixed codes, since they depend on what was defined before.
        // With client3 defined last, "E{%.f}" becomes "E" followed by the seed of f in client3.
        // expand therefore has to run after the class is defined.
        std::string out;
        for (size_t i = 0; i < text.size(); i++) {
            size_t end = text.find('}', i);
            // A brace with no closing partner is copied as ordinary text.
            if (text[i] != '{' || end == std::string::npos) {
                out += text[i];
                continue;
            }
            std::string key = text.substr(i + 1, end - i - 1);
            size_t dot = key.find('.');
            // Quotes are tested before the dot, so a quoted text that contains a dot is still
            // taken as one name. A key must have at least one character for front to be valid.
            if (key.front() == '"')
                out += std::to_string(name(key.substr(1, key.size() - 2)));
            else if (dot == std::string::npos)
                out += std::to_string(cls(key));
            else
                out += seed(key.substr(0, dot) == "%" ? last : key.substr(0, dot), key.substr(dot + 1));
            // Stops on the closing brace; the loop's own step then moves past it.
            i = end;
        }
        return out;
    }
};

TEST_F(expression_translator, each_construct_becomes_its_node) {
    // Variables are numbered per C type with Result first: in an INTEGER function Result is _i0
    // and the locals i and j are _i1 and _i2, but in a BOOLEAN function Result is _b0 and i
    // becomes _i0. Objects live in slots of _o in the same order.
    struct {
        // Several rows pin simplification: 2 + 3 * 4 folds to 14, i + 0 leaves i alone, and not (i
        // < j) turns into >=. Division by the constants 2 and 3 uses the C operators, while a
        // variable or -1 as divisor goes through RT_quotient. The brackets in i - (j - k) must
        // survive, and in -i ^ 2 the minus is applied before the power.
        const char *type, *locals, *expression, *code;
    } cases[] = {
            {"INTEGER", "i, j: INTEGER", "i + j * 4", "_i0 = _i1 + ((INTEGER) 4) * _i2"},
            {"INTEGER", "i, j: INTEGER", "2 + 3 * 4", "_i0 = ((INTEGER) 14)"},
            {"INTEGER", "i, j: INTEGER", "i + 0", "_i0 = _i1"},
            {"INTEGER", "i, j, k: INTEGER", "i - (j - k)", "_i0 = _i1 - (_i2 - _i3)"},
            {"INTEGER", "i, j: INTEGER", "i // j + i \\\\ j",
             "_i0 = RT_quotient (_i1, _i2) + RT_remainder (_i1, _i2)"},
            {"INTEGER", "i, j: INTEGER", "i / j", "_i0 = RT_quotient (_i1, _i2)"},
            {"INTEGER", "i: INTEGER", "i // 2 + i \\\\ 3", "_i0 = _i1 / ((INTEGER) 2) + _i1 % ((INTEGER) 3)"},
            {"INTEGER", "i: INTEGER", "i // -1", "_i0 = RT_quotient (_i1, ((INTEGER) -1))"},
            {"INTEGER", "i, j: INTEGER", "-i ^ 2", "_i0 = RTC6_power (-_i1, ((INTEGER) 2))"},
            {"BOOLEAN", "i, j: INTEGER", "not (i < j)", "_b0 = _i0 >= _i1"},
            {"BOOLEAN", "b: BOOLEAN", "true and then b", "_b0 = _b1"},
            {"BOOLEAN", "b, c: BOOLEAN", "b implies c", "_b0 = !_b1 || _b2"},
            {"BOOLEAN", "i: INTEGER", "i = 3", "_b0 = _i0 == ((INTEGER) 3)"},
            {"BOOLEAN", "c: CHARACTER", "c < 'z'", "_b0 = _c0 < ((CHARACTER) 'z')"},
            {"REAL", "r: REAL; i: INTEGER", "r + i", "_r0 = _r1 + _i0"},
            {"POINTER", "s: STRING", "\"abc\".to_external", "_p0 = ((POINTER) ELSP{\"abc\"})"},
            {"INTEGER", "s: STRING", "\"abc\".count", "_i0 = *VE{string.count}(ELS{\"abc\"})"},
            {"BOOLEAN", "s, t: STRING", "s = t", "_b0 = _o [0] == _o [1]"},
            {"BOOLEAN", "p, q: POINT", "p /= q", "_b0 = (!RTC11_is_equal ((_o [0]), (_o [1])))"},
            {"INTEGER", "p: POINT", "p.x", "_i0 = EA{point}(_o [0])->Ex"},
            {"ANY", "i: INTEGER", "i", "_o [0] = RTC6_create (_i0)"},
            {"INTEGER", "x: ACCOUNT", "x.limit", "_i0 = ((INTEGER) 500)"},
            {"INTEGER", "x: ACCOUNT", "x.balance", "_i0 = *VE{account.balance}(_o [0])"},
            {"INTEGER", "x: ACCOUNT", "x.audit", "_i0 = (*FE{account.audit}(_o [0]))(&_mf, _o [0])"},
            {"ACCOUNT", "x, y: ACCOUNT", "x + y",
             "_o [0] = (*FE{account._i+}(_o [1]))(&_mf, _o [1], _o [2])"},
            {"INTEGER", "x: SAVINGS", "x.kind", "_i0 = E{savings.kind} (&_mf, _o [0])"},
            {"POINTER", "x: INTEGER", "$f", "_p0 = ((POINTER) (E{%.f}))"},
            {"POINTER", "x: INTEGER", "$n", "_p0 = ((POINTER) (VE{%.n}(_a0)))"},
    };
    for (const auto &c : cases) {
        translation t = value(c.type, c.locals, c.expression);
        // ESLINE(8) is the line of the assignment in the class text that value builds.
        EXPECT_EQ(t.code, "   ESLINE(8);\n   " + expand(c.code) + ";\n") << c.expression;
        // The first report is read only when there is one, since indexing an empty vector is
        // undefined.
        EXPECT_TRUE(t.reports.empty()) << c.expression << " " << (t.reports.empty() ? "" : t.reports[0]);
    }
}

// What the body of one routine records for incremental compilation: the calls and
// dependencies of each construct, and none for an operator of a basic class.
TEST_F(expression_translator, calls_and_dependencies_are_recorded_per_construct) {
    // Each instruction feeds a different relation: a constant, a direct call, a selected operator,
    // an attribute of another class and one of the class itself. The first, i + 1, must leave no
    // trace.
    body("x: ACCOUNT; s: SAVINGS; i: INTEGER", R"(i := i + 1
        i := x.limit
        i := s.kind
        x := x + x
        i := x.balance
        i := n)");
    int32_t c = cls(last);
    int32_t caller = seed_code(last, "p");
    dep_mgr &deps = globals::dep_mgr();
    call_mgr &calls = globals::call_mgr();
    EXPECT_EQ(image(*deps.const_dep, c), std::vector<int32_t>{seed_code("account", "limit")});
    EXPECT_EQ(image(*deps.inv_rout_dep, c), std::vector<int32_t>{seed_code("savings", "kind")});
    EXPECT_EQ(image(*deps.sel_rout_dep, c), std::vector<int32_t>{seed_code("account", "_i+")});
    // This relation holds class codes and not seeds: ACCOUNT for balance and the client itself for
    // n. Codes depend on the order of definition, so the expected list is sorted before comparing.
    std::vector<int32_t> selected_attributes{cls("account"), c};
    std::sort(selected_attributes.begin(), selected_attributes.end());
    EXPECT_EQ(image(*deps.sel_attr_dep, c), selected_attributes);
    // Nothing is read in place without optimising, so this relation stays empty; the next test
    // fills it.
    EXPECT_TRUE(image(*deps.inv_attr_dep, c).empty());
    EXPECT_EQ(image(*calls.calls, caller), std::vector<int32_t>{seed_code("savings", "kind")});
    // Attributes read through a selector count as selections just like the operator, while the
    // constant limit appears in neither call relation.
    std::vector<int32_t> selections{seed_code("account", "_i+"), seed_code("account", "balance"),
                                    seed_code(last, "n")};
    std::sort(selections.begin(), selections.end());
    EXPECT_EQ(image(*calls.to_sel, caller), selections);
    // The static call is declared as a routine of another class, the selector as a selector.
    const i_class &declared = globals::i_class();
    // ASSERT, because the next line reads element 0.
    ASSERT_EQ(declared.ext_functs.size(), 1u);
    EXPECT_EQ(declared.ext_functs[0].classname, cls("savings"));
    // Only the operator needs a function selector; balance and n are selected as attributes.
    ASSERT_EQ(declared.funct_sel.size(), 1u);
    EXPECT_EQ(declared.funct_sel[0].featurename, name("_i+"));
    EXPECT_GE(globals::symtab().maxtemp, 1);
}

// Optimising, the attributes of a class whose layout every heir keeps are read in place.
TEST_F(expression_translator, an_attribute_is_read_in_place_when_the_layout_is_invariant) {
    // Set before the invariance is computed and the expression translated. SAVINGS only redefines
    // routines, so it keeps ACCOUNT's layout and balance can be read directly. The expected code
    // also has no ESLINE.
    globals::env().optimize = true;
    globals::class_mgr().update_invariance();
    translation t = value("INTEGER", "x: ACCOUNT", "x.balance");
    EXPECT_EQ(t.code, expand("   _i0 = EA{account}(_o [0])->Ebalance;\n"));
    // The dependency now names the class whose layout the code relies on.
    EXPECT_EQ(image(*globals::dep_mgr().inv_attr_dep, cls(last)), std::vector<int32_t>{cls("account")});
}

TEST_F(expression_translator, validity_rules_of_calls_equality_and_addresses) {
    struct {
        // A report is written as its validity code and line; "7" alone is an error without a code,
        // as when deposit, a procedure, is used as a value. In the last row the second argument is
        // declared like the first, so with "a" passed it must be a STRING and 3 is refused.
        const char *locals, *instruction, *report;
    } cases[] = {
            {"i: INTEGER", "i := missing", "VUEX 7"},
            {"x: ACCOUNT; i: INTEGER", "i := x.missing", "VUEX 7"},
            {"x: ACCOUNT; i: INTEGER", "i := x.hidden", "VUEX 7"},
            {"i: INTEGER", "i := n (3)", "VUAR-1 7"},
            {"x: ACCOUNT", "x.deposit", "VUAR-1 7"},
            {"x: ACCOUNT", "x.deposit (1, 2)", "VUAR-1 7"},
            {"x: ACCOUNT; s: STRING", "x.deposit (s)", "VUAR-2 7"},
            {"x: ACCOUNT; i: INTEGER", "i := x.deposit (1).count", "7"},
            {"x: ACCOUNT; b: BOOLEAN", "b := x.deposit (1) = 3", "7"},
            {"x: ACCOUNT; b: BOOLEAN; s: STRING", "b := x = s", "VWEQ 7"},
            {"i: INTEGER; q: POINTER", "q := $i", "VZAA 7"},
            {"x: ACCOUNT", "x.merge (\"a\", 3)", "VUAR-2 7"},
    };
    for (const auto &c : cases) {
        translation t = body(c.locals, c.instruction);
        EXPECT_EQ(t.reports, std::vector<std::string>{c.report}) << c.instruction;
    }
}

TEST_F(expression_translator, an_argument_declared_like_another_conforms_to_that_actual) {
    // In merge the type wanted for b is that of the actual passed for a. With s first it is
    // STRING, which "b" meets and an ANY does not; with an ANY first, the STRING s conforms.
    EXPECT_TRUE(body("x: ACCOUNT; s: STRING", "x.merge (s, \"b\")").reports.empty());
    EXPECT_TRUE(body("x: ACCOUNT; s: STRING; a: ANY", "x.merge (a, s)").reports.empty());
    EXPECT_EQ(body("x: ACCOUNT; s: STRING; a: ANY", "x.merge (s, a)").reports,
              std::vector<std::string>{"VUAR-2 7"});
}

TEST_F(expression_translator, an_unqualified_call_sees_what_a_qualified_one_does_not) {
    std::string c = "client" + std::to_string(++count);
    define(c,
           "class " + c + R"( feature
        p is local i: INTEGER do i := secret end
        q is local i: INTEGER; x: )" +
                   c + R"( do i := x.secret end
        feature {NONE}
        secret: INTEGER is do end
        end)");
    EXPECT_TRUE(translate(c, "p").reports.empty());
    EXPECT_EQ(translate(c, "q").reports, std::vector<std::string>{"VUEX 3"});
}

// A feature called in a precondition must be exported to every client of the routine, NONE
// excepted, while the export check of the rule is on.
TEST_F(expression_translator, a_precondition_calls_only_what_the_clients_of_the_routine_see) {
    define("guarded", R"(class GUARDED feature {ACCOUNT, NONE}
        p (x: ACCOUNT) is require x.kind > 0; secret > 0 do end
        q (x: ACCOUNT) is require x.kind > 0 do end
        feature {NONE}
        secret: INTEGER is do end
        end)");
    // Translates the routine first and then its preconditions alone, with the symbol table marked
    // as being inside one.
    auto check = [](const char *routine) {
        translate("guarded", routine);
        symtab &table = globals::symtab();
        table.set_inside_precond(true);
        ::testing::internal::CaptureStderr();
        // The exception is dropped because the result is read from the captured text. Resetting
        // the flag after the catch means it is cleared on failure too.
        try {
            globals::cg_alist().translate(routine_of("guarded", routine)->preconditions);
        } catch (const ulc_exception &) {}
        table.set_inside_precond(false);
        return reports(::testing::internal::GetCapturedStderr());
    };
    // With the check still off, the same precondition passes without a report.
    EXPECT_TRUE(check("p").empty());
    globals::env().check_vape = true;
    EXPECT_EQ(check("p"), std::vector<std::string>{"VAPE 2"});
    EXPECT_TRUE(check("q").empty());
}

TEST_F(expression_translator, an_obsolete_feature_gives_a_warning_and_is_called) {
    // The warning does not raise, so translation goes on and gives a direct call: the feature has
    // no second version.
    translation t = value("INTEGER", "x: ACCOUNT", "x.old_fashioned");
    EXPECT_EQ(t.reports, std::vector<std::string>{"warning 8"});
    EXPECT_EQ(t.code, expand("   ESLINE(8);\n   _i0 = E{account.old_fashioned} (&_mf, _o [0]);\n"));
}

}  // namespace
