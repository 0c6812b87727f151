// Types: class, generic, expanded, anchored, BIT and POINTER types, formal generics, and
// the reading of a generic expansion, whose basic formals become basic types.
#include <climits>
#include <cstdio>

#include "nm_names.h"
#include "prs.h"
#include "prs_entries.h"

namespace {

// The class of a basic keyword, "double" read as "real"; 0 for another token.
int basic_class() {
    switch (tk()) {
        case K_INTEGER: return nm.integer;
        case K_CHARACTER: return nm.character;
        case K_BOOLEAN: return nm.boolean;
        case K_REAL: return nm.real;
        default: return 0;
    }
}

// The run's node of a basic class.
const ref<s_type> &basic_node(int code) {
    // A code that is none of the first three gives the REAL node, so callers must pass a basic
    // class.
    if (code == nm.integer) return nm.integer_type;
    if (code == nm.character) return nm.character_type;
    if (code == nm.boolean) return nm.boolean_type;
    return nm.real_type;
}

// Marks the type just read as one that has constants, and notes whether it is INTEGER. The flags
// sit in ctx because the returned node is shared by the run.
ref<s_type> basic_type(int code) {
    ctx.constant_type = true;
    ctx.integer_type = code == nm.integer;
    return basic_node(code);
}

void require_class(int code, std::string_view name) {
    if (!prs_is_class_name(code)) prs_semantic_name_error(199, name, 190);
}

// Reached when a name is among the header's formals but the class has no such formal. The text is
// flushed before the raise, so that it appears ahead of anything the raise prints.
[[noreturn]] void used_in_own_constraint(int name) {
    std::fputs("\nInternal Compiler error:\n", stdout);
    std::printf("The formal generic Parameter \"%s\" is possibly\n", nm_text(name).c_str());
    std::fputs("used in its own constraint (class header).\n", stdout);
    std::fflush(stdout);
    c_raise(0);
}

// Starts after the "[" and leaves the "]" to the caller. A missing comma only warns, and the next
// type is read as if it were there.
ref_list<s_type> prs_actual_generics() {
    ref_list<s_type> actuals;
    while (tk() != T_RBRACKET && tk() != T_EOF) {
        actuals.push_back(prs_type());
        if (tk() == T_COMMA)
            advance();
        else if (tk() != T_RBRACKET)
            prs_warning(114);
    }
    return actuals;
}

// The actuals at the positions whose code letter in the expansion's name is "o".
ref_list<s_type> prs_filter_actuals(const ref_list<s_type> &actuals, int expansion) {
    std::string name = nm_text(expansion);
    // The letters run from the second character to the next underscore. In a name that begins
    // "_oi_", end is 3 and the letters are "oi": the first actual is kept and the second dropped.
    // An actual beyond the last letter is kept.
    size_t end = name.find('_', 1);
    std::string letters = name.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    ref_list<s_type> kept;
    for (size_t i = 0; i < actuals.size(); i++)
        if (i >= letters.size() || letters[i] == 'o') kept.push_back(actuals[i]);
    return kept;
}

ref<s_type> formal_generic(int position, int name, bool expanded) {
    if (expanded) prs_parse_error(143);
    // Its constraint would have to be known before it is read.
    if (position == ctx.constrained_formal) prs_semantic_error(213);
    // In the text of an expansion, the formal's position picks its letter: with letters "oi", the
    // formal at position 1 reads as INTEGER. A position past the end gives 0 and the formal stays
    // generic.
    if (!ctx.letters.empty()) {
        char letter = static_cast<size_t>(position) < ctx.letters.size() ? ctx.letters[position] : 0;
        switch (letter) {
            case 'c': advance(); return basic_type(nm.character);
            case 'i': advance(); return basic_type(nm.integer);
            case 'b': advance(); return basic_type(nm.boolean);
            case 'r': advance(); return basic_type(nm.real);
            default: break;  // "o", or no letter: the formal stays
        }
    }
    // The class's own list can be shorter than the header's, because an expansion drops formals.
    // The node therefore takes the index in the class, not position.
    int kept = ctx.cls->generic_index(name);
    if (kept < 0) used_in_own_constraint(name);
    auto g = make_type<s_g_type>(name);
    g->constraint = ctx.cls->generic_constraint(kept);
    g->generic_index = kept;
    advance();
    return g;
}

ref<s_type> bit_type() {
    advance();
    auto b = make_type<s_b_type>(nm.bit_n);
    require_class(nm.bit_n, "bit_n");
    ctx.constant_type = true;
    if (tk() == T_CONST) {
        if (lex.cur.kind != K_INTEGER) prs_semantic_error(188);
        long long dim = 0;
        // 2147483647 / 8192 is 262143, the largest size accepted. Testing after each digit also
        // keeps dim from overflowing.
        for (char c : lex.cur.text) {
            dim = dim * 10 + (c - '0');
            // A BIT type's code holds its size times 8192 in an INTEGER.
            if (dim > INT_MAX / 8192) prs_semantic_error(188);
        }
        if (dim < 1) prs_semantic_error(189);
        b->dim = static_cast<int>(dim);
    } else if (tk() == T_MINUS) {
        prs_semantic_error(189);
    } else {
        // A size given by name is stored as the negated name code. Literal sizes are at least 1,
        // so the sign tells the two apart as long as name codes are positive.
        b->dim = -nm_feature_id(lex.cur.text);
    }
    advance();
    return b;
}

}  // namespace

