// The class C files and headers of a small system: their exact texts in the debug
// and the optimised form (tests/compiler/golden/emitter/, readable as the record of
// what the back end prints), their compilation in every form, and a run of the
// classes linked by hand with the run-time library.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "emitter_fixture.h"
#include "gcc_check.h"

namespace {

// Prints the C files and headers of the classes coord, counter, shape and special into out/, then
// compares them with golden texts, compiles them and runs them. The fixtures build on each other:
// class_emitter adds the golden comparison, and classes_at_work also writes a start-up, main.c,
// and links it with the class files and the run-time library into prog. run starts prog with a
// mode word, which the start-up's drive function turns into one of three scenarios. Settings such
// as optimize must be made before print_system, since they act while the text is printed.
const std::string golden_dir = std::string(TEST_SOURCE_DIR) + "/tests/compiler/golden/emitter/";

// Compares with the golden file; with ULC_UPDATE_GOLDEN set, writes it instead.
void expect_golden(const std::string &text, const std::string &golden) {
    // Being set is enough, even to an empty value. Such a run writes the texts and compares
    // nothing, so it accepts whatever the back end prints.
    if (std::getenv("ULC_UPDATE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(std::filesystem::path(golden_dir + golden).parent_path());
        write_file(golden_dir + golden, text);
        return;
    }
    EXPECT_EQ(text, file_text(golden_dir + golden)) << golden;
}

class class_emitter : public emitter_test {
protected:
    // Prints first, then pairs files by two naming schemes: generated files carry the class code,
    // golden files the class name. The counter's out/C<code>.c is thus compared with
    // debug/counter.c or optimised/counter.c.
    void expect_system_golden(const std::string &form) {
        print_system();
        for (int32_t c : {coord, counter, shape, special}) {
            std::string n = std::to_string(c), base = form + "/" + globals::str_mgr().string_of(c).value();
            expect_golden(file_text("out/C" + n + ".c"), base + ".c");
            expect_golden(file_text("out/H" + n + ".h"), base + ".h");
        }
    }
};

TEST_F(class_emitter, debug_form_is_the_golden_text) { expect_system_golden("debug"); }

TEST_F(class_emitter, optimised_form_is_the_golden_text) {
    globals::env().optimize = true;
    expect_system_golden("optimised");
}

// The optimised form includes "edcr.h", which the system files make; empty, every routine
// keeps its body; defining a seed's EDCR removes it.
TEST_F(class_emitter, every_file_compiles_in_every_form) {
    write_file("out/edcr.h", "");
    for (bool optimize : {false, true})
        for (bool ansi : {true, false}) {
            // Both settings are assigned in each of the four rounds, and the system is printed
            // again after that, so a round does not inherit the form of the one before.
            globals::env().optimize = optimize;
            globals::env().make_ansi = ansi;
            for (const std::string &file : print_system()) {
                SCOPED_TRACE(file + (optimize ? " optimised" : " debug") + (ansi ? " ANSI" : " K&R"));
                expect_compiles(file + " -I out", true);
            }
        }
}

TEST_F(class_emitter, a_routine_removed_as_unreachable_raises_when_called) {
    globals::env().optimize = true;
    print_system();
    // A routine's seed is its name code times 8192 plus the class code; name code 3 in class 70
    // would give 24576 + 70 = 24646.
    std::string seed = std::to_string(name("increment") * 8192 + counter);
    std::string text = file_text("out/C" + std::to_string(counter) + ".c");
    EXPECT_NE(text.find("#ifndef EDCR" + seed + "\n"), std::string::npos);
    EXPECT_NE(text.find("#else\n    RTC4_raise ((CHARACTER *) \"counter.increment\", (CHARACTER *) \"\", "
                        "REMOVED_ROUTINE, VOIDREF);\n#endif\n}"),
              std::string::npos);
    // Defining the macro makes the compiler drop the body and take the #else branch, so this
    // compilation covers the raise, which the empty edcr.h of the test above leaves out.
    write_file("out/edcr.h", "#define EDCR" + seed + "\n");
    expect_compiles("out/C" + std::to_string(counter) + ".c -I out", true);
}

TEST_F(class_emitter, unchanged_text_leaves_the_files_untouched) {
    print_system();
    std::string c_file = "out/C" + std::to_string(counter) + ".c",
                h_file = "out/H" + std::to_string(counter) + ".h";
    struct stat before_c, before_h, after_c, after_h;
    stat(c_file.c_str(), &before_c);
    stat(h_file.c_str(), &before_h);
    // The same class is built a second time into a fresh h_code. Both print calls compare with
    // what is on disk and answer false when they had nothing to write.
    h_code h;
    build_counter(h);
    EXPECT_FALSE(h.write_header_files());
    EXPECT_FALSE(globals::i_class().print_c_file(h));
    stat(c_file.c_str(), &after_c);
    stat(h_file.c_str(), &after_h);
    // A changed inode would show a file replaced by a new one, a changed time a file rewritten in
    // place; an untouched file keeps both.
    EXPECT_EQ(before_c.st_ino, after_c.st_ino);
    EXPECT_EQ(before_h.st_ino, after_h.st_ino);
    EXPECT_EQ(before_c.st_mtim.tv_nsec, after_c.st_mtim.tv_nsec);
}

TEST_F(class_emitter, a_header_class_gets_two_identical_headers) {
    // The status is set before printing, since it is what makes the printer add counter.h, named
    // after the class, to the header named after its code.
    globals::class_mgr().set_hfile_status(counter, true);
    print_system();
    EXPECT_EQ(file_text("out/counter.h"), file_text("out/H" + std::to_string(counter) + ".h"));
}

// ====== The classes at work, linked with a hand-written start-up ======

// The start-up of emain.c with a hand-written class "any"; the root object is a counter,
// driven through the wrappers of its interface routines as C code calls them.
std::string start_up(int32_t any, int32_t collect_seed, int32_t coord, int32_t counter, int32_t shape,
                     int32_t special) {
    std::string n = std::to_string(counter);
    // Codes and the seed are spliced between raw strings because the generated names end in them.
    // In drive, "objects" chains 1000 counters through Enext from _o [0], a slot of the linked
    // frame, drops one more counter per round and collects every 100 rounds; "retry" calls
    // attempt; any other word switches on the flag behind f7 [0] and passes -1 to increment. The
    // ST calls must precede RTMM_run and the first RTMM_create of a counter.
    return R"(#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "eiffel.h"
#include "H)" +
            n + R"(.h"
#include "H)" +
            std::to_string(coord) + R"(.h"

extern BOOLEAN RTMM_collect (void);
extern void ST)" +
            std::to_string(coord) + R"( (INTEGER), ST)" + n + R"( (INTEGER), ST)" + std::to_string(shape) +
            R"( (INTEGER), ST)" + std::to_string(special) + R"( (INTEGER);
extern ECDESC ECD_counter;
extern void counter_make (OBJREF), counter_increment (OBJREF, INTEGER);
extern INTEGER counter_value (OBJREF), counter_attempt (OBJREF), counter_fresh_value (OBJREF);

typedef struct { char _E_NO_ATTR; } ECA_any;
ECDESC ECD_any, EECD_any;
void EIany (OBJREF a, char *r) { (void) a; (void) r; }

static void STany (INTEGER d) {
    ECDESC *cd = &ECD_any, *ecd = &EECD_any;
    memset (cd, 0, sizeof *cd);
    cd->f1 = )" +
            std::to_string(any) +
            R"(;
    cd->f2 = d;
    cd->f3 = sizeof (ECA_any);
    cd->f12 = "any";
    cd->f14 = RT_null;
    cd->f20 = " ";
    cd->f9 = &EECD_any;
    OS_memcpy ((CHARACTER *) ecd, (CHARACTER *) cd, (INTEGER) sizeof (ECDESC));
    ecd->f6 = true;
    RTMM_notify (cd, ecd);
}

/* The external routine: raises while n < 3. */
static int calls = 0;
void flaky_c (INTEGER n) {
    calls++;
    if (n < 3) RTC4_raise ((CHARACTER *) "flaky_c", (CHARACTER *) "not yet", 20000, VOIDREF);
}

/* any.collect: collects, then fills the freed memory with counters of count 999. */
void E)" + std::to_string(collect_seed) +
            R"( (RTF *_cf, OBJREF _a0) {
    (void) _cf;
    (void) _a0;
    RTMM_collect ();
    for (int i = 0; i < 5000; i++) EA)" +
            n + R"((RTMM_create (&ECD_counter))->Ecount = 999;
}

