// Small node trees printed into a C file and read back: the database of a fresh
// program gives the name codes, the printer writes into the test's directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "edbase.h"
#include "globals.h"
#include "i_dvar.h"
#include "i_type.h"
#include "messages.h"
#include "printer.h"
#include "runtime_environment.h"
#include "str_mgr.h"
#include "ulc_env.h"

class node_test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool opened = false;
        if (opened) return;
        opened = true;
        std::filesystem::create_directories("prog.p");
        std::filesystem::create_directories("prog.pdb");
        mgrs::edbase().open("prog.p", "prog.pdb");
        globals::messages().make();
    }
    void SetUp() override {
        ulc_env &env = globals::env();
        env.optimize = false;
        env.finish_mode = false;
        env.make_ansi = true;
    }

    // The text that print writes; the printer's state is set first by state.
    static std::string text_of(const std::function<void()> &print,
                               const std::function<void(printer &)> &state = nullptr) {
        printer &p = globals::printer();
        p.open("node.c", ".");
        p.set_name_of_temp("_o");
        if (state) state(p);
        print();
        p.close();
        return file_text("node.c");
    }

    static int32_t name(const std::string &text) { return globals::str_mgr().string_code(text); }
    static int32_t cls(const std::string &text) { return globals::str_mgr().class_code(text); }
    static std::string seed(int32_t c, int32_t f) { return std::to_string(int64_t{f} * 8192 + c); }

    static i_type integer() { return i_type(globals::integer_class_code()); }
    static i_type boolean() { return i_type(globals::boolean_class_code()); }
    static i_type real() { return i_type(globals::real_class_code()); }
    static i_type character() { return i_type(globals::character_class_code()); }
    static i_type string_type() { return i_type(globals::string_class_code()); }

    static ref<i_dvar> current(int32_t c) {
        return std::make_shared<i_dvar>(c, globals::current_code(), i_type(c), i_dvar::current_place);
    }
    // A local or argument of the given place.
    static ref<i_dvar> entity(const char *n, i_type t, int32_t place) {
        return std::make_shared<i_dvar>(t.class_code(), name(n), t, place);
    }
};
