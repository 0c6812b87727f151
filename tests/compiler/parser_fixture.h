// Test fixtures of the class-text parser: a name-code manager, an error handler that
// records reports and raises, a universe of named classes, and a compact printed form
// of syntax trees.
#pragma once
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "nm_names.h"
#include "prs_entries.h"
#include "s_class.h"

// Answers the class-text parser's questions about names, classes and errors from in-memory maps,
// and turns the parsed tree back into short text that tests can compare. A parse_env registers its
// three objects with the parser, then parses one class text after another into cls. An error is
// recorded and thrown as parse_failed, which parse turns into false; a warning is only recorded,
// and the parse goes on. The print overloads call one another down the tree and look names up by
// code, so a tree must be printed while the parse_env that numbered its names exists.
struct fixture_str_mgr : c_str_mgr {
    std::map<std::string, int, std::less<>> classes, strings;
    std::map<int, std::string> texts;
    // Both number ranges share the texts map, so they must not meet: the first class gets 1, the
    // first string 8193, which leaves room for 8192 class names.
    int next_cid = 1, next_sid = 8193;
    int string_code_c(std::string_view t) override { return code(strings, next_sid, t); }
    int class_code_c(std::string_view t) override { return code(classes, next_cid, t); }
    // An unknown code gives an empty text. The count comes first because texts[c] alone would
    // insert an entry.
    std::string string_of_c(int c) override { return texts.count(c) ? texts[c] : ""; }
    // Looks t up and gives it the next free number on first sight, so equal texts share a code
    // within one map. The counter is taken by reference and moves on only for a new text.
    int code(std::map<std::string, int, std::less<>> &m, int &next, std::string_view t) {
        auto it = m.find(t);
        if (it != m.end()) return it->second;
        texts[next] = std::string(t);
        m.emplace(std::string(t), next);
        return next++;
    }
};

// A report: its message numbers, the name between them, and the line.
struct report {
    // k2 is -1 and name is empty when the report has a single message number.
    int k1, k2;
    std::string name;
    int line;
    bool warning;
};

struct parse_failed {};

struct fixture_err_hdl : c_err_hdl {
    std::vector<report> reports;
    // The report is stored before the throw, because parse_failed carries no data and error()
    // reads the details afterwards.
    [[noreturn]] void fail(int k1, int k2, const std::string &name, int line) {
        reports.push_back({k1, k2, name, line, false});
        throw parse_failed{};
    }
    void lexical_error_c(int k, int line, const c_symbol &) override { fail(k, -1, "", line); }
    void parse_error_c(int k, int line, const c_symbol &) override { fail(k, -1, "", line); }
    void semantic_error_c(int k, int line, const c_symbol &) override { fail(k, -1, "", line); }
    void constraint_error_c(int k, int line) override { fail(k, -1, "", line); }
    void parse_name_error_c(int k1, const std::string &n, int k2, int line, const c_symbol &) override {
        fail(k1, k2, n, line);
    }
    void semantic_name_error_c(int k1, const std::string &n, int k2, int line, const c_symbol &) override {
        fail(k1, k2, n, line);
    }
    void name_error(int k1, const std::string &n, int k2, int line, const c_symbol &) override {
        fail(k1, k2, n, line);
    }
    // Returns instead of throwing, so one parse can collect several warnings before it succeeds or
    // fails.
    void warning_c(int k, int line) override { reports.push_back({k, -1, "", line, true}); }
    void raise_c(int code) override { fail(-100 - code, -1, "", 0); }
    std::vector<int> warnings() const {
        std::vector<int> w;
        for (auto &r : reports)
            if (r.warning) w.push_back(r.k1);
        return w;
    }
};

