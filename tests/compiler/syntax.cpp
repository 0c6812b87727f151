// The syntax-tree store: a parsed tree stored and reloaded in another process is the same tree,
// with its shared nodes still shared; a key without a tree gives Void; a later store replaces.
#include "syntax.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "edbase.h"
#include "globals.h"
#include "parser_fixture.h"
#include "runtime_environment.h"

namespace {

// Turns syntax trees into text, so that a stored tree and its reloaded copy can be compared as
// strings. The printers nest: the one for a class calls the one for features, which in turn prints
// entities, types, assertions and bodies. The first test parses a class, prints and stores it, has
// a child process reload and print it, and compares the two texts through a file. A field left out
// of the text is not compared, so a new node field needs a place in a printer too. The second test
// checks the field order of the record layouts.
std::string codes(const std::vector<int> &v) {
    std::string s = "(";
    for (size_t i = 0; i < v.size(); i++) s += (i ? "," : "") + text_of(v[i]);
    return s + ")";
}

std::string print(const ref_list<s_entity> &list) {
    std::string s = "(";
    for (auto &e : list)
        s += text_of(e->identifier) + ":" + print(e->type.get()) + "@" + std::to_string(e->line_number) + " ";
    return s + ")";
}

// Every stored field of a feature node, in one line.
std::string print(const s_feat &f) {
    std::string s = text_of(f.feature_name->identifier) + (f.feature_name->is_frozen ? " frozen" : "") + "@" +
            std::to_string(f.line_number) + "/" + std::to_string(f.feature_name->line_number) + " to " +
            codes(f.exported_to) + " obs " + text_of(f.obsolete_msg) + " : " + print(f.type.get());
    if (auto c = dynamic_cast<const s_const *>(&f)) return "const " + s + " = " + text_of(c->value);
    if (dynamic_cast<const s_attr *>(&f)) return "attr " + s;
    // Constants and attributes have returned by now. Whatever is left is taken to be a routine and
    // used without a null test, so a new kind of feature needs its own branch above this line.
    auto r = dynamic_cast<const s_rout *>(&f);
    s += " args " + print(r->formal_args) + " require" + (r->require_else ? " else " : " ") +
            print(r->preconditions) + " ensure" + (r->ensure_then ? " then " : " ") +
            print(r->postconditions);
    // A routine that is not an s_e_rout has no locals or body to print, so its text is complete
    // here.
    auto e = dynamic_cast<const s_e_rout *>(&f);
    if (!e) return "deferred " + s;
    s += " locals " + print(e->locals) + " do " + print(e->body.get()) + " rescue " +
            print(e->rescue_clause.get());
    // The leading word puts the dynamic type of the node into the text. A once routine reloaded as
    // a plain one would then differ even if all its fields agreed.
    if (auto x = dynamic_cast<const s_x_rout *>(&f))
        return "external " + s + " lang " + text_of(x->langname) + " alias " + text_of(x->aliasname);
    return (dynamic_cast<const s_o_rout *>(&f) ? "once " : "do ") + s;
}

// Lists are printed in their stored order, so a reload that changes the order of parents, features
// or export items gives a different text.
std::string print(const s_class &c) {
    std::string s = text_of(c.identifier) + (c.deferred_class ? " deferred" : "") +
            (c.expanded_type ? " expanded" : "") + " obs " + text_of(c.obsolete_msg) + "\n";
    for (auto &g : c.formal_generics)
        s += "generic " + text_of(g->identifier) + " -> " + print(g->constraint.get()) + "\n";
    for (auto &p : c.inheritance) {
        s += "inherit " + print(p->classtype.get()) + "@" + std::to_string(p->line_number) + " rename";
        for (auto &r : p->rename_clause)
            s += " " + text_of(r->old_name) + ">" + text_of(r->new_name) + "@" +
                    std::to_string(r->line_number);
        s += " export";
        // An export item for all features prints "all" where the others print their list of names
        // in parentheses.
        for (auto &x : p->export_clause)
            s += " " + codes(x->exported_to) + (x->all_ ? "all" : codes(x->feature_list));
        s += " undefine " + codes(p->undefine_clause) + " redefine " + codes(p->redefine_clause) +
                " select " + codes(p->select_clause) + "\n";
    }
    for (auto &cr : c.creation_procs) s += "creation " + codes(cr->exported_to) + codes(cr->features) + "\n";
    for (auto &t : c.cr_suppliers) s += "creates " + print(t.get()) + "\n";
    for (auto &f : c.features) s += print(*f) + "\n";
    return s + "invariant " + print(c.classinvariant) + "\n";
}

// Covers many constructs in one class, so that many node types pass through the store. The test
// below relies on two details: make is a routine with a body, and its first statement is the
// inspect with "when 1, 2". A closing parenthesis directly followed by a double quote would end
// this raw string.
const char *rich_class = R"(indexing a: "b"
class X [G, H -> LIST [G]]
obsolete "old"
inherit
    LIST [G] rename count as size, item as at export {A, B} size; {NONE} all
        undefine put redefine at select size end
    A
creation {A} make
feature {B, C}
    frozen a, b: INTEGER
    c: BIT 8 is 10101010b
    u, v: INTEGER is unique
    d: STRING is "text"
    make (x, y: G; z: like a) is obsolete "gone" require x /= Void; tag: y = z do
        inspect a when 1, 2 then b := 3 when 4..5 then !LIST [G]! l.make else end
        from a := 1 invariant a > 0 variant 10 - a until a > 9 loop a := a + 1 end
        if a = 1 then b := 2 elseif a = 2 then debug ("k") b := 3 end else check a > 0 end end
        l ?= l
    ensure then b > 0 rescue retry end
    make2: POINTER is once Result := $make end
    e (p: POINTER): REAL is deferred end
    infix "+" (o: like Current): like Current is external "C" alias "plus" end
    prefix "-": X [G, H] is do Result := << 1, 2 >> end
invariant
    positive: a >= 0
end
)";