// Counts from 0 in the order of ctx.formal_names; -1 means the name is no formal.
int prs_formal_generic_index(int name) {
    for (size_t i = 0; i < ctx.formal_names.size(); i++)
        if (ctx.formal_names[i] == name) return static_cast<int>(i);
    return -1;
}

ref<s_type> prs_type() {
    prs_nesting level(ctx.type_depth, types_too_deep);
    // Cleared at the start, so that afterwards the flags describe this type and not the one read
    // before it. Types that set neither, such as POINTER and "like", leave both false.
    ctx.constant_type = ctx.integer_type = false;
    switch (tk()) {
        case K_POINTER: advance(); return make_type<s_p_type>(nm.pointer);
        case K_EXPANDED: advance(); return prs_class_type(true);
        case K_BIT: return bit_type();
        case K_LIKE: {
            advance();
            auto a = make_type<s_a_type>(0);
            if (tk() == K_CURRENT) {
                // Current has a reserved anchor code; other anchors are feature names, which may
                // be operators.
                a->anchor = nm.current_code;
                advance();
            } else {
                a->anchor = prs_feature_name(true);
            }
            return a;
        }
        default: return prs_class_type(false);
    }
}

// Tries basic classes first, then formal generics, then other classes, so a formal hides a class
// of the same name.
ref<s_type> prs_class_type(bool expanded) {
    ctx.integer_type = false;
    if (tk() == K_STRING) ctx.constant_type = true;
    if (int code = basic_class()) {
        require_class(code, nm_text(code));
        advance();
        return basic_type(code);
    }
    if (tk() != T_IDENT && tk() != K_STRING && tk() != K_NONE) prs_parse_error(113);
    int name = nm_feature_id(lex.cur.text);
    int position = prs_formal_generic_index(name);
    if (position >= 0) return formal_generic(position, name, expanded);

    // Formals are looked up by feature code and classes by class code, so the same text is turned
    // into a code twice.
    int code = nm_class_id(lex.cur.text);
    // Saved now because the actuals may run over several lines, and the expansion is recorded at
    // the line of its class name.
    int line = lex.cur.line;
    if (!ctx.first_class) ctx.first_class = code;
    require_class(code, lex.cur.text);
    advance();
    if (tk() != T_LBRACKET) return make_type<s_nctype>(code, expanded);
    advance();
    auto g = make_type<s_gctype>(code, expanded);
    g->actual_generics = prs_actual_generics();
    if (tk() == T_RBRACKET)
        advance();
    else
        prs_warning(149);
    // The actuals' flags are not the type's: a generic class type carries no constants.
    ctx.constant_type = ctx.integer_type = false;
    // The expansion's name is made while the actuals are still complete; after that the list is
    // filtered. If none is left, as when the single actual is basic, the type is an ordinary class
    // type under the expansion's code.
    if (int expansion = nm_expansion_name(g.get())) {
        g->identifier = expansion;
        ctx.expansions.emplace_back(expansion, line);
        g->actual_generics = prs_filter_actuals(g->actual_generics, expansion);
        if (g->actual_generics.empty()) return make_type<s_nctype>(expansion, expanded);
    }
    return g;
}

// A BIT constant takes its size from the length of its text, so eight characters give dim 8, and
// it needs a new node. The basic types and STRING return nodes shared by the run.
ref<s_type> prs_constant_type(int kind, size_t length) {
    switch (kind) {
        case K_BIT: {
            auto b = make_type<s_b_type>(nm.bit_n);
            b->dim = static_cast<int>(length);
            return b;
        }
        case K_BOOLEAN: return nm.boolean_type;
        case K_CHARACTER: return nm.character_type;
        case K_INTEGER: return nm.integer_type;
        case K_UNUSED:
        case K_REAL: return nm.real_type;
        case K_STRING: return nm.string_type;
        default: return make_type<s_s_type>(0);
    }
}