struct fixture_universe : c_universe {
    std::set<std::string> classes = {"any",
                                     "general",
                                     "none",
                                     "integer",
                                     "real",
                                     "boolean",
                                     "character",
                                     "double",
                                     "string",
                                     "pointer",
                                     "bit_n",
                                     "array",
                                     "list",
                                     "hash_table",
                                     "sorted_table",
                                     "zor_spec",
                                     "a",
                                     "b",
                                     "c",
                                     "x",
                                     "_i_array",
                                     "_oi_hash_table",
                                     "_ii_sorted_table"};
    std::map<std::string, std::string> aliases;  // name -> alias, for every class
    std::string root = "root_class";
    std::optional<std::string> path_of_c_entry(std::string_view n) override {
        if (classes.count(std::string(n))) return std::string(n) + ".e";
        return std::nullopt;
    }
    // A name without an entry is its own alias, so an empty map renames nothing.
    std::optional<std::string> alias_of_c_entry(std::string_view, std::string_view n) override {
        auto it = aliases.find(std::string(n));
        return it != aliases.end() ? it->second : std::string(n);
    }
    bool is_root_c_entry(std::string_view n) override { return n == root; }
};

// {====== Printed form ======}

inline std::string text_of(int code) { return nm_text(code); }

// The first matching kind decides the form, and a plain class type is what remains at the end.
// Nested actuals recurse, as in "array[_i_array]".
inline std::string print(const s_type *t) {
    if (!t) return "void";
    std::string ex = t->is_expanded ? "expanded " : "";
    if (auto g = dynamic_cast<const s_gctype *>(t)) {
        std::string s = ex + text_of(g->identifier) + "[";
        for (size_t i = 0; i < g->actual_generics.size(); i++)
            s += (i ? "," : "") + print(g->actual_generics[i].get());
        return s + "]";
    }
    // A negative dim is the negated code of a named size: BIT 8 prints "bit 8", while BIT n prints
    // the name, "bit n".
    if (auto b = dynamic_cast<const s_b_type *>(t))
        return "bit " + (b->dim < 0 ? text_of(-b->dim) : std::to_string(b->dim));
    if (auto g = dynamic_cast<const s_g_type *>(t))
        return text_of(g->identifier) + "#" + std::to_string(g->generic_index) + "->" +
                print(g->constraint.get());
    if (auto a = dynamic_cast<const s_a_type *>(t)) return "like " + text_of(a->anchor);
    if (dynamic_cast<const s_s_type *>(t)) return ex + "basic " + text_of(t->identifier);
    return ex + text_of(t->identifier);
}

inline std::string print(const s_expr *e) {
    if (!e) return "void";
    if (auto i = dynamic_cast<const s_i_expr *>(e)) return text_of(i->identifier);
    if (auto p = dynamic_cast<const s_p_expr *>(e)) return "$" + text_of(p->identifier);
    if (auto c = dynamic_cast<const s_c_expr *>(e)) {
        // The constant's type picks the notation, so a string, a character and a bit sequence with
        // the same text stay distinct: "s", 'c', 101b.
        std::string v = text_of(c->value);
        if (dynamic_cast<const s_nctype *>(c->type.get())) return "\"" + v + "\"";
        if (dynamic_cast<const s_b_type *>(c->type.get())) return v + "b";
        if (c->type->identifier == nm_class_id("character")) return "'" + v + "'";
        return v;
    }
    if (auto t = dynamic_cast<const s_t_expr *>(e)) {
        std::string s = "<<";
        for (size_t i = 0; i < t->values.size(); i++) s += (i ? "," : "") + print(t->values[i].get());
        return s + ">>";
    }
    // The other kinds have returned by now, so the node is read as a call without a check; a new
    // expression kind needs its branch above. Each call gets its own parentheses, which makes
    // nesting visible: a + b prints as "(a._i+(b))".
    auto d = dynamic_cast<const s_d_expr *>(e);
    std::string s = "(" + print(d->entity_part.get()) + "." + text_of(d->feature_part);
    if (!d->actual_args.empty()) {
        s += "(";
        for (size_t i = 0; i < d->actual_args.size(); i++)
            s += (i ? "," : "") + print(d->actual_args[i].get());
        s += ")";
    }
    return s + ")";
}

// Instructions contain lists and lists contain instructions, so this overload must be known before
// the instruction printer that calls it.
inline std::string print(const s_stlist *l);

inline std::string print(const ref_list<s_label> &labels) {
    std::string s = "[";
    for (size_t i = 0; i < labels.size(); i++)
        s += (i ? "; " : "") + text_of(labels[i]->label) + ": " + print(labels[i]->expression.get());
    return s + "]";
}