static void drive (RTF *_cf, OBJREF root, const char *mode) {
    OBJREF _o [2];
    RTF    _mf;
    long   sum = 0, made = 0, sevens = 0;

    _o [0] = _o [1] = VOIDREF;
    RTF_sl (2, _o, _cf);
    if (strcmp (mode, "objects") == 0) {
        for (int i = 1; i <= 1000; i++) {
            _o [1] = RTMM_create (&ECD_counter);
            counter_make (_o [1]);
            counter_increment (_o [1], i);
            EA)" +
            n + R"((_o [1])->Enext = _o [0];
            _o [0] = _o [1];
            RTMM_create (&ECD_counter);
            if (i % 100 == 0) RTMM_collect ();
        }
        RTMM_collect ();
        for (OBJREF x = _o [0]; x != VOIDREF; x = EA)" +
            n + R"((x)->Enext) {
            sum += counter_value (x);
            made++;
            if (EA)" +
            std::to_string(coord) + R"((EA)" + n + R"((x)->Eorigin)->Ex == 7) sevens++;
        }
        printf ("%ld counters, sum %ld, %ld origins made by their creation hook\n", made, sum, sevens);
        printf ("fresh value %d\n", (int) counter_fresh_value (root));
    } else if (strcmp (mode, "retry") == 0) {
        int result = (int) counter_attempt (root);
        printf ("attempt %d after %d calls\n", result, calls);
    } else {
        *(ECD_counter.f7 [0]) = true;
        counter_increment (root, -1);
        printf ("not reached\n");
    }
    RTF_return;
}

