// The class database: descriptors with their features, creation clauses and relations stored
// and reloaded, interning, the reasons of change events, the depth order and its reports.
#include "class_mgr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "comp_mgr.h"
#include "dep_mgr.h"
#include "edbase.h"
#include "flags.h"
#include "globals.h"
#include "messages.h"
#include "mgrs.h"
#include "runtime_environment.h"
#include "s_class.h"
#include "str_mgr.h"
#include "ulc_exception.h"

namespace {

// Checks the class database through its calls: what it stores and reloads, which equal values
// become one object, which reasons a change gives to which classes, and in what order classes are
// handed out. The tests work on the managers behind mgrs::, and cls and str turn names into the
// codes these take. Reload tests store "classes.db" and read it in a child process whose exit
// status tells which check failed. Event tests clear the reasons just before a change and compare
// the bits after it; reason r is bit r - 1, so 2 | 4 means reasons 2 and 3.
int32_t cls(const std::string &name) { return mgrs::str_mgr().class_code(name); }
int32_t str(const std::string &text) { return mgrs::str_mgr().string_code(text); }
// An unknown code prints as "?" instead of throwing, so that a failing comparison can still show
// its text.
std::string text(int32_t code) { return mgrs::str_mgr().string_of(code).value_or("?"); }

std::string names(const std::vector<int32_t> &codes) {
    std::string s = "[";
    for (int32_t c : codes) {
        // The opening bracket is one character, so a longer string means that a name is already
        // there and a space is due: two names give "[any shape]".
        if (s.size() > 1) s += ' ';
        s += text(c);
    }
    return s + "]";
}

std::string printed(const explist *e) { return e ? names(e->classes) : "void"; }

std::string printed(const s_type *t) {
    return t ? std::string(t->class_name()) + " " + text(t->identifier) : "void";
}

// The flags come first and the export list last; expectations such as "feature radius 4 " rest on
// this order. The list is printed by content, so shared and merely equal lists look alike.
std::string printed(const fdesc &f) {
    std::ostringstream s;
    s << f.flags << " " << f.origin_and_seed << " " << f.last_redefinition << " " << f.signature << " "
      << f.value << " " << f.obsolete_msg << " " << printed(f.export_list.get());
    return s.str();
}

// Everything a descriptor keeps, one field after the other.
std::string printed(const cl_desc &d) {
    // A reloaded descriptor may still hold its features undecoded. Without this call its feature
    // lines could be missing and two equal databases would print differently.
    d.need_body();
    std::ostringstream s;
    s << text(d.name) << " base " << text(d.base_class) << " depth " << d.depth << " attrs " << d.attr_count
      << " mark " << d.mark << (d.used ? " used" : "") << (d.changed ? " changed" : "")
      << (d.has_flat ? " flat" : "") << (d.expandable ? " expandable" : "")
      << (d.expanded_status ? " expanded" : "") << (d.deferred_status ? " deferred" : "")
      << (d.interface_status ? " interface" : "") << (d.hfile_status ? " hfile" : "")
      << (d.is_invariant ? " invariant" : "") << " obsolete " << d.obsolete_msg << " path " << d.path
      << " time " << d.source_time << " size " << d.source_size << "\n parents " << names(d.parents)
      << " heirs " << names(d.heirs) << " effective " << names(d.effective_heirs) << " suppliers "
      << names(d.suppliers) << " clients " << names(d.clients) << " cr " << names(d.cr_suppliers) << "/"
      << names(d.cr_clients) << " own " << names(d.own_routines) << "\n type " << printed(d.classtype.get())
      << " parents";
    for (const auto &t : d.parent_types) s << " " << printed(t.get());
    s << "\n";
    for (const auto &[n, e] : d.creation_procs)
        s << " creation " << text(n) << " " << printed(e.get()) << "\n";
    for (const auto &[n, f] : d.feat_list) s << " feature " << text(n) << " " << printed(*f) << "\n";
    for (const auto &[n, f] : d.const_list->features)
        s << " constant " << text(n) << " " << printed(*f) << "\n";
    return s.str();
}

ref<s_crlist> clause(std::vector<int> clients, std::vector<int> features) {
    auto c = std::make_shared<s_crlist>();
    c->exported_to = std::move(clients);
    c->features = std::move(features);
    return c;
}

// A feature as pass 1 hands it over.
::flags &feature(int32_t in, const std::string &name) {
    ::flags &f = globals::flags();
    // There is one flags object for the whole run, and each call wipes it. A feature must
    // therefore be handed to put_feature before the next one is begun; an earlier reference then
    // names the new feature.
    f.reset();
    f.set_name(str(name), in);
    return f;
}

// In a new process: the stored database prints as the one stored, and equal interned values are
// one object in the descriptors and in the interning sets alike, also across classes whose features
// were decoded one by one. The answer is the exit status.
int check_reloaded(const std::vector<int32_t> &all, const std::string &before, int32_t circle,
                   int32_t shape) {
    // The descriptors decode their features through the run's class database.
    class_mgr &reloaded = mgrs::class_mgr();
    reloaded.make("classes.db");
    std::string after;
    for (int32_t c : all) after += printed(*reloaded.known(c));
    if (after != before) {
        fprintf(stderr, "%s\n----\n%s", before.c_str(), after.c_str());
        return 1;
    }
    const cl_desc &c = *reloaded.known(circle);
    const cl_desc &s = *reloaded.known(shape);
    // From here on pointers are compared, not contents: the printed texts above are already equal,
    // and these checks show that reloading did not split shared values into copies.
    if (c.const_list != s.const_list) return 2;
    // The entries are make for shape, make for any and make_unit for any, so positions 1 and 2
    // must share the list that holds any.
    if (c.creation_procs[1].second != c.creation_procs[2].second) return 3;
    // The feature sides was stored without an export list of its own, which means any, the same
    // list as that of the creation clause.
    if (c.creation_procs[1].second != s.feat_list.at(str("sides"))->export_list) return 4;
    if (reloaded.intern_explist({}) != c.creation_procs[1].second) return 5;
    // A copy has equal fields at another address; interning must answer with the object that the
    // descriptor already holds.
    auto copy = std::make_shared<fdesc>(*c.feat_list.at(str("area")));
    if (reloaded.intern_fdesc(copy) != c.feat_list.at(str("area"))) return 6;
    if (!c.parent_types[0]->same(s.classtype.get())) return 7;
    return 0;
}

class class_db : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char *f :
             {"names.db", "reasons.db", "classes.db", "deps.db", "calls.db", "pages1.db", "pages2.db"})
            unlink(f);
        // The files are deleted and the paths set before this function first asks for the class
        // database.
        edbase &paths = mgrs::edbase();
        paths.str_path = "names.db";
        paths.comp_path = "reasons.db";
        paths.class_path = "classes.db";
        paths.dep_path = "deps.db";
        paths.call_path = "calls.db";
        paths.page_path1 = "pages1.db";
        paths.page_path2 = "pages2.db";
        globals::messages().make();
        db().clear_used_all();
    }
    static class_mgr &db() { return mgrs::class_mgr(); }
    static comp_mgr &reasons() { return mgrs::comp_mgr(); }
    // Class c inherits from each of the parents.
    static int32_t derive(const std::string &c, std::initializer_list<const char *> parents) {
        int32_t code = cls(c);
        db().enter_class(code);
        for (const char *p : parents) db().add_parent(code, cls(p));
        return code;
    }
    // The classes in the order the depth order gives them out.
    static std::vector<int32_t> sorted() {
        std::vector<int32_t> order;
        // q is an object of its own, so emptying it does not disturb the order kept by the
        // database.
        for (key_priority_queue q = db().sorted_classes(); !q.empty(); q.remove()) order.push_back(q.item());
        return order;
    }
};