inline std::string print(const s_stmnt *s) {
    // A reverse assignment is also an s_assign, so the inner cast only chooses between "?=" and
    // ":=".
    if (auto a = dynamic_cast<const s_assign *>(s))
        return text_of(a->target) + (dynamic_cast<const s_rassgn *>(s) ? " ?= " : " := ") +
                print(a->source.get());
    if (auto c = dynamic_cast<const s_create *>(s))
        return "create " + (c->type ? "{" + print(c->type.get()) + "} " : "") + text_of(c->target) +
                (c->initcall ? " " + print(c->initcall.get()) : "");
    if (auto c = dynamic_cast<const s_check *>(s)) return "check " + print(c->code);
    // An elseif has no form of its own: it prints as a nested "if" inside the else block. A
    // missing else prints nothing, an empty then part "{}".
    if (auto c = dynamic_cast<const s_cond *>(s))
        return "if " + print(c->condition.get()) + " then " + print(c->then_part.get()) +
                (c->else_part ? " else " + print(c->else_part.get()) : "");
    if (auto d = dynamic_cast<const s_debug *>(s)) {
        std::string k;
        for (int l : d->labels) k += "\"" + text_of(l) + "\"";
        return "debug(" + k + ") " + print(d->code.get());
    }
    if (auto e = dynamic_cast<const s_estmnt *>(s)) return print(e->expression.get());
    if (auto l = dynamic_cast<const s_loop *>(s))
        return "from " + print(l->from_part.get()) + " invariant " + print(l->loop_invariant) + " variant " +
                (l->loop_variant ? print(l->loop_variant->expression.get()) : "void") + " until " +
                print(l->until_condition.get()) + " loop " + print(l->loop_body.get());
    if (auto m = dynamic_cast<const s_multi *>(s)) {
        std::string r = "inspect " + print(m->inspect_value.get());
        for (auto &c : m->cases)
            r += " when " + print(c->lower_bound.get()) + ".." + print(c->upper_bound.get()) + " " +
                    print(c->code.get());
        // The flag decides, not the list: an else without instructions still prints " else {}",
        // which differs from having no else.
        if (m->has_default) r += " else " + print(m->default_case.get());
        return r;
    }
    if (dynamic_cast<const s_retry *>(s)) return "retry";
    return "?";
}

inline std::string print(const s_stlist *l) {
    // A null list prints like an empty one, so a test that cares about the difference must look at
    // the pointer.
    if (!l) return "{}";
    std::string s = "{";
    for (size_t i = 0; i < l->statements.size(); i++) s += (i ? "; " : "") + print(l->statements[i].get());
    return s + "}";
}

// {====== Parsing ======}

struct parse_env {
    fixture_str_mgr names;
    fixture_err_hdl errors;
    fixture_universe universe;
    s_class cls;
    // Registration replaces what an earlier parse_env set up, so the one built last serves the
    // parser.
    parse_env() {
        nm_init(names);
        c_set_err_hdl(errors);
        c_set_universe(universe);
    }
    // Parses text as the class named name (compiled as compiled when given); false when an
    // error ended the parse.
    bool parse(const std::string &text, const std::string &name = "x", const std::string &compiled = "") {
        // Only the tree starts afresh. Names, universe and reports carry over, so later parses in
        // one environment see earlier codes and add to the same reports.
        cls = s_class{};
        universe.classes.insert(name);
        int source = nm_class_id(name);
        int code = compiled.empty() ? source : nm_class_id(compiled);
        // Other exception types pass through and fail the test.
        try {
            c_parse_class(code, cls, text, source, "make");
            return true;
        } catch (const parse_failed &) {
            return false;
        }
    }
    // Gives the first error of all parses in this environment, or null if there were only
    // warnings. The pointer holds until another report is added.
    const report *error() const {
        for (auto &r : errors.reports)
            if (!r.warning) return &r;
        return nullptr;
    }
    // Expects the stored form of a name, such as "_i+" for infix "+", and gives null if no feature
    // has it.
    s_feat *feature(const std::string &name) {
        int code = nm_feature_id(name);
        for (auto &f : cls.features)
            if (f->feature_name->identifier == code) return f.get();
        return nullptr;
    }
    // Null means either no such feature or one that is not an s_e_rout, such as an attribute.
    s_e_rout *routine(const std::string &name) { return dynamic_cast<s_e_rout *>(feature(name)); }
};