TEST(syntax, a_stored_tree_comes_back_whole_in_another_process) {
    unlink("trees.db");
    mgrs::edbase().syntax_path = "trees.db";
    parse_env env;
    ASSERT_TRUE(env.parse(rich_class))
            << env.error()->k1 << " " << env.error()->name << " " << env.error()->line;
    std::string printed = print(env.cls);
    syntax &db = globals::syntax();
    EXPECT_FALSE(db.retrieve(7));
    db.store(env.cls, 7);
    // The parent closes the database before the fork, so the child opens the file itself and does
    // not work on an inherited open one.
    db.close();
    // Emptied first, so that a child that dies early leaves "" and the comparison in the parent
    // fails.
    write_file("printed", "");
    pid_t pid = fork();
    if (pid == 0) {
        db.open();
        auto tree = db.retrieve(7);
        // A shared "then" part stays one node; so do the nodes of Current.
        s_e_rout *make = nullptr;
        for (auto &f : tree->features)
            if (text_of(f->feature_name->identifier) == "make") make = dynamic_cast<s_e_rout *>(f.get());
        auto multi = dynamic_cast<s_multi *>(make->body->statements[0].get());
        // This compares node identity. The printed text cannot show sharing, because two equal
        // copies of the "then" part print alike.
        bool shared = multi && multi->cases[0]->code == multi->cases[1]->code;
        write_file("printed", print(*tree) + (shared ? "" : "not shared"));
        db.close();
        // Leaves the child at once, without going on in the test runner or running the exit
        // handlers copied from the parent.
        _exit(0);
    }
    int status;
    waitpid(pid, &status, 0);
    // A failed expectation in the child would not reach the parent's test result, so the child
    // reports through this file.
    EXPECT_EQ(file_text("printed"), printed);
    // The parser makes two cases, 1..1 and 2..2, out of "when 1, 2". Without that the sharing
    // check in the child would have nothing to compare.
    EXPECT_NE(printed.find("when 1..1 {b := 3} when 2..2 {b := 3}"), std::string::npos) << printed;

    db.open();
    // The tree stored first under key 7 carries the message "old", so reading 0 back proves that
    // the second store replaced it.
    env.cls.obsolete_msg = 0;
    db.store(env.cls, 7);
    EXPECT_EQ(db.retrieve(7)->obsolete_msg, 0);
    db.close();
}

// Each record writes its fields in the alphabetical order of their names.
TEST(syntax, record_layouts_are_in_alphabetical_order) {
    for (auto &[name, info] : persistent_classes()) {
        if (!name.starts_with("s_") && !name.starts_with("sh_") && name != "short_if" && name != "signatur")
            continue;
        std::vector<std::string> fields;
        std::istringstream in(info.layout);
        for (std::string f; in >> f;) fields.push_back(f);
        // The strings are compared by character code, so in ASCII an underscore sorts before the
        // small letters. An empty layout passes.
        EXPECT_TRUE(std::is_sorted(fields.begin(), fields.end())) << name << ": " << info.layout;
    }
}

}  // namespace