TEST_F(class_db, descriptors_reloaded_in_a_new_process_print_alike_and_stay_shared) {
    int32_t shape = derive("shape", {"any"}), circle = derive("circle", {"shape"});
    derive("any", {"general"});
    db().add_cr_supplier(circle, cls("string"));
    // make appears in both clauses and is kept twice, once per export list, as the expected
    // creation lines below show.
    db().set_creation_procs(
            circle, {clause({cls("any")}, {str("make"), str("make_unit")}), clause({shape}, {str("make")})});
    db().set_deferred_status(shape, true);
    db().set_expanded_status(circle, false);
    db().set_interface_status(circle, true);
    db().set_obsolete_msg(shape, str("use figure"));
    auto shape_type = make_type<s_nctype>(shape);
    db().set_classtype(shape, shape_type);
    db().set_classtype(circle, make_type<s_nctype>(circle));
    db().set_parent_types(circle, {shape_type});
    // The file must exist before set_path, which records its time and size; both are part of the
    // printed descriptor.
    write_file("circle.e", "class CIRCLE end\n");
    db().set_path(circle, str("circle.e"));
    ::flags &radius = feature(circle, "radius");
    radius.set_attribute();
    radius.set_exported_to({shape, cls("any")});
    db().put_feature(circle, radius);
    ::flags &area = feature(circle, "area");
    area.set_routine();
    area.set_simple_require();
    area.set_obsolete_msg(str("use surface"));
    db().put_feature(circle, area);
    ::flags &sides = feature(shape, "sides");
    sides.set_routine();
    sides.set_deferred();
    sides.set_anchored_signature();
    db().put_feature(shape, sides);
    // Sorting comes before printing and storing because it computes the depths and effective heirs
    // that the descriptors carry.
    db().top_sort();

    std::vector<int32_t> all = {cls("general"), cls("any"), shape, circle, cls("string")};
    std::string before;
    for (int32_t c : all) before += printed(*db().known(c));
    // Depth counts the longest way down to a descendant: circle has no heirs and gets 0, its
    // parent shape 1, any 2 and general 3.
    EXPECT_NE(before.find("circle base circle depth 0"), std::string::npos);
    EXPECT_NE(before.find("creation make [shape]\n creation make [any]\n creation make_unit [any]"),
              std::string::npos)
            << before;
    EXPECT_NE(before.find("feature radius 4 "), std::string::npos);
    EXPECT_NE(before.find("type s_nctype circle parents s_nctype shape\n"), std::string::npos) << before;
    db().store("classes.db");

    // _exit ends the child without exit handlers or static destructors, so it leaves with the
    // answer of the check and does no other work on the files.
    EXPECT_EXIT(_exit(check_reloaded(all, before, circle, shape)), ::testing::ExitedWithCode(0), "");
}

