// Class texts parsed into a fresh program's class database, each feature stored with its
// signature as pass 1 records it, and the routines of such a class translated by pass 3's
// translators: the printed code and the reports of each body come back as texts.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "c_links.h"
#include "call_mgr.h"
#include "cg_slist.h"
#include "class_mgr.h"
#include "dep_mgr.h"
#include "err_hdl.h"
#include "flags.h"
#include "globals.h"
#include "i_class.h"
#include "i_clist.h"
#include "nm_names.h"
#include "node_fixture.h"
#include "printer.h"
#include "prs_entries.h"
#include "runtime_environment.h"
#include "s_class.h"
#include "sh_fdesc.h"
#include "sigdb.h"
#include "signatur.h"
#include "str_mgr.h"
#include "symtab.h"
#include "vers_mgr.h"
#include "ulc_env.h"
#include "ulc_exception.h"

// The classes defined so far; no text is ever read through it.
struct defined_classes : c_universe {
    std::set<std::string, std::less<>> names;
    std::optional<std::string> path_of_c_entry(std::string_view n) override {
        if (names.count(n) == 0) return std::nullopt;
        return std::string(n) + ".e";
    }
    std::optional<std::string> alias_of_c_entry(std::string_view, std::string_view n) override {
        return std::string(n);
    }
    bool is_root_c_entry(std::string_view) override { return false; }
};

// A translated routine body: its C text and the reports, one "CODE line" entry each.
struct translation {
    std::string code;
    std::vector<std::string> reports;
};

class translator_test : public node_test {
protected:
    static void SetUpTestSuite() {
        node_test::SetUpTestSuite();
        static bool parsed = false;
        if (parsed) return;
        parsed = true;
        nm_init(globals::str_mgr());
        c_set_universe(universe());
        c_set_err_hdl(globals::err_hdl());
        define_kernel();
    }
    void SetUp() override {
        node_test::SetUp();
        globals::env().check_vape = false;
    }

    // Parses the class text of the class and records it with its features; its parents are the
    // classes given (ANY when none); a feature inherited from them is not seen in it.
    static s_class &define(const std::string &class_name, const std::string &text,
                           std::vector<std::string> parents = {}) {
        int32_t c = cls(class_name);
        universe().names.insert(class_name);
        auto tree = std::make_shared<s_class>();
        c_parse_class(c, *tree, text, c, "");
        trees()[c] = tree;
        class_mgr &classes = globals::class_mgr();
        classes.enter_class(c);
        ref<s_type> type = make_type<s_nctype>(c);
        if (class_name == "integer" || class_name == "boolean" || class_name == "character" ||
            class_name == "real")
            type = make_type<s_s_type>(c);
        classes.set_classtype(c, type);
        classes.set_expanded_status(c, tree->expanded_type);
        classes.set_deferred_status(c, tree->deferred_class);
        classes.set_creation_procs(c, tree->creation_procs);
        // Pass 2 would decide it from the flat form: at most one creation procedure.
        classes.desc(c).expandable = classes.desc(c).creation_procs.size() < 2;
        if (parents.empty() && class_name != "general" && class_name != "any") parents = {"any"};
        ref_list<s_type> parent_types;
        for (const auto &p : parents) {
            classes.add_parent(c, cls(p));
            parent_types.push_back(make_type<s_nctype>(cls(p)));
        }
        classes.set_parent_types(c, parent_types);
        for (const auto &f : tree->features) record_feature(c, *f, c);
        // Every class has the features of GENERAL, as it inherits them.
        int32_t general = cls("general");
        if (c != general)
            for (const auto &f : trees().at(general)->features)
                if (!classes.has_feature(c, f->feature_name->identifier)) record_feature(c, *f, general);
        return *tree;
    }

    // The routine of that name in the class defined last under the name.
    static const s_e_rout *routine_of(const std::string &class_name, const std::string &routine) {
        const s_e_rout *r = nullptr;
        for (const auto &f : trees().at(cls(class_name))->features)
            if (f->feature_name->identifier == name(routine)) r = dynamic_cast<const s_e_rout *>(f.get());
        EXPECT_NE(r, nullptr) << routine;
        return r;
    }

    // Translates the body of the routine of the class as pass 3 does.
    static translation translate(const std::string &class_name, const std::string &routine) {
        int32_t c = cls(class_name);
        const s_e_rout *r = routine_of(class_name, routine);
        translation t;
        ::testing::internal::CaptureStderr();
        try {
            symtab &table = globals::symtab();
            globals::dep_mgr().set_crnt_class(c);
            globals::call_mgr().set_caller(c, name(routine));
            table.start_class(c);
            globals::i_class().make(c);
            table.start_routine(name(routine), r->rescue_clause != nullptr, false);
            table.set_locals(r->locals);
            table.check_locals();
            ref<i_clist> body =
                    r->body ? globals::cg_slist().translate(*r->body) : std::make_shared<i_clist>();
            printer &p = globals::printer();
            p.open("body.c", ".");
            p.set_name_of_temp("_o");
            body->print(3);
            p.close();
            t.code = file_text("body.c");
        } catch (const ulc_exception &) {
            t.code = "<failed>";
        }
        t.reports = reports(::testing::internal::GetCapturedStderr());
        return t;
    }

