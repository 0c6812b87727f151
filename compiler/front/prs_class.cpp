// The parser's entry and the grammar of classes, parents, creation and feature clauses.
#include <cctype>
#include <cstdio>

#include "heap_sort.h"
#include "nm_names.h"
#include "prs.h"
#include "prs_entries.h"

// Parses one class text by recursive descent, deciding on the current token and at times one token
// of lookahead, and fills the s_class handed in by the caller. prs_start resets the per-class
// state in ctx, makes sure the name codes in nm exist, starts the lexer and runs prs_class, which
// calls the clause parsers in the fixed order of the grammar. nm outlives a class and is rebuilt
// only after prs_forget_names, while ctx carries facts from earlier clauses to later ones: formal
// names, creation names, flags of the current declaration. Creation clauses must therefore be read
// before features, whose checks look up the creation names.
prs_names nm;
prs_context ctx;

// {====== Errors ======}

void prs_parse_error(int k) { c_parse_error(k, lex.cur.line, &lex.cur.text); }
// The position is that of the current token, so the call has to come before advancing past the
// offending one. Code that finds an error later keeps the line itself and calls c_semantic_error,
// as prs_declaration does.
void prs_semantic_error(int k) { c_semantic_error(k, lex.cur.line, &lex.cur.text); }
void prs_parse_name_error(int k1, std::string_view name, int k2) {
    c_parse_name_error(k1, name, k2, lex.cur.line, &lex.cur.text);
}
void prs_semantic_name_error(int k1, std::string_view name, int k2) {
    c_semantic_name_error(k1, name, k2, lex.cur.line, &lex.cur.text);
}
void prs_warning(int k) { c_warning(k, lex.cur.line); }

// Keeps a reference to the caller's counter and raises it before the test, so a depth equal to
// prs_max_nesting is still accepted and the next level is reported.
prs_nesting::prs_nesting(int &d, int message) : depth(d) {
    if (++depth > prs_max_nesting) c_constraint_error(message, lex.cur.line);
}

// {====== Entry ======}

void c_parse_class(int class_code, s_class &cls, std::string_view source, int source_class_code,
                   std::string_view root_creation) {
    prs_start(class_code, cls, source, source_class_code, root_creation);
}

// True if the text can stand as an identifier in C: "_x1" passes, while "", "1x", "a.b" and "int"
// fail. prs_declaration asks this of an external routine that has no alias. The keyword test is
// case-sensitive, so "INT" passes.
bool prs_c_name(std::string_view text) {
    static constexpr std::string_view keywords[] = {
            "auto",     "break",  "case",     "char",   "const",    "continue", "default",  "do",
            "double",   "else",   "enum",     "extern", "float",    "for",      "goto",     "if",
            "inline",   "int",    "long",     "register", "restrict", "return", "short",    "signed",
            "sizeof",   "static", "struct",   "switch", "typedef",  "union",    "unsigned", "void",
            "volatile", "while",  "asm",      "typeof", "_Bool",    "_Complex", "_Imaginary"};
    // The cast matters: std::isdigit is undefined for a negative char, which a byte above 127 can
    // be. The loop below gets the same effect from its unsigned char variable.
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    for (unsigned char c : text)
        if (!std::isalnum(c) && c != '_') return false;
    for (auto k : keywords)
        if (text == k) return false;
    return true;
}

int c_formal_generic_count() { return static_cast<int>(ctx.formal_names.size()); }

// Refers into ctx, so the contents are replaced by the next prs_start; copy the pairs if they are
// needed beyond that.
const std::vector<std::pair<int, int>> &c_expansions_named() { return ctx.expansions; }

// Only drops the flag; the old codes and nodes stay in place until the next prs_init_names
// overwrites them.
void prs_forget_names() { nm.made = false; }