// Binary mode and the raw stream iterator keep each byte, white space included, so that two stores
// can be compared exactly.
std::string file_bytes(const char *path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The answers of the version queries about the features, one line each.
std::string fact_answers(int32_t c, std::initializer_list<const char *> features) {
    std::ostringstream s;
    for (const char *name : features) {
        int32_t n = str(name);
        // The columns after the name are flags, implementation seed, original routine, present and
        // constant. An attribute such as corners gives "4 0 0 1 0": it has no routine body, hence
        // no implementation seed.
        s << name << " " << mgrs::class_mgr().flags_of(c, n) << " " << mgrs::class_mgr().implementation_seed(c, n) << " "
          << mgrs::class_mgr().is_original_routine(n * 8192 + c) << " " << mgrs::class_mgr().has_feature(c, n)
          << " " << mgrs::class_mgr().is_constant_feature(c, n) << "\n";
    }
    return s.str();
}

// In a new process: a reload decodes a class's features only when a query needs more than the
// stored facts, a store that follows leaves the file as it was, and a changed class is stored
// and read back with facts that answer as its features do. The answer is the exit status.
int check_features_on_demand(int32_t shape, const std::string &stored) {
    // The answers number the stages: 1 features not pending after a reload, 2 and 4 a store that
    // altered the file, 3 decoding at the wrong moment, 5 facts that needed decoding, 6 and 7
    // wrong facts.
    class_mgr &reloaded = mgrs::class_mgr();
    reloaded.make("classes.db");
    if (!reloaded.known(shape)->body_pending) return 1;
    // Stored while the features are still undecoded, so the old bytes have to be carried over as
    // they are.
    reloaded.store("classes.db");
    if (file_bytes("classes.db") != stored) return 2;
    reloaded.make("classes.db");
    // Whether a feature exists is answered from the stored facts and must leave the body pending;
    // fdesc_of on the next line needs the feature itself and must decode it.
    if (!reloaded.has_feature(shape, str("sides")) || !reloaded.known(shape)->body_pending) return 3;
    if (!reloaded.fdesc_of(shape, str("sides")) || reloaded.known(shape)->body_pending) return 3;
    // This time the features are decoded but unchanged, and the file must again come out byte for
    // byte the same.
    reloaded.store("classes.db");
    if (file_bytes("classes.db") != stored) return 4;
    reloaded.make("classes.db");
    ::flags &corners = feature(shape, "corners");
    corners.set_attribute();
    // The first real change: the class has to be written anew, with facts that include corners,
    // which the second reload below then reads.
    reloaded.put_feature(shape, corners);
    reloaded.store("classes.db");
    reloaded.make("classes.db");
    auto features = {"corners", "sides", "scale", "unit", "missing"};
    std::string from_facts = fact_answers(shape, features);
    // A body that is still pending proves that the five answers came from the facts. It is then
    // decoded on purpose, and the same questions are put to the features themselves.
    if (!reloaded.known(shape)->body_pending) return 5;
    reloaded.known(shape)->need_body();
    if (fact_answers(shape, features) != from_facts) {
        fprintf(stderr, "%s----\n%s", from_facts.c_str(), fact_answers(shape, features).c_str());
        return 6;
    }
    // A fixed expected line catches the case in which facts and features agree with each other but
    // are both wrong.
    if (from_facts.find("corners 4 0 0 1 0\n") == std::string::npos) return 7;
    return 0;
}

TEST_F(class_db, features_are_decoded_when_used_and_stored_only_when_changed) {
    int32_t shape = derive("shape", {"any"});
    derive("any", {"general"});
    ::flags &sides = feature(shape, "sides");
    sides.set_routine();
    db().put_feature(shape, sides);
    ::flags &scale = feature(shape, "scale");
    scale.set_routine();
    scale.set_deferred();
    db().put_feature(shape, scale);
    ::flags &unit = feature(shape, "unit");
    unit.set_constant();
    db().put_feature(shape, unit);
    db().top_sort();
    db().store("classes.db");
    // The file is read in the child before the check starts, so the bytes passed are those from
    // before its first store.
    EXPECT_EXIT(_exit(check_features_on_demand(shape, file_bytes("classes.db"))), ::testing::ExitedWithCode(0),
                "");
}

TEST_F(class_db, feature_order_counts_every_field_and_the_obsolete_message) {
    int32_t c = derive("account", {"any"});
    ::flags &f = feature(c, "balance");
    f.set_attribute();
    f.set_obsolete_msg(str("use amount"));
    db().put_feature(c, f);
    auto first = db().fdesc_of(c, str("balance"));
    // Cleared by hand, so that a mark found later can come just from the puts that follow.
    db().desc(c).changed = false;

    db().put_feature(c, f);  // the same feature again: nothing changes
    // Equal pointers, not merely equal fields: putting an equal feature must find the interned
    // object again.
    EXPECT_EQ(db().fdesc_of(c, str("balance")), first);
    EXPECT_FALSE(db().desc(c).changed);

    f.set_obsolete_msg(str("use total"));  // only the message differs
    db().put_feature(c, f);
    EXPECT_TRUE(db().desc(c).changed);
    EXPECT_EQ(db().obsolete_msg_of(c, str("balance")), str("use total"));
    // Interned values may be shared by several classes, so a change makes a new object and leaves
    // the old one, still held by first, as it was.
    EXPECT_EQ(first->obsolete_msg, str("use amount"));  // an interned value is never changed

    // Each field decides when the ones before it are equal.
    fdesc base;
    base.export_list = db().intern_explist({});
    // Works on a copy of base and changes one field, so each case differs from base in that field
    // alone and a comparison that skipped it would answer 0.
    auto with = [&](auto set) {
        fdesc d = base;
        set(d);
        return d;
    };
    struct {
        const char *field;
        fdesc larger;
    } cases[] = {
            {"signature", with([](fdesc &d) { d.signature = 1; })},
            {"flags", with([](fdesc &d) { d.flags = 1; })},
            {"origin", with([](fdesc &d) { d.origin_and_seed = 1; })},
            {"version", with([](fdesc &d) { d.last_redefinition = 1; })},
            {"value", with([](fdesc &d) { d.value = 1; })},
            {"obsolete", with([](fdesc &d) { d.obsolete_msg = 1; })},
            {"exports", with([&](fdesc &d) {
                 d.export_list = db().intern_explist({1, 2});
             })},
    };
    for (const auto &k : cases) {
        // Both directions are asked, since an order that answers less both ways would pass a
        // single check.
        EXPECT_LT(base.compare(k.larger), 0) << k.field;
        EXPECT_GT(k.larger.compare(base), 0) << k.field;
    }
    // Seeds near the largest code: the order is by sign, never by an overflowing difference.
    fdesc low = with([](fdesc &d) { d.signature = -2147483647; });
    // Subtracting would give -4294967294, which wraps in 32 bits to 2 and would put the low value
    // after the high one.
    fdesc high = with([](fdesc &d) { d.signature = 2147483647; });
    EXPECT_LT(low.compare(high), 0);
}

TEST_F(class_db, export_lists_intern_sorted_and_an_empty_clause_exports_to_any) {
    auto any = db().intern_explist({});
    EXPECT_EQ(any->classes, std::vector<int32_t>{cls("any")});
    EXPECT_EQ(db().intern_explist({cls("any")}), any);
    // The order of the given codes does not matter, but duplicates are kept: {9, 3, 9} becomes {3,
    // 9, 9}, which is another list than {3, 9}.
    EXPECT_EQ(db().intern_explist({9, 3, 9}), db().intern_explist({3, 9, 9}));
    EXPECT_EQ(db().intern_explist({9, 3, 9})->classes, (std::vector<int32_t>{3, 9, 9}));
    // Shorter first, then element by element.
    EXPECT_LT(db().intern_explist({50})->compare(*db().intern_explist({1, 2})), 0);
    // The lengths are equal and so are the first elements, so the second ones decide, 2 before 3.
    EXPECT_LT(db().intern_explist({1, 2})->compare(*db().intern_explist({1, 3})), 0);
}

TEST_F(class_db, creation_clause_exports_by_inheritance_and_an_empty_one_to_nobody) {
    int32_t shape = derive("shape", {"any"}), circle = derive("circle", {"shape"});
    int32_t user = derive("user", {"any"}), item = derive("item", {"any"});
    // A clause naming shape admits shape and its descendant circle but not user. An empty clause
    // admits no ordinary class, unlike an empty export list of a feature, which means any; client
    // 0 and general are admitted even then. Naming none admits nobody.
    struct {
        std::vector<int> clients;
        int32_t client;
        bool exported;
    } cases[] = {
            {{cls("any")}, user, true},
            {{shape}, user, false},
            {{shape}, circle, true},
            {{shape}, shape, true},
            {{}, user, false},
            {{}, shape, false},
            {{}, 0, true},
            {{}, cls("general"), true},
            {{cls("none")}, user, false},
    };
    for (const auto &c : cases) {
        // Each call replaces the clauses of the row before, so the rows do not add up.
        db().set_creation_procs(item, {clause(c.clients, {str("make")})});
        EXPECT_EQ(db().is_creation_proc_for(item, c.client, str("make")), c.exported)
                << names(c.clients) << " " << c.client;
        EXPECT_FALSE(db().is_creation_proc_for(item, user, str("other")));
    }
    EXPECT_TRUE(db().has_creation_procs(item));
    // An empty vector takes the clauses away altogether, which differs from one clause with no
    // clients: that still makes its features creation procedures.
    db().set_creation_procs(item, {});
    EXPECT_FALSE(db().has_creation_procs(item));
    EXPECT_FALSE(db().is_creation_proc(item, str("make")));
}

// Decided when the class is flattened, from the creation clauses that pass 1 stored.
TEST_F(class_db, expandable_with_at_most_one_creation_procedure) {
    int32_t c = derive("point", {"any"});
    // Entries are counted, not different names: make in two clauses counts as two and rules the
    // class out, while no entry at all is allowed.
    const std::pair<std::vector<ref<s_crlist>>, bool> cases[] = {
            {{}, true},
            {{clause({}, {str("make")})}, true},
            {{clause({}, {str("make"), str("origin")})}, false},
            {{clause({}, {str("make")}), clause({}, {str("make")})}, false},  // one name, two clauses
    };
    for (const auto &[clauses, expandable] : cases) {
        db().set_creation_procs(c, clauses);
        db().start_pass2(c);
        db().end_pass2(c);
        EXPECT_EQ(db().expandable(c), expandable) << clauses.size();
    }
}

TEST_F(class_db, queries_of_features_present_and_missing) {
    int32_t c = derive("matrix", {"any"});
    ::flags &f = feature(c, "rows");
    f.set_routine();
    f.set_once();
    db().put_feature(c, f);
    ::flags &g = feature(c, "resize");
    g.set_routine();
    g.set_deferred();
    db().put_feature(c, g);
    int32_t rows = str("rows"), resize = str("resize"), none = str("missing");
    // Compared as a whole, so a bit set besides routine and once would fail the test.
    EXPECT_EQ(db().flags_of(c, rows), fdesc::routine_bit | fdesc::once_bit);
    EXPECT_TRUE(db().is_once(c, rows));
    EXPECT_EQ(db().implementation_seed(c, rows), rows * 8192 + c);
    EXPECT_TRUE(db().is_original_routine(rows * 8192 + c));
    // A deferred routine has no body, hence the seed 0, while rows above gives its own name code
    // times 8192 plus the class code.
    EXPECT_EQ(db().implementation_seed(c, resize), 0);
    EXPECT_TRUE(db().is_deferred_feature(c, resize));
    EXPECT_EQ(db().flags_of(c, none), 0);
    // A missing feature has the value -1 but the flags 0, so a caller cannot use one sentinel for
    // both queries.
    EXPECT_EQ(db().value_of(c, none), -1);
    EXPECT_EQ(db().fdesc_of(c, none), nullptr);
    EXPECT_FALSE(db().has_feature(c, none));
    EXPECT_EQ(db().export_list_of(c, rows), db().intern_explist({}));
}

TEST_F(class_db, base_class_of_generic_expansions) {
    // An expansion is an underscore, letters, a second underscore and the base name. The cut is at
    // the second underscore, so "_io_sorted_table" keeps the one inside "sorted_table". Without a
    // second underscore, or with nothing behind it, the name is its own base.
    const std::pair<const char *, const char *> cases[] = {
            {"_i_array", "array"}, {"_io_sorted_table", "sorted_table"},
            {"any", "any"},        {"_ab", "_ab"},
            {"_x_", "_x_"},        {"_", "_"},
    };
    for (const auto &[name, base] : cases) EXPECT_EQ(text(db().base_class(cls(name))), base) << name;
}

TEST_F(class_db, events_give_their_reasons) {
    int32_t fresh = cls("brand_new");
    EXPECT_EQ(reasons().reasons_of(fresh), 0);
    EXPECT_TRUE(db().depth(fresh) == 0);  // a query about an unknown class makes its descriptor
    // Making the descriptor gives a new class the reasons 1, 2 and 3 at once, so tests of later
    // events must clear these first.
    EXPECT_EQ(reasons().reasons_of(fresh), 1 | 2 | 4);

    int32_t c = derive("ledger", {});
    write_file("ledger.e", "class LEDGER end\n");
    db().set_path(c, str("ledger.e"));
    reasons().clear_reason(c, 1);
    reasons().clear_reason(c, 2);
    reasons().clear_reason(c, 3);
    db().set_path(c, str("ledger.e"));  // unchanged text
    EXPECT_EQ(reasons().reasons_of(c), 0);
    // The text grows from 17 to 25 bytes. A time counted in seconds may be the same for both
    // writes, so the size has to reveal the change.
    write_file("ledger.e", "class LEDGER feature end\n");  // same second, other size
    db().set_path(c, str("ledger.e"));
    EXPECT_EQ(reasons().reasons_of(c), 1);
    reasons().clear_reason(c, 1);

    // A class without parents inherits from ANY; unchanged, it gets no reason.
    db().ensure_parent_any(c);
    EXPECT_EQ(reasons().reasons_of(c), 0);
    EXPECT_EQ(db().parents(c), std::vector<int32_t>{cls("any")});
    // The binary search works only on an ascending list, so this line also checks that heirs are
    // kept sorted by code.
    EXPECT_TRUE(std::binary_search(db().heirs(cls("any")).begin(), db().heirs(cls("any")).end(), c));

    // A class no longer reached keeps only the removal of its files; GENERAL is flattened again.
    derive("any", {"general"});
    derive("general", {});
    // Taken away here, so that finding reason 2 on general at the end proves that top_sort gave
    // it.
    reasons().clear_reason(cls("general"), 2);
    // With the marks cleared and just general and any entered again, the sort finds ledger
    // unreached. It drops the descriptor, removes ledger from the heirs of any and leaves the
    // class with the single reason 6, bit 32.
    db().clear_used_all();
    for (const char *kept : {"general", "any"}) db().enter_class(cls(kept));
    db().top_sort();
    EXPECT_EQ(db().known(c), nullptr);
    EXPECT_EQ(reasons().reasons_of(c), 32);
    EXPECT_TRUE(reasons().has_reason(cls("general"), 2));
    EXPECT_TRUE(db().heirs(cls("any")).empty());
}

// Each change a descriptor notices gives reasons to the class and one step further: to its heirs,
// its clients or its creation clients.
TEST_F(class_db, descriptor_events_give_reasons_one_step_away) {
    // The four classes stand in the four relations the table has columns for: engine changes,
    // turbo inherits from it, car is its client and factory creates it.
    int32_t c = derive("engine", {"any"}), heir = derive("turbo", {"engine"});
    int32_t client = derive("car", {"any"}), maker = derive("factory", {"any"});
    db().add_supplier(client, c);
    db().add_cr_supplier(maker, c);
    auto other_type = make_type<s_nctype>(heir);
    db().set_classtype(c, make_type<s_nctype>(c));
    // Each row brings the class into a state with before, then makes one change with event_call.
    // Rows build on earlier ones: "same class type" needs the type that "class type" has left
    // behind, and passes an equal but separate object. Creation clients get a reason when the
    // class becomes deferred, but none when it stops being deferred.
    struct {
        const char *event;
        std::function<void()> before, event_call;
        int32_t on_class, on_heir, on_client, on_maker;
    } cases[] = {
            {"deferred", [&] { db().set_deferred_status(c, false); },
             [&] { db().set_deferred_status(c, true); }, 2, 2, 0, 4},
            {"no longer deferred", [&] { db().set_deferred_status(c, true); },
             [&] { db().set_deferred_status(c, false); }, 2, 2, 0, 0},
            {"deferred again", [&] { db().set_deferred_status(c, true); },
             [&] { db().set_deferred_status(c, true); }, 0, 0, 0, 0},
            {"expanded", [&] { db().set_expanded_status(c, false); },
             [&] { db().set_expanded_status(c, true); }, 2 | 4, 2 | 4, 2 | 4, 2 | 4},
            {"interface", [&] { db().set_interface_status(c, false); },
             [&] { db().set_interface_status(c, true); }, 4, 0, 0, 0},
            {"header file", [&] { db().set_hfile_status(c, true); }, [&] { db().set_hfile_status(c, false); },
             4, 0, 0, 0},
            {"class type", [] {}, [&] { db().set_classtype(c, other_type); }, 2 | 4, 2, 4, 4},
            {"same class type", [] {}, [&] { db().set_classtype(c, make_type<s_nctype>(heir)); }, 0, 0, 0, 0},
            {"creation clause", [&] { db().set_creation_procs(c, {clause({}, {str("make")})}); },
             [&] { db().set_creation_procs(c, {clause({client}, {str("make")})}); }, 2 | 4, 0, 0, 4},
            {"same creation clause", [&] { db().set_creation_procs(c, {clause({}, {str("make")})}); },
             [&] { db().set_creation_procs(c, {clause({}, {str("make")})}); }, 0, 0, 0, 0},
            {"feature at the end of pass 1",
             [&] {
                 ::flags &f = feature(c, "speed");
                 f.set_attribute();
                 f.set_value(str(std::to_string(db().desc(c).feat_list.size())));
                 // The put marks the descriptor as changed, and the reasons it gives at once are
                 // cleared by the loop below. What remains to be seen is what ensure_parent_any
                 // hands on from that mark.
                 db().put_feature(c, f);
             },
             [&] { db().ensure_parent_any(c); }, 2 | 4, 2, 0, 0},
            // The first flattening also finds the class expandable, which its creation clients read.
            {"flat form changed", [&] { db().start_pass2(c); }, [&] { db().end_pass2(c); }, 4 | 8, 2, 0, 4},
    };
    for (const auto &k : cases) {
        k.before();
        // Clearing stands between preparation and event, because preparing a row is itself a
        // change that can give reasons to these classes.
        for (int32_t x : {c, heir, client, maker})
            for (int32_t r = 1; r <= 7; r++) reasons().clear_reason(x, r);
        k.event_call();
        EXPECT_EQ(reasons().reasons_of(c), k.on_class) << k.event;
        EXPECT_EQ(reasons().reasons_of(heir), k.on_heir) << k.event;
        EXPECT_EQ(reasons().reasons_of(client), k.on_client) << k.event;
        EXPECT_EQ(reasons().reasons_of(maker), k.on_maker) << k.event;
    }
}

// Each change of a stored feature reaches the classes whose C depends on it, or only the class.
TEST_F(class_db, changed_features_give_reasons_to_the_class_and_its_dependents) {
    int32_t c = derive("stock", {"any"}), user = derive("trader", {"any"}), shape = cls("shape");
    dep_mgr &deps = mgrs::dep_mgr();
    // A dependence is recorded for the current class, so trader must be set before it is noted as
    // a user of level.
    deps.set_crnt_class(user);
    deps.add_rout_dep(c, str("level"), false);
    auto base = [&]() -> ::flags & {
        ::flags &f = feature(c, "level");
        f.set_attribute();
        return f;
    };
    // New exports concern the classes that use the feature and not the text of its own class;
    // freezing it is the reverse. A change of kind reaches both, and an obsolete message neither.
    struct {
        const char *change;
        std::function<void(::flags &)> apply;
        int32_t on_class, on_dependent;
    } cases[] = {
            {"none", [](::flags &) {}, 0, 0},
            {"obsolete message", [](::flags &f) { f.set_obsolete_msg(str("use amount")); }, 0, 0},
            {"exports", [&](::flags &f) { f.set_exported_to({shape}); }, 0, 4},
            {"kind",
             [](::flags &f) {
                 f.is_attribute = false;
                 f.set_routine();
             },
             4, 4},
            {"frozen", [](::flags &f) { f.set_frozen(); }, 4, 0},
    };
    // The plain attribute is put back first, so that each row is compared with the same stored
    // feature and not with the result of the row before.
    for (const auto &k : cases) {
        db().put_feature(c, base());
        for (int32_t x : {c, user})
            for (int32_t r = 1; r <= 7; r++) reasons().clear_reason(x, r);
        ::flags &f = base();
        k.apply(f);
        db().put_feature(c, f);
        EXPECT_EQ(reasons().reasons_of(c), k.on_class) << k.change;
        EXPECT_EQ(reasons().reasons_of(user), k.on_dependent) << k.change;
    }
}

// A class is invariant while every descendant keeps its attribute layout; a change reaches the
// classes that relied on the layout.
TEST_F(class_db, invariance_follows_the_attribute_counts_of_the_heirs) {
    derive("general", {});
    derive("any", {"general"});
    int32_t base = derive("base", {"any"}), heir = derive("heir", {"base"}), user = derive("user", {"any"});
    // The counts are set by hand, as no pass 2 runs here. Two attributes in both classes mean that
    // the heir adds nothing to the layout.
    db().desc(base).attr_count = db().desc(heir).attr_count = 2;
    mgrs::dep_mgr().set_crnt_class(user);
    mgrs::dep_mgr().add_attr_dep(base, false);
    db().update_invariance();
    EXPECT_TRUE(db().is_invariant(heir));
    EXPECT_TRUE(db().is_invariant(base));
    EXPECT_FALSE(db().is_invariant(cls("any")));  // its heir has more attributes
    // The rows add up: the heir still has 3 attributes against 2 when base becomes expanded, and
    // base is invariant again all the same. Losing the property gives the class that relied on it
    // reason 3; regaining it gives a reason to base alone.
    struct {
        const char *change;
        std::function<void()> apply;
        bool invariant;
        int32_t on_base, on_user;
    } cases[] = {
            {"nothing", [] {}, true, 0, 0},
            {"heir has another layout", [&] { db().desc(heir).attr_count = 3; }, false, 16, 4},
            {"expanded", [&] { db().desc(base).expanded_status = true; }, true, 16, 0},
    };
    for (const auto &k : cases) {
        for (int32_t x : {base, user})
            for (int32_t r = 1; r <= 7; r++) reasons().clear_reason(x, r);
        k.apply();
        db().update_invariance();
        EXPECT_EQ(db().is_invariant(base), k.invariant) << k.change;
        EXPECT_EQ(reasons().reasons_of(base), k.on_base) << k.change;
        EXPECT_EQ(reasons().reasons_of(user), k.on_user) << k.change;
    }
}

// Pass 2 replaces the stored features by the flat form: what it did not put is gone.
TEST_F(class_db, end_of_pass_2_keeps_the_features_put_and_removes_the_others) {
    int32_t c = derive("tank", {"any"}), user = derive("pump", {"any"});
    for (const char *name : {"level", "volume"}) {
        ::flags &f = feature(c, name);
        f.set_attribute();
        db().put_feature(c, f);
    }
    // The constant borrows the descriptor of level, which is enough here, as the test follows
    // names and not values.
    db().desc(c).const_list = db().intern_conlist({{str("capacity"), db().fdesc_of(c, str("level"))}});
    mgrs::dep_mgr().set_crnt_class(user);
    mgrs::dep_mgr().add_rout_dep(c, str("volume"), false);

    db().start_pass2(c);
    cl_desc &d = db().desc(c);
    EXPECT_TRUE(d.feat_list.count(str("capacity")));  // constants are ordinary entries now
    // Stands for the work of pass 2: level is the one name put again, so volume and capacity must
    // be gone after end_pass2, and the attribute count falls to 1.
    d.new_feat_list = {str("level")};  // as the flat features put them
    for (int32_t x : {c, user})
        for (int32_t r = 1; r <= 7; r++) reasons().clear_reason(x, r);
    db().end_pass2(c);
    ASSERT_EQ(d.feat_list.size(), 1u);
    EXPECT_EQ(d.feat_list.begin()->first, str("level"));
    EXPECT_TRUE(d.const_list->features.empty());
    EXPECT_EQ(d.attr_count, 1);
    EXPECT_TRUE(d.has_flat);
    // The list of names put is dropped with the pass, so that it cannot mix with the names of the
    // next one.
    EXPECT_FALSE(d.new_feat_list);
    EXPECT_EQ(reasons().reasons_of(c), 4 | 8);  // the layout changed
    EXPECT_EQ(reasons().reasons_of(user), 4);  // it called a feature that is gone
}

// An inherited creation procedure that lost its arguments makes the class expandable again.
TEST_F(class_db, expandable_is_computed_afresh_when_pass_2_starts) {
    int32_t c = derive("vector", {"any"});
    db().set_creation_procs(c, {clause({}, {str("make")})});
    db().start_pass2(c);
    // Set by hand as pass 2 would on finding arguments. end_pass2 must keep this answer, and the
    // next start_pass2 must forget it and count the creation clauses again.
    db().desc(c).expandable = false;  // its creation procedure had arguments
    db().end_pass2(c);
    EXPECT_FALSE(db().expandable(c));
    db().start_pass2(c);
    EXPECT_TRUE(db().expandable(c));
}

TEST_F(class_db, descriptor_array_grows_past_the_code_asked_for) {
    EXPECT_EQ(db().upper(), 64);
    db().enter_class(100);
    // The new bound is 100 + 32, not just 100, which leaves room for further codes before the
    // array has to grow again.
    EXPECT_EQ(db().upper(), 132);
    EXPECT_EQ(db().known(100)->name, 100);
}

// Expansions of one class share their key (depth, base class): the heap decides among them.
TEST_F(class_db, depth_order_puts_ancestors_first_and_ties_in_heap_order) {
    derive("general", {});
    derive("any", {"general"});
    for (const char *c : {"list", "_i_list", "_c_list", "_r_list"}) derive(c, {"any"});
    // The tie at depth 0 between different base classes goes to the greater code. The assertion
    // below secures that orphan has it; otherwise the expected order would not hold.
    int32_t orphan = derive("orphan", {});  // reachable from no root, coded after the lists
    ASSERT_GT(orphan, cls("_r_list"));
    db().top_sort();
    // General has depth 2 and any depth 1, then come the classes of depth 0. The list expansions
    // leave the heap as list, _r_list, _i_list, _c_list, though they were derived in the order
    // list, _i_list, _c_list, _r_list.
    std::vector<int32_t> expected = {cls("general"), cls("any"),     orphan,        cls("list"),
                                     cls("_r_list"), cls("_i_list"), cls("_c_list")};
    std::vector<int32_t> order = sorted();
    EXPECT_EQ(names(order), names(expected));
    EXPECT_EQ(db().depth(cls("general")), 2);
    EXPECT_EQ(db().depth(cls("_c_list")), 0);
    EXPECT_EQ(db().depth(orphan), 0);
    // The list and its three expansions; orphan is sorted along with them but is no heir of any.
    EXPECT_EQ(db().desc(cls("any")).effective_heirs.size(), 4u);
}

TEST_F(class_db, deferred_heirs_are_replaced_by_their_effective_heirs) {
    derive("general", {});
    derive("any", {"general"});
    int32_t figure = derive("figure", {"any"});
    db().set_deferred_status(figure, true);
    int32_t polygon = derive("polygon", {"figure"});
    db().set_deferred_status(polygon, true);
    derive("square", {"polygon"});
    derive("disc", {"figure"});
    db().top_sort();
    // Figure is deferred and gives way to its heirs; of these polygon is deferred too and gives
    // way to square, while disc stays. The replacement thus goes down through several levels.
    EXPECT_EQ(names(db().desc(cls("any")).effective_heirs), names({cls("square"), cls("disc")}));
    EXPECT_EQ(names(db().desc(figure).effective_heirs), names({cls("square"), cls("disc")}));
    // Deferred classes still count for the depth: any, figure, polygon, square are three steps.
    EXPECT_EQ(db().depth(cls("any")), 3);
}

TEST_F(class_db, inheritance_cycle_reported_from_the_class_that_closes_it) {
    write_file("alpha.e", "class ALPHA inherit BETA end\n");
    // Cycles of two classes, of one and of three. The report starts and ends with alpha and
    // follows the parent links in between.
    struct {
        std::vector<std::pair<const char *, const char *>> parents;  // (class, parent)
        const char *text;
    } cases[] = {
            {{{"alpha", "beta"}, {"beta", "alpha"}}, "alpha -> beta -> alpha\n"},
            {{{"alpha", "alpha"}}, "alpha -> alpha\n"},
            {{{"alpha", "gamma"}, {"gamma", "beta"}, {"beta", "alpha"}}, "alpha -> gamma -> beta -> alpha\n"},
    };
    // The marks and the three classes are reset in each round; parents left from the row before
    // would add links and change the cycle that is found.
    for (const auto &c : cases) {
        db().clear_used_all();
        for (const char *name : {"alpha", "beta", "gamma"}) db().reset_class(cls(name));
        derive("general", {});
        derive("any", {"general"});
        for (const auto &[child, parent] : c.parents) db().add_parent(cls(child), cls(parent));
        db().set_path(cls("alpha"), str("alpha.e"));
        ::testing::internal::CaptureStderr();
        // The report goes to standard error, while the exception carries the kind of error and its
        // code. A sort that returns normally is recorded as a failure by the line after it.
        try {
            db().top_sort();
            ADD_FAILURE() << "no report";
        } catch (const ulc_exception &e) {
            EXPECT_EQ(e.routine(), "Validity error");
            EXPECT_EQ(e.code(), 1);
        }
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  std::string("\n\nValidity error (VHPR-1:) :\nThe inheritance graph contains a cycle :\n") +
                          c.text + "Class path : \"alpha.e\"\n");
    }
}

