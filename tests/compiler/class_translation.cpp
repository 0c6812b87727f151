// A class translated from its text: every routine becomes C that compiles, and what the
// class invariant uses stays among the class's dependencies.
#include <gtest/gtest.h>

#include "call_mgr.h"
#include "dep_mgr.h"
#include "gcc_check.h"
#include "h_code.h"
#include "lstrings.h"
#include "translator_fixture.h"

namespace {

class class_translation : public translator_test {};

TEST_F(class_translation, a_class_text_becomes_a_c_file_that_compiles) {
    define("gauge", R"(class GAUGE feature
        limit: INTEGER is do Result := 10 end
        end)");
    s_class &tree = define("meter", R"(class METER creation make feature
        level: INTEGER
        other: GAUGE
        make is do level := 1 end
        raise (n: INTEGER) is require n > 0 do level := level + n ensure level > 0 end
        twice: INTEGER is local k: INTEGER do k := level; Result := k + k end
        guarded: INTEGER is do Result := level rescue retry end
        invariant
        bounded: level < other.limit
        end)");
    int32_t c = cls("meter");
    globals::env().cluster_name = "out";
    std::filesystem::create_directories("out");
    globals::symtab().start_class(c);
    globals::i_class().make(c);
    h_code h;
    h.make(c);
    h.add_attribute(name("level"), make_type<s_s_type>(cls("integer")));
    h.add_attribute(name("other"), make_type<s_nctype>(cls("gauge")));
    h.write_header_files();
    ::testing::internal::CaptureStderr();
    globals::i_class().translate_routines(tree);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(globals::i_class().routines.size(), 4u);
    EXPECT_EQ(globals::i_class().classinv.size(), 1u);
    // Every translated feature of the tree is dropped.
    for (const auto &f : tree.features)
        if (f) EXPECT_EQ(dynamic_cast<const s_rout *>(f.get()), nullptr);

    // The invariant's static call of gauge.limit is a dependency of the class.
    std::vector<int32_t> called = globals::dep_mgr().inv_rout_dep->image_of(c);
    EXPECT_NE(std::find(called.begin(), called.end(), sh_fdesc::seed_of(cls("gauge"), name("limit"))),
              called.end());

    globals::i_class().print_c_file(h);
    globals::lstrings().write_files("out");
    write_file("out/H" + std::to_string(cls("gauge")) + ".h", "");
    expect_compiles("out/C" + std::to_string(c) + ".c -I out", true);
}

// The run-time library runs a creation procedure without arguments on every expanded object
// of its class: the dead-code writer must keep it, and what it calls, although no call of the
// program reaches it.
TEST_F(class_translation, a_creation_hook_is_kept_like_an_interface_routine) {
    s_class &tree = define("spot", R"(class SPOT creation make, put feature
        n: INTEGER
        make is do put (1) end
        put (k: INTEGER) is do n := k end
        other is do n := 2 end
        end)");
    int32_t c = cls("spot");
    globals::symtab().start_class(c);
    globals::i_class().make(c);
    globals::i_class().translate_routines(tree);
    const std::set<int32_t> &kept = globals::call_mgr().interface;
    EXPECT_TRUE(kept.count(sh_fdesc::seed_of(c, name("make"))));
    EXPECT_FALSE(kept.count(sh_fdesc::seed_of(c, name("put"))));
    EXPECT_FALSE(kept.count(sh_fdesc::seed_of(c, name("other"))));
}

}  // namespace