// Fills nm once and returns at once on later calls. The codes, the Current and Result nodes and
// the basic types are shared by all classes parsed until prs_forget_names.
void prs_init_names() {
    if (nm.made) return;
    nm.current_code = nm_feature_id("current");
    nm.result_code = nm_feature_id("result");
    nm.any = nm_class_id("any");
    nm.none = nm_class_id("none");
    nm.general = nm_class_id("general");
    nm.boolean = nm_class_id("boolean");
    nm.character = nm_class_id("character");
    nm.integer = nm_class_id("integer");
    nm.real = nm_class_id("real");
    nm.double_ = nm_class_id("double");
    nm.string = nm_class_id("string");
    nm.zor_spec = nm_class_id("zor_spec");
    nm.pointer = nm_class_id("pointer");
    nm.bit_n = nm_class_id("bit_n");
    // One node serves for every use of nm.current_node, and likewise for the result node below, so
    // changing a field through one use changes it for all of them.
    nm.current_node = std::make_shared<s_i_expr>();
    nm.current_node->identifier = nm.current_code;
    nm.result_node = std::make_shared<s_i_expr>();
    nm.result_node->identifier = nm.result_code;
    nm.boolean_type = make_type<s_s_type>(nm.boolean);
    nm.character_type = make_type<s_s_type>(nm.character);
    nm.integer_type = make_type<s_s_type>(nm.integer);
    nm.real_type = make_type<s_s_type>(nm.real);
    nm.string_type = make_type<s_nctype>(nm.string);
    kw_init_operator_names();
    nm.made = true;
}

void prs_start(int class_code, s_class &cls, std::string_view source, int source_class_code,
               std::string_view root_creation) {
    // Assigning a fresh context drops everything left by the previous class, such as creation
    // names, formal names and counts. It has to come before the fields below are set.
    ctx = prs_context{};
    ctx.class_code = class_code;
    ctx.source_class_code = source_class_code;
    ctx.cls = &cls;
    ctx.root_creation = nm_feature_id(root_creation);
    nm_reset_unique();
    // The codes differ when the class is an expansion of a generic source class. Its code letters
    // are what stands between the first character and the next underscore: for "_oi_list" the
    // underscore is found at 3, and substr(1, 2) gives "oi". For the source class itself letters
    // stays empty.
    if (class_code != source_class_code) {
        std::string name = nm_text(class_code);
        size_t letters_end = name.find('_', 1);
        if (letters_end != std::string::npos) ctx.letters = name.substr(1, letters_end - 1);
    }
    // Has to precede prs_class, since the grammar compares class codes with those in nm and builds
    // types from them.
    prs_init_names();
    ctx.is_root = c_is_root_class(class_code);
    lex_start(source);
    prs_class();
}

// {====== Names ======}

int prs_class_name() {
    switch (tk()) {
        case T_IDENT:
        case K_BOOLEAN:
        case K_CHARACTER:
        case K_INTEGER:
        case K_REAL:
        case K_STRING:
        case K_POINTER: {
            std::string_view text = lex.cur.text == "double" ? "real" : lex.cur.text;
            int code = c_renamed_class(ctx.source_class_code, nm_class_id(text));
            advance();
            return code;
        }
        case K_NONE: advance(); return nm.none;
        default: return 0;
    }
}

// Stops at the first token that is no class name, so an empty list and a comma after the last name
// are both accepted here. The result is sorted and no longer in source order.
std::vector<int> prs_class_name_list() {
    std::vector<int> names;
    for (int code = prs_class_name(); code; code = prs_class_name()) {
        names.push_back(code);
        if (tk() != T_COMMA) break;
        advance();
    }
    heap_sort(names);
    return names;
}

// The codes listed here are accepted without asking c_class_known; any other code depends on its
// answer.
bool prs_is_class_name(int code) {
    return code == nm.none || code == nm.integer || code == nm.character || code == nm.boolean ||
            code == nm.real || code == nm.double_ || code == nm.any || code == nm.string ||
            c_class_known(code);
}

// {====== Class header ======}