TEST_F(class_db, a_system_without_general_or_any_is_reported_missing_from_the_universe) {
    // Each round leaves out one of the two required classes and enters the other one together with
    // root.
    for (const char *missing : {"general", "any"}) {
        db().clear_used_all();
        for (const char *present : {"general", "any", "root"})
            if (std::string(present) != missing) db().enter_class(cls(present));
        ::testing::internal::CaptureStderr();
        EXPECT_THROW(db().top_sort(), ulc_exception);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  std::string("\n\nError :\nThe class \"") + missing +
                          "\" does not belong to this universe (*VLCP*).  \n");
        // Unlike a query such as depth, known makes no descriptor for a class it does not find, so
        // it can be asked whether one exists.
        EXPECT_EQ(db().known(cls(missing)), nullptr);
    }
}

TEST(key_priority_queue, greatest_key_first_and_equal_keys_in_heap_order) {
    key_priority_queue q;
    const std::pair<int32_t, int32_t> pairs[] = {{2, 'a'}, {9, 'b'}, {5, 'c'}, {7, 'd'},
                                                 {7, 'e'}, {7, 'f'}, {7, 'g'}, {1, 'h'}};
    for (auto [key, item] : pairs) q.put(key, item);
    std::string order;
    for (; !q.empty(); q.remove()) order += static_cast<char>(q.item());
    // Of the four entries with key 7, put in as d, e, f, g, the queue gives back d, e, g, f. This
    // exact order is pinned down because classes with equal keys are handed out by it.
    EXPECT_EQ(order, "bdegfcah");
}

}  // namespace