int main (int argc, char **argv) {
    RT_jmp_buf *_env;
    OBJREF      _a0;
    RTF         _mf;

    RT_start (argc, argv);
    _env = RTC4_push ();
    _a0 = VOIDREF;
    RTF_sl (1, &_a0, (&_mf));
    if (setjmp (_env)) goto fail;
    STany (0);
    ST)" + std::to_string(coord) +
            R"( (0);
    ST)" + n +
            R"( (1);
    ST)" + std::to_string(shape) +
            R"( (0);
    ST)" + std::to_string(special) +
            R"( (0);
    RTMM_run ();
    _a0 = RTMM_create (&ECD_counter);
    RTMM_set_root (&_mf);
    counter_make (_a0);
    drive (&_mf, _a0, argc > 1 ? argv [1] : "");
    RT_end ((INTEGER) 0);
    return (int) RT_exit_code;
fail:
    RT_end ((INTEGER) -1);
    return -1;
}
)";
}

// The status is the exit code, or -1 when the program was ended by a signal; out holds standard
// output and standard error together.
struct run_result {
    int status;
    std::string out;
};

run_result run(const std::string &mode) {
    // An error report left by an earlier run would otherwise be taken for one of this run.
    std::remove("eiffel.err");
    // A sanitized run-time library reports the blocks a program leaves at its end.
    int status = std::system(("ASAN_OPTIONS=detect_leaks=0 ./prog " + mode + " > prog.out 2>&1").c_str());
    // An exit status keeps its low 8 bits, so the -1 that the start-up's main returns after a
    // failure arrives as 255.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, file_text("prog.out")};
}

class classes_at_work : public class_emitter {
protected:
    void SetUp() override {
        class_emitter::SetUp();
        print_system();
        // The class files and main.c must both exist before gcc runs. The class any has no printed
        // file here: the start-up supplies its descriptor and its collect routine, whose seed is
        // built from any's code.
        write_file("main.c",
                   start_up(globals::any_class_code(), name("collect") * 8192 + globals::any_class_code(),
                            coord, counter, shape, special));
        std::string sources;
        for (int32_t c : {coord, counter, shape, special}) sources += " out/C" + std::to_string(c) + ".c";
        // An empty answer from run_gcc means success. The library stands after the files that need
        // it and -lm after the library, as a linker searches archives in order. A failed assertion
        // here keeps the test body from running.
        ASSERT_EQ(run_gcc(std::string(generated_c_options) + " -O1 -I out -I " KESTAVIN_DIR "run3" + sources +
                                  " main.c " KESTAVIN_DIR "run3/librun3.a -lm " RUN3_LINK_OPTIONS " -o prog",
                          true),
                  "");
    }
};

// The increments 1 to 1000 add up to 1000 * 1001 / 2 = 500500. The start-up's any.collect fills
// freed memory with counters of 999, so a result read from a freed counter would show as 999.
TEST_F(classes_at_work, objects_made_through_their_descriptors_survive_collections) {
    run_result r = run("objects");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "1000 counters, sum 500500, 1000 origins made by their creation hook\nfresh value 5\n");
}

// flaky_c raises for an argument below 3 and counts its calls, so two failed attempts and one that
// succeeds give 3 for both numbers.
TEST_F(classes_at_work, retry_runs_the_body_again) {
    run_result r = run("retry");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "attempt 3 after 3 calls\n");
}

// The word matches neither name that drive compares, so its last branch runs. "not reached" is
// printed right after the call, and its absence shows that the call did not return.
TEST_F(classes_at_work, a_violated_precondition_is_reported_and_ends_the_program) {
    run_result r = run("precondition");
    EXPECT_EQ(r.status, 255) << r.out;
    EXPECT_EQ(r.out.find("not reached"), std::string::npos);
    EXPECT_EQ(file_text("eiffel.err"),
              "Routine     : counter.increment\nText        : positive\nObject type : counter\n"
              "Explanation : precondition violation\n\n"
              "------------ Optimized version - No History available --------------\n");
}

}  // namespace