namespace {

bool one_of(std::initializer_list<int> codes) {
    for (int c : codes)
        if (tk() == c) return true;
    return false;
}

// Skips the indexing clause without keeping any of it. In author: "x", "y" date: "z" the first
// pass takes author, the colon and both strings, then stops at date because a colon follows it,
// and the next pass starts there.
void skip_indexing() {
    advance();
    while (!one_of({K_DEFERRED, K_CLASS, K_EXPANDED, T_EOF})) {
        lex_clear_token_read();
        if (lex.look.code == T_COLON) {
            if (tk() != T_IDENT) prs_parse_error(134);
            advance();
            advance();
        }
        // An identifier followed by a colon is the tag of the next entry, not another value, hence
        // the lookahead.
        while ((tk() == T_IDENT || tk() == T_CONST) && lex.look.code != T_COLON) {
            advance();
            if (tk() == T_COMMA) advance();
        }
        // A pass that consumed nothing would repeat forever on the same token. Leaving the loop
        // lets prs_class report that "class" is missing.
        if (!lex_token_read()) break;
    }
}

// Code letter of the expansion at formal position p; 0 beyond the letters.
char letter_at(size_t p) { return p < ctx.letters.size() ? ctx.letters[p] : 0; }

// Records every formal in ctx.formal_names, so that its position matches its code letter, but adds
// to the class only those with letter 'o' or no letter. With letters "oi" for [G, H], G at
// position 0 stays a formal generic of the class and H at position 1 does not.
void prs_formal_generics() {
    s_class &cls = *ctx.cls;
    while (tk() == T_IDENT) {
        auto f = std::make_shared<s_forgen>();
        f->identifier = nm_feature_id(lex.cur.text);
        size_t position = ctx.formal_names.size();
        ctx.formal_names.push_back(f->identifier);
        // Tested by name: a formal's name is given no class code.
        static constexpr std::string_view basic[] = {"none", "integer", "character", "boolean",
                                                     "real", "double",  "any",       "string"};
        bool is_class = c_class_name_known(lex.cur.text);
        for (auto b : basic) is_class = is_class || lex.cur.text == b;
        if (is_class) prs_semantic_error(160);
        advance();
        if (tk() == T_ARROW) {
            advance();
            // Tells the type parser which formal's constraint is being read; -1 means none, so it
            // must be restored as soon as the constraint is done.
            ctx.constrained_formal = static_cast<int>(position);
            f->constraint = prs_class_type(false);
            ctx.constrained_formal = -1;
            if (!f->constraint) prs_parse_error(104);
        } else {
            // A formal without a constraint gets nm.general as its constraint, so later code finds
            // one in either case.
            f->constraint = make_type<s_nctype>(nm.general);
        }
        char letter = letter_at(position);
        if (letter == 'o' || letter == 0) {
            if (cls.generic_index(f->identifier) >= 0) prs_semantic_error(161);
            cls.formal_generics.push_back(f);
        }
        if (tk() != T_COMMA) break;
        advance();
    }
}

// {====== Parents ======}

std::vector<int> feature_name_list(int twice_message) {
    std::vector<int> names;
    while (int name = prs_feature_name(true)) {
        for (int n : names)
            if (n == name) prs_semantic_name_error(156, nm_text(name), twice_message);
        names.push_back(name);
        if (tk() != T_COMMA) break;
        advance();
    }
    return names;
}

// Reads "old as new" pairs. A missing "as" is only a warning, and the new name is then read from
// the current token. Two pairs may not rename the same old name; the new names are not compared
// here.
ref_list<s_pair> rename_clause() {
    ref_list<s_pair> pairs;
    while (!one_of({K_UNDEFINE, K_EXPORT, K_SELECT, K_END, T_EOF})) {
        auto p = std::make_shared<s_pair>();
        p->line_number = lex.cur.line;
        p->old_name = prs_feature_name(true);
        if (tk() == K_AS)
            advance();
        else
            prs_warning(107);
        p->new_name = prs_feature_name(true);
        for (auto &q : pairs)
            if (q->old_name == p->old_name) prs_semantic_name_error(156, nm_text(p->old_name), 175);
        pairs.push_back(p);
        if (tk() != T_COMMA) break;
        advance();
        // A comma left before "redefine" ends the list, as the loop condition does for the other
        // keywords that can follow.
        if (tk() == K_REDEFINE) break;
    }
    return pairs;
}

// Each item starts with its client list in braces, so the first token that is no left brace ends
// the clause. "all" may be used in one item only; all_seen carries that across the items.
ref_list<s_export> export_clause() {
    ref_list<s_export> items;
    bool all_seen = false;
    while (tk() == T_LBRACE) {
        advance();
        auto e = std::make_shared<s_export>();
        e->exported_to = prs_class_name_list();
        if (tk() == T_RBRACE)
            advance();
        else
            prs_warning(110);
        if (tk() == K_ALL) {
            if (all_seen) prs_semantic_error(180);
            all_seen = true;
            e->all_ = true;
            advance();
        } else {
            e->feature_list = feature_name_list(181);
        }
        items.push_back(e);
    }
    return items;
}

// Called whether or not "inherit" was present: if the class goes straight on to creation,
// features, invariant or end, no parent is read and the default one below is added.
void prs_inheritance() {
    s_class &cls = *ctx.cls;
    if (tk() != K_FEATURE) {
        while (!one_of({K_CREATION, K_INVARIANT, K_END, T_EOF})) {
            auto p = std::make_shared<s_parent>();
            p->line_number = lex.cur.line;
            // Cleared so that the two tests after the type cannot see a class left over from the
            // previous parent.
            ctx.first_class = 0;
            p->classtype = prs_class_type(false);
            if (ctx.first_class == nm.zor_spec) c_constraint_error(404, p->line_number);
            // NONE stands below every class: it has no features to inherit and no instances.
            if (ctx.first_class == nm.none) c_semantic_error(215, p->line_number, nullptr);
            bool adapted = false;
            // The clauses are optional but accepted only in this order. The comma operator runs
            // left to right, so the keyword is consumed before its clause is read. adapted notes
            // that some clause was present, which makes the closing "end" obligatory.
            if (tk() == K_RENAME) advance(), adapted = true, p->rename_clause = rename_clause();
            if (tk() == K_EXPORT) advance(), adapted = true, p->export_clause = export_clause();
            if (tk() == K_UNDEFINE) advance(), adapted = true, p->undefine_clause = feature_name_list(163);
            if (tk() == K_REDEFINE) advance(), adapted = true, p->redefine_clause = feature_name_list(162);
            if (tk() == K_SELECT) advance(), adapted = true, p->select_clause = feature_name_list(182);
            if (tk() == K_END)
                advance();
            else if (adapted)
                prs_parse_error(117);
            cls.inheritance.push_back(p);
            if (tk() == K_FEATURE) break;
        }
    }
    // A class naming no parent inherits from nm.any. Only nm.general may end up with none, as it
    // is the top of the hierarchy.
    if (cls.inheritance.empty() && ctx.class_code != nm.general) {
        auto p = std::make_shared<s_parent>();
        p->classtype = make_type<s_nctype>(nm.any);
        cls.inheritance.push_back(p);
    }
    // Orders the parents by class code, so source order is lost; a parent read from the text keeps
    // its line_number for messages.
    heap_sort(cls.inheritance, [](const ref<s_parent> &a, const ref<s_parent> &b) {
        return a->classtype->identifier > b->classtype->identifier;
    });
}

// {====== Creation clauses ======}

void prs_creation_clauses() {
    s_class &cls = *ctx.cls;
    int last_count = 0;
    while (tk() == K_CREATION) {
        advance();
        auto c = std::make_shared<s_crlist>();
        if (tk() == T_LBRACE) {
            advance();
            c->exported_to = prs_class_name_list();
            if (tk() != T_RBRACE) prs_parse_error(109);
            advance();
        } else {
            // Without a client list the procedures are available to nm.any.
            c->exported_to = {nm.any};
        }
        while (tk() == T_IDENT) {
            int name = nm_feature_id(lex.cur.text);
            c->features.push_back(name);
            ctx.creation_names.push_back(name);
            ctx.creation_count++;
            advance();
            if (tk() != T_COMMA) break;
            advance();
        }
        last_count = static_cast<int>(c->features.size());
        cls.creation_procs.push_back(c);
    }
    if (cls.deferred_class) prs_semantic_error(173);
    // last_count covers only the last clause. An expanded class with two clauses of one name each
    // passes here with 1 and is caught in prs_class, where ctx.creation_count is 2.
    if (cls.expanded_type && last_count >= 2) prs_semantic_error(174);
}

// {====== Features ======}

bool is_creation_name(int name) {
    for (int n : ctx.creation_names)
        if (n == name) return true;
    return false;
}

// Reads the names that share one declaration, such as a, b: INTEGER. At least one is required, and
// a repeated name is an error.
ref_list<s_fname> prs_feature_names() {
    ref_list<s_fname> names;
    for (;;) {
        bool frozen = tk() == K_FROZEN;
        if (frozen) {
            // Set for the declaration as a whole, while the node records it per name. In "a,
            // frozen b" only b is marked frozen, yet the flag is enough for prs_declaration to
            // refuse a deferred body.
            ctx.is_frozen = true;
            advance();
        }
        // Taken before the name is read, since reading it moves the current token on, perhaps to
        // another line.
        int line = lex.cur.line;
        int name = prs_feature_name(false);
        if (!name) break;
        for (auto &n : names)
            if (n->identifier == name) prs_parse_name_error(156, nm_text(name), 166);
        auto f = std::make_shared<s_fname>();
        f->identifier = name;
        f->is_frozen = frozen;
        f->line_number = line;
        names.push_back(f);
        if (tk() != T_COMMA) break;
        advance();
    }
    if (names.empty()) prs_parse_name_error(196, lex.cur.text, 106);
    return names;
}

// Notes that the root's creation procedure has been declared, provided a creation clause lists it.
// Arguments are an error only in the root class itself.
void prs_check_root_creation(const ref_list<s_fname> &names, bool has_args) {
    for (auto &n : names) {
        if (n->identifier != ctx.root_creation || !is_creation_name(n->identifier)) continue;
        ctx.root_creation_found = true;
        if (ctx.is_root && has_args) prs_semantic_name_error(156, nm_text(n->identifier), 202);
    }
}

// Tells a routine or constant from an attribute: a declaration without arguments whose next token
// is none of these, nor "obsolete", is an attribute.
bool starts_routine(int code) {
    return code == K_IS || code == K_REQUIRE || code == K_LOCAL || code == K_EXTERNAL || code == K_DO ||
            code == K_ONCE || code == K_DEFERRED;
}

// The constant after "is"; 0 when the token starts no constant. Its kind is that of the
// manifest constant (K_BOOLEAN for "true" and "false"), with signed set for "+" or "-" before it.
int prs_constant_value(int &kind, bool &is_signed) {
    is_signed = false;
    if (tk() == K_TRUE || tk() == K_FALSE) {
        kind = K_BOOLEAN;
        int value = nm_feature_id(lex.cur.text);
        advance();
        return value;
    }
    if (tk() == T_CONST) {
        kind = lex.cur.kind;
        // The range is tested as an integer only if the declared type is one; an integer constant
        // given to a REAL skips this test.
        if (ctx.integer_type && kind == K_INTEGER && !prs_integer_fits(lex.cur.text)) prs_semantic_error(214);
        if (kind == K_REAL && !prs_real_fits(lex.cur.text)) prs_semantic_error(218);
        int value = nm_feature_id(lex.cur.text);
        advance();
        return value;
    }
    // The lookahead keeps a lone sign unread, so that a result of 0 always means no token was
    // consumed and the caller can try a routine body instead.
    if ((tk() == T_PLUS || tk() == T_MINUS) && lex.look.code == T_CONST) {
        bool minus = tk() == T_MINUS;
        advance();
        kind = lex.cur.kind;
        is_signed = true;
        // The sign joins the digits before the range test, so the value is judged as a whole: "-"
        // and "5" give "-5". A plus is dropped, so "+5" yields the same name code as "5".
        std::string text(minus ? "-" : "");
        text += lex.cur.text;
        if (ctx.integer_type && kind == K_INTEGER && !prs_integer_fits(text)) prs_semantic_error(214);
        if (kind == K_REAL && !prs_real_fits(text)) prs_semantic_error(218);
        int value = nm_feature_id(text);
        advance();
        return value;
    }
    return 0;
}

// A constant of the kind may be declared of the type: an INTEGER constant for INTEGER and REAL,
// a REAL one for REAL, each other kind for its own type; only numbers take a sign.
bool constant_fits(const s_type &type, int kind, bool is_signed) {
    if (is_signed && kind != K_INTEGER && kind != K_REAL) return false;
    if (type_cast<s_b_type>(&type)) return kind == K_BIT;
    int c = type.identifier;
    if (c == nm.integer) return kind == K_INTEGER;
    if (c == nm.real) return kind == K_INTEGER || kind == K_REAL;
    if (c == nm.character) return kind == K_CHARACTER;
    if (c == nm.boolean) return kind == K_BOOLEAN;
    if (c == nm.string) return kind == K_STRING;
    return false;
}

// Parses names, arguments and type, then decides between attribute, constant and routine. The
// single node built is handed with all the names to the replicate functions, which receive the
// class's feature list. clients becomes the export list of the node.
void prs_declaration(const std::vector<int> &clients) {
    s_class &cls = *ctx.cls;
    ctx.is_prefix = ctx.is_infix = ctx.is_frozen = false;
    ctx.formal_args = nullptr;
    ctx.locals = nullptr;
    int line = lex.cur.line;
    ref_list<s_fname> names = prs_feature_names();
    // Starts the check completed by lex_token_read near the end: something must follow the names.
    // In "x y: INTEGER" nothing is read after x, so x is reported rather than taken as an
    // attribute without a type.
    lex_clear_token_read();
    ref_list<s_entity> args;
    if (tk() == T_LPAREN) {
        advance();
        args = prs_entity_declarations();
        if (tk() == T_RPAREN)
            advance();
        else if (args.empty())
            prs_parse_error(132);
        else
            prs_warning(103);
    }
    // Points at a local variable, so it must be cleared before this method returns; the body
    // parser sees the arguments through it meanwhile.
    ctx.formal_args = &args;
    prs_check_root_creation(names, !args.empty());
    ref<s_type> type;
    // Cleared before the type is read, so a declaration without a type cannot inherit the answers
    // of the one before.
    ctx.constant_type = ctx.integer_type = false;
    if (tk() == T_COLON) {
        advance();
        type = prs_type();
    }
    ctx.function = type != nullptr;
    // An infix operator takes its left operand as the target, so it needs exactly one argument and
    // a result. A prefix operator needs a result and no argument.
    if (ctx.is_infix && (!type || args.size() != 1)) c_semantic_error(169, line, &lex.cur.text);
    if (ctx.is_prefix && (!type || !args.empty())) c_semantic_error(168, line, &lex.cur.text);

    ref<s_feat> node;
    bool is_unique = false, is_signed = false;
    int obsolete_msg = 0;
    if (args.empty() && tk() != K_OBSOLETE && !starts_routine(tk())) {
        node = std::make_shared<s_attr>();
    } else {
        if (tk() == K_IS)
            advance();
        else
            prs_warning(138);
        if (tk() == K_OBSOLETE) {
            advance();
            if (!is_string_constant()) prs_parse_error(151);
            obsolete_msg = nm_feature_id(lex.cur.text);
            advance();
        }
        // No value is given in the text here; is_unique passes that on to s_const_replicate.
        if (tk() == K_UNIQUE) {
            if (!type || !ctx.integer_type) prs_semantic_error(185);
            advance();
            node = std::make_shared<s_const>();
            is_unique = true;
        } else if (int kind = 0, value = prs_constant_value(kind, is_signed); value) {
            if (!type || !ctx.constant_type || !constant_fits(*type, kind, is_signed))
                c_semantic_error(184, line, &lex.cur.text);
            auto c = std::make_shared<s_const>();
            c->value = value;
            node = c;
        } else {
            // A type at this point makes the routine a function, and a function may not be listed
            // as a creation procedure.
            if (type)
                for (auto &n : names)
                    if (is_creation_name(n->identifier))
                        prs_semantic_name_error(156, nm_text(n->identifier), 203);
            node = prs_routine_body();
            if (!node) prs_semantic_error(165);
            // Without an alias, an external routine has its own name in C.
            if (auto x = std::dynamic_pointer_cast<s_x_rout>(node); x && !x->aliasname)
                for (auto &n : names)
                    if (!prs_c_name(nm_text(n->identifier))) c_semantic_error(219, line, &lex.cur.text);
            if (auto r = std::dynamic_pointer_cast<s_rout>(node)) r->formal_args = args;
        }
    }
    if (!lex_token_read()) c_semantic_error(165, line, &lex.cur.text);
    node->type = type;
    node->obsolete_msg = obsolete_msg;
    node->line_number = line;
    node->exported_to = clients;
    if (dynamic_cast<s_o_rout *>(node.get()) && type &&
        (type_cast<s_g_type>(type.get()) || type_cast<s_a_type>(type.get())))
        c_semantic_error(170, line, &lex.cur.text);
    if (dynamic_cast<s_d_rout *>(node.get()) && ctx.is_frozen) c_semantic_error(167, line, &lex.cur.text);
    // Constants take their own path because their replication also needs to know whether the value
    // is unique.
    if (auto c = std::dynamic_pointer_cast<s_const>(node))
        s_const_replicate(*c, names, cls.features, is_unique);
    else
        s_feat_replicate(*node, names, cls.features);
    ctx.formal_args = nullptr;
    ctx.locals = nullptr;
    ctx.function = false;
}

// clients holds for all declarations up to the next "feature" keyword. The caller enters on that
// keyword, so the list is set before the first declaration is read.
void prs_feature_clauses() {
    std::vector<int> clients;
    while (!one_of({K_INVARIANT, K_END, T_EOF})) {
        if (tk() == K_FEATURE) {
            advance();
            if (tk() == T_LBRACE) {
                advance();
                clients = prs_class_name_list();
                if (tk() != T_RBRACE) prs_parse_error(109);
                advance();
                // Empty braces mean that nobody is a client, written as nm.none; no braces at all
                // mean nm.any.
                if (clients.empty()) clients = {nm.none};
            } else {
                clients = {nm.any};
            }
            continue;
        }
        prs_declaration(clients);
    }
}

}  // namespace

