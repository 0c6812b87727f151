// The prototype manager: per-class prototypes kept across runs and removed when a class is
// translated again, and the exact "eansi.h", which compiles in both of its forms and keeps its
// date when a run changes nothing.
#include "pro_mgr.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "gcc_check.h"
#include "runtime_environment.h"

namespace {

const char *path = "edb12_14.db";

const char *ansi_a = "extern  INTEGER       E8195 (RTF *, OBJREF, INTEGER);";
const char *kr_a = "extern  INTEGER       E8195 ();";
const char *ansi_b = "extern  void          E16387 (RTF *, OBJREF);";
const char *kr_b = "extern  void          E16387 ();";
const char *ansi_shared = "extern  OBJREF        E8196 (RTF *, OBJREF, CHARACTER);";
const char *kr_shared = "extern  OBJREF        E8196 ();";

long mtime_ns(const char *file) {
    struct stat st {};
    stat(file, &st);
    return st.st_mtim.tv_sec * 1000000000L + st.st_mtim.tv_nsec;
}

TEST(pro_mgr, exact_header_kept_across_runs_and_unchanged_when_nothing_changes) {
    unlink(path);
    {
        pro_mgr m;
        m.make(path);
        m.add_prototype(3, ansi_a, kr_a);
        m.add_prototype(3, ansi_shared, kr_shared);
        m.add_prototype(4, ansi_b, kr_b);
        m.add_prototype(4, ansi_shared, kr_shared);  // the same text in two classes: one line
        m.add_prototype(4, ansi_b, kr_b);
        EXPECT_TRUE(m.changed());
        m.save(path);
    }
    const std::string expected = std::string("#ifdef EANSI\n\n") + ansi_a + "\n" + ansi_shared + "\n" +
            ansi_b + "\n\n#else\n\n" + kr_a + "\n" + kr_shared + "\n" + kr_b + "\n#endif\n";
    EXPECT_EQ(file_text("eansi.h"), expected);
    write_file("uses_eansi.c", "#include \"eiffel.h\"\n#include \"eansi.h\"\n");
    expect_compiles("uses_eansi.c");

    // A run that translates no class writes the same header again: it keeps its date.
    long date = mtime_ns("eansi.h");
    usleep(20000);
    {
        pro_mgr m;
        m.make(path);
        EXPECT_FALSE(m.changed());
        m.save(path);
    }
    EXPECT_EQ(mtime_ns("eansi.h"), date);

    // Class 3 translated again with one prototype fewer; the shared text stays through class 4.
    {
        pro_mgr m;
        m.make(path);
        m.remove_class(3);
        m.add_prototype(3, ansi_shared, kr_shared);
        EXPECT_TRUE(m.changed());
        m.save(path);
    }
    EXPECT_EQ(file_text("eansi.h"),
              std::string("#ifdef EANSI\n\n") + ansi_shared + "\n" + ansi_b + "\n\n#else\n\n" + kr_shared +
                      "\n" + kr_b + "\n#endif\n");
    {
        pro_mgr m;
        m.make(path);
        m.remove_class(3);
        m.remove_class(4);
        m.save(path);
    }
    EXPECT_EQ(file_text("eansi.h"), "#ifdef EANSI\n\n\n#else\n\n#endif\n");
}

// The parameter lists of the routines a class file defines: kept across runs for the selector
// files of classes not translated again, gone with their class, and out of "eansi.h".
TEST(pro_mgr, parameter_lists_are_kept_per_class_across_runs) {
    unlink(path);
    {
        pro_mgr m;
        m.make(path);
        m.add_parameters(8195, "RTF *, OBJREF, INTEGER");
        m.add_parameters(16387, "RTF *, OBJREF");
        m.add_parameters(8196, "RTF *, OBJREF, CHARACTER");
        EXPECT_TRUE(m.changed());
        EXPECT_TRUE(m.parameters_changed(3));
        m.save(path);
    }
    EXPECT_EQ(file_text("eansi.h"), "#ifdef EANSI\n\n\n#else\n\n#endif\n");
    pro_mgr m;
    m.make(path);
    EXPECT_EQ(m.parameters_of(8195), "RTF *, OBJREF, INTEGER");
    EXPECT_EQ(m.parameters_of(8196), "RTF *, OBJREF, CHARACTER");
    EXPECT_EQ(m.parameters_of(16387), "RTF *, OBJREF");
    EXPECT_EQ(m.parameters_of(8197), std::nullopt);
    // Class 3 translated again: the same lists change nothing, another list does.
    m.remove_class(3);
    EXPECT_EQ(m.parameters_of(8195), std::nullopt);
    EXPECT_TRUE(m.parameters_changed(3));
    m.add_parameters(8195, "RTF *, OBJREF, INTEGER");
    m.add_parameters(16387, "RTF *, OBJREF");
    EXPECT_FALSE(m.parameters_changed(3));
    EXPECT_FALSE(m.changed());
    m.add_parameters(16387, "RTF *, OBJREF, REAL");
    EXPECT_TRUE(m.parameters_changed(3));
    EXPECT_FALSE(m.parameters_changed(4));
    EXPECT_TRUE(m.changed());
}

}  // namespace