    // The procedure p of a new class with the locals and the instructions, which start on line 7.
    static translation body(const std::string &locals, const std::string &instructions) {
        std::string c = "client" + std::to_string(++count);
        define(c,
               "class " + c + " feature\nn: INTEGER\np is\nlocal\n" + locals + "\ndo\n" + instructions +
                       "\nend\nend");
        last = c;
        return translate(c, "p");
    }

    // The code of each report: "CODE line", "line" for a report without a code, "warning line".
    static std::vector<std::string> reports(const std::string &text) {
        std::vector<std::string> found;
        std::regex header(R"((Validity error|Error|Warning) in line (\d+)( \(([^)]*)\))? :)");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), header); it != std::sregex_iterator();
             ++it) {
            std::string code = (*it)[1] == "Warning" ? "warning" : (*it)[4].str();
            found.push_back((code.empty() ? "" : code + " ") + (*it)[2].str());
        }
        return found;
    }

    // The routine of the heir redeclares the one of the parent: calls of it are dynamically bound.
    static void redeclare(const std::string &parent, const std::string &heir, const std::string &feature) {
        globals::vers_mgr().add_redefinition(sh_fdesc::seed_of(cls(heir), name(feature)),
                                             sh_fdesc::seed_of(cls(parent), name(feature)));
    }
    static std::string seed(const std::string &c, const std::string &f) {
        return std::to_string(sh_fdesc::seed_of(cls(c), name(f)));
    }

    // Numbers the classes that each test defines; the last one defined.
    static inline int count = 0;
    static inline std::string last;

private:
    static defined_classes &universe() {
        static defined_classes u;
        return u;
    }
    static std::map<int32_t, ref<s_class>> &trees() {
        static std::map<int32_t, ref<s_class>> t;
        return t;
    }

    // The feature of class origin, recorded in class c.
    static void record_feature(int32_t c, const s_feat &f, int32_t origin) {
        flags &fl = globals::flags();
        fl.reset();
        int32_t n = f.feature_name->identifier;
        fl.set_name(n, origin);
        fl.set_line_number(f.line_number);
        fl.set_exported_to(f.exported_to);
        fl.set_obsolete_msg(f.obsolete_msg);
        ref_list<s_entity> args;
        if (auto k = dynamic_cast<const s_const *>(&f)) {
            fl.set_constant();
            fl.set_value(k->value);
        } else if (auto r = dynamic_cast<const s_rout *>(&f)) {
            fl.set_routine();
            args = r->formal_args;
            if (dynamic_cast<const s_d_rout *>(&f)) fl.set_deferred();
            if (dynamic_cast<const s_o_rout *>(&f)) fl.set_once();
            if (dynamic_cast<const s_x_rout *>(&f)) fl.set_external();
        } else {
            fl.set_attribute();
        }
        globals::class_mgr().put_feature(c, fl);
        if (origin != c) return;
        signatur sig;
        sig.make(f.type, args);
        globals::sigdb().put(sig, sh_fdesc::seed_of(c, n));
    }

    // The kernel classes a small class text uses, with the operators of the basic classes.
    static void define_kernel() {
        define("general", "class GENERAL feature void: NONE is do end end");
        define("any", "class ANY end", {"general"});
        define("none", "class NONE end");
        define("boolean", R"(expanded class BOOLEAN feature
            infix "and" (other: BOOLEAN): BOOLEAN is do end
            infix "and then" (other: BOOLEAN): BOOLEAN is do end
            infix "or" (other: BOOLEAN): BOOLEAN is do end
            infix "or else" (other: BOOLEAN): BOOLEAN is do end
            infix "xor" (other: BOOLEAN): BOOLEAN is do end
            infix "implies" (other: BOOLEAN): BOOLEAN is do end
            prefix "not": BOOLEAN is do end
            end)");
        define("integer", R"(expanded class INTEGER feature
            infix "+" (other: INTEGER): INTEGER is do end
            infix "-" (other: INTEGER): INTEGER is do end
            infix "*" (other: INTEGER): INTEGER is do end
            infix "/" (other: INTEGER): INTEGER is do end
            infix "//" (other: INTEGER): INTEGER is do end
            infix "\\" (other: INTEGER): INTEGER is do end
            infix "^" (other: INTEGER): INTEGER is do end
            infix "<" (other: INTEGER): BOOLEAN is do end
            infix ">" (other: INTEGER): BOOLEAN is do end
            infix "<=" (other: INTEGER): BOOLEAN is do end
            infix ">=" (other: INTEGER): BOOLEAN is do end
            prefix "-": INTEGER is do end
            end)");
        define("character", R"(expanded class CHARACTER feature
            infix "<" (other: CHARACTER): BOOLEAN is do end
            code: INTEGER is do end
            end)");
        define("real", R"(expanded class REAL feature
            infix "+" (other: REAL): REAL is do end
            infix "<" (other: REAL): BOOLEAN is do end
            end)");
        define("string", R"(class STRING feature
            count: INTEGER
            to_external: POINTER is do end
            append (s: STRING) is do end
            end)");
    }
};