// Reads groups of names with one type each, for arguments and other entity lists. In "a, b:
// INTEGER" both codes are collected first, and the shared type is then replicated over them into
// the list.
ref_list<s_entity> prs_entity_declarations() {
    ref_list<s_entity> list;
    while (tk() == T_IDENT) {
        s_entity e;
        e.line_number = lex.cur.line;
        std::vector<int> names;
        while (tk() == T_IDENT) {
            names.push_back(nm_feature_id(lex.cur.text));
            advance();
            if (tk() != T_COMMA) break;
            advance();
        }
        if (tk() != T_COLON) prs_parse_error(118);
        advance();
        e.type = prs_type();
        s_entity_replicate(e, names, list);
        if (tk() == T_COMMA) advance();
    }
    // An empty list is accepted only before a token that can rightly follow one, such as the right
    // parenthesis of "()".
    if (list.empty() && !one_of({K_DEFERRED, K_DO, K_ONCE, T_RPAREN}))
        prs_parse_name_error(196, lex.cur.text, 105);
    return list;
}

void prs_class() {
    s_class &cls = *ctx.cls;
    if (tk() == K_INDEXING) skip_indexing();
    if (tk() == K_DEFERRED)
        advance(), cls.deferred_class = true;
    else if (tk() == K_EXPANDED)
        advance(), cls.expanded_type = true;
    if (tk() != K_CLASS) prs_parse_error(112);
    advance();
    int name = prs_class_name();
    if (!name) prs_parse_error(111);
    // The text names the source class, so the name is compared with source_class_code, while the
    // result gets class_code, which differs for an expansion.
    if (name != ctx.source_class_code) prs_parse_name_error(195, nm_text(ctx.source_class_code), 197);
    cls.identifier = ctx.class_code;
    if (ctx.is_root && cls.deferred_class) prs_semantic_error(207);
    if (tk() == T_LBRACKET) {
        // The root class may not be generic.
        if (ctx.is_root) prs_semantic_error(187);
        advance();
        prs_formal_generics();
        if (tk() == T_RBRACKET)
            advance();
        else
            prs_warning(127);
    }
    if (tk() == K_OBSOLETE) {
        advance();
        if (!is_string_constant()) prs_parse_error(151);
        cls.obsolete_msg = nm_feature_id(lex.cur.text);
        advance();
    }
    if (tk() == K_EXPORT) prs_parse_error(201);
    if (tk() == K_INHERIT) advance();
    prs_inheritance();
    if (tk() == K_CREATION) {
        prs_creation_clauses();
        // Counts names over all creation clauses, which the test in prs_creation_clauses does not.
        if (cls.expanded_type && ctx.creation_count >= 2) c_semantic_error(174, 0, &lex.cur.text);
    }
    if (tk() == K_FEATURE) prs_feature_clauses();
    if (tk() == K_INVARIANT) {
        advance();
        cls.classinvariant = prs_assertion();
    }
    // A text that simply stops without its last "end" gets a warning; another token in that place
    // is an error, as something there could not be parsed.
    if (tk() == K_END)
        advance();
    else if (tk() == T_EOF)
        prs_warning(120);
    else
        prs_parse_error(120);
    // A root class needs a creation procedure to start from. The error concerns the class as a
    // whole, so no source position is given.
    if (ctx.is_root && ctx.creation_count == 0 && !ctx.root_creation_found)
        c_semantic_name_error(156, nm_text(ctx.root_creation), 206, 0, nullptr);
    if (tk() != T_EOF) prs_warning(212);
}
