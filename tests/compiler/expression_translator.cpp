// The expression translator over parsed class texts: names, calls and operators, binding,
// conversions, equality, addresses and manifest arrays, with the calls and dependencies
// each construct records.
#include "translator_fixture.h"

namespace {

class expression_translator : public translator_test {};

TEST_F(expression_translator, smoke) {
    define("smoke", R"(class SMOKE feature
        n: INTEGER
        f (a, b: INTEGER): INTEGER is
            local x: INTEGER
            do
                x := a + b * 4
                Result := x
            end
        end)");
    translation t = translate("smoke", "f");
    EXPECT_EQ(t.code, "");
    EXPECT_TRUE(t.reports.empty()) << t.reports.size() << (t.reports.empty() ? "" : t.reports[0]);
}

}  // namespace
