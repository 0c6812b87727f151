// Routine bodies, assertion lists and every instruction.
#include <cctype>
#include <cstdio>

#include "nm_names.h"
#include "prs.h"
#include "prs_entries.h"

namespace {


// Reads routine bodies by recursive descent: prs_routine_body takes the clauses in their fixed
// order, prs_compound gathers instructions until a token that ends the list, and prs_instruction
// picks the reader, which may call prs_compound again. Readers decide on the current token and one
// token of look-ahead, and leave the first token they don't use to their caller. Flags and
// pointers in ctx tell the nested readers which clause they are in. Some omissions, such as a
// missing "end", only warn; most other errors do not return.
bool one_of(std::initializer_list<int> codes) {
    for (int c : codes)
        if (tk() == c) return true;
    return false;
}

// One set serves every assertion list: the words that may follow a precondition, a postcondition,
// a check and a loop invariant. The end of the text is among them, so that an unfinished list
// stops.
bool ends_assertion() {
    return one_of(
            {K_END, K_EXTERNAL, K_LOCAL, K_DEFERRED, K_DO, K_ONCE, K_RESCUE, K_VARIANT, K_UNTIL, T_EOF});
}

// A name with "is" or ":" after it starts a declaration, not an instruction. Stopping there keeps
// a routine that lacks its "end" from taking in the feature after it.
bool ends_compound() {
    return one_of({K_RESCUE, K_END, K_ELSEIF, K_ELSE, K_INVARIANT, K_VARIANT, K_UNTIL, K_WHEN, K_FEATURE,
                   K_IS, K_ENSURE, T_EOF}) ||
            lex.look.code == K_IS || lex.look.code == T_COLON;
}

// A missing "end" leaves the current token in place, so the caller goes on with it as if the "end"
// had been there.
void expect_end(int warning) {
    if (tk() == K_END)
        advance();
    else
        prs_warning(warning);
}

ref<s_stmnt> prs_instruction();

// Message is the caller's error for a formal argument or for a token that is no name. With keep,
// the target stays the current token, so that the caller can read it again as the start of a call.
int prs_writable(int message, bool keep) {
    int name;
    if (tk() == K_RESULT) {
        if (!ctx.function) prs_semantic_error(164);
        name = nm.result_code;
    } else if (tk() == T_IDENT) {
        name = nm_feature_id(lex.cur.text);
        if (ctx.formal_args)
            for (auto &a : *ctx.formal_args)
                if (a->identifier == name) prs_semantic_error(message);
    } else {
        prs_semantic_error(message);
    }
    if (!keep) advance();
    return name;
}

ref<s_stmnt> prs_creation_instruction() {
    auto c = std::make_shared<s_create>();
    c->line_number = lex.cur.line;
    if (tk() == T_BANGBANG) {
        advance();
    } else {
        advance();
        // "! !" written apart is taken like "!!", as a creation without a type.
        if (tk() == T_BANG) {
            advance();
        } else {
            c->type = prs_type();
            if (tk() != T_BANG) prs_parse_error(148);
            advance();
        }
    }
    // The look-ahead is read before prs_writable, which may move past the target. In "!!x.make"
    // the dot is seen here and x is kept, so that prs_expression reads the whole call "x.make".
    bool call = lex.look.code == T_DOT;
    c->target = prs_writable(172, call);
    for (int f : ctx.formal_names)
        if (f == c->target) prs_semantic_error(171);
    if (call) {
        c->initcall = prs_expression();
        if (!c->initcall) c_semantic_error(116, c->line_number, &lex.cur.text);
    }
    if (c->type) ctx.cls->add_supplier(c->type);
    return c;
}

ref<s_stmnt> prs_check() {
    advance();
    auto c = std::make_shared<s_check>();
    c->line_number = lex.cur.line;
    c->code = prs_assertion();
    expect_end(119);
    // A check without clauses gives null, which prs_compound leaves out of its list.
    if (c->code.empty()) return nullptr;
    return c;
}

ref<s_stmnt> prs_debug() {
    advance();
    auto d = std::make_shared<s_debug>();
    d->line_number = lex.cur.line;
    if (tk() == T_LPAREN) {
        advance();
        // Reading stops at the first token that is no string, so a comma before ")" is accepted
        // and "debug ()" has no labels.
        while (is_string_constant()) {
            d->labels.push_back(nm_feature_id(lex.cur.text));
            advance();
            if (tk() != T_COMMA) break;
            advance();
        }
        if (tk() == T_RPAREN)
            advance();
        else
            prs_warning(147);
    }
    d->code = prs_compound();
    expect_end(122);
    if (!d->code) return nullptr;
    return d;
}

ref<s_stmnt> prs_loop() {
    if (tk() != K_FROM) prs_parse_error(128);
    advance();
    auto l = std::make_shared<s_loop>();
    l->line_number = lex.cur.line;
    l->from_part = prs_compound();
    if (tk() == K_INVARIANT) {
        advance();
        l->loop_invariant = prs_assertion();
    }
    if (tk() == K_VARIANT) {
        advance();
        // Only prs_assertion restarts the numbering of untagged clauses, so after an invariant
        // with two of them an untagged variant is labelled "Nr. 3".
        l->loop_variant = prs_assertion_clause();
    }
    if (tk() != K_UNTIL) prs_parse_error(158);
    advance();
    l->until_condition = prs_expression();
    if (tk() != K_LOOP) prs_parse_error(141);
    advance();
    l->loop_body = prs_compound();
    expect_end(124);
    return l;
}

// A conditional; each "elseif" part is a nested conditional, the only instruction of
// its parent's else part. Built in a loop, so that "elseif" chains need no stack.
ref<s_stmnt> prs_if() {
    ref<s_cond> outermost, parent;
    int parts = 0;
    do {
        // The "if" counts as the first part: with a bound of 4000, 3999 "elseif" parts pass and
        // the next one is reported.
        if (++parts > prs_max_elseif) c_constraint_error(elseif_parts_too_many, lex.cur.line);
        advance();  // "if" or "elseif"
        auto c = std::make_shared<s_cond>();
        c->line_number = lex.cur.line;
        c->condition = prs_expression();
        if (!c->condition) prs_parse_error(115);
        if (tk() == K_THEN)
            advance();
        else
            prs_warning(155);
        c->then_part = prs_compound();
        if (parent) {
            parent->else_part = std::make_shared<s_stlist>();
            parent->else_part->statements.push_back(c);
        } else {
            outermost = c;
        }
        parent = c;
    } while (tk() == K_ELSEIF);
    // By now parent is the innermost conditional, so the "else" belongs to the last "elseif". One
    // "end" closes the whole chain.
    if (tk() == K_ELSE) {
        advance();
        parent->else_part = prs_compound();
    }
    expect_end(121);
    return outermost;
}

ref<s_expr> prs_choice_bound() {
    ref<s_expr> e = prs_expression();
    if (!e) prs_parse_error(136);
    return e;
}

// Each choice becomes a case of its own: "when 1, 3..5 then" gives the cases 1 to 1 and 3 to 5. A
// single value uses one node for both bounds.
ref_list<s_case> prs_when_parts() {
    ref_list<s_case> cases;
    while (tk() == K_WHEN) {
        advance();
        size_t first = cases.size();
        for (;;) {
            auto c = std::make_shared<s_case>();
            c->lower_bound = c->upper_bound = prs_choice_bound();
            if (tk() == T_DOTDOT) {
                advance();
                c->upper_bound = prs_choice_bound();
            }
            cases.push_back(c);
            if (tk() != T_COMMA) break;
            advance();
        }
        if (tk() == K_THEN)
            advance();
        else
            prs_warning(155);
        ref<s_stlist> code = prs_compound();
        // The choices of one "when" share a single instruction list, which is null when the part
        // is empty; first marks where they begin among the cases.
        for (size_t i = first; i < cases.size(); i++) cases[i]->code = code;
    }
    return cases;
}

ref<s_stmnt> prs_inspect() {
    advance();
    auto m = std::make_shared<s_multi>();
    m->line_number = lex.cur.line;
    m->inspect_value = prs_expression();
    m->cases = prs_when_parts();
    if (tk() == K_ELSE) {
        advance();
        // An empty "else" also gives a null default_case, so this flag is what tells it from an
        // absent one.
        m->has_default = true;
        m->default_case = prs_compound();
    }
    expect_end(125);
    return m;
}

ref<s_stmnt> prs_retry() {
    // The flag is set only while prs_routine_body reads a rescue clause.
    if (!ctx.rescue) prs_semantic_error(194);
    auto r = std::make_shared<s_retry>();
    r->line_number = lex.cur.line;
    advance();
    return r;
}

ref<s_stmnt> prs_assignment() {
    // The operator is still the look-ahead here; prs_writable then moves onto it and the advance
    // below passes it.
    bool attempt = lex.look.code == T_RASSIGN;
    ref<s_assign> a = attempt ? std::make_shared<s_rassgn>() : std::make_shared<s_assign>();
    a->line_number = lex.cur.line;
    a->target = prs_writable(attempt ? 178 : 177, false);
    advance();
    // The old value is put back rather than cleared, so that the flag holds for this source alone.
    bool saved = ctx.array_flag;
    ctx.array_flag = true;
    a->source = prs_expression();
    ctx.array_flag = saved;
    if (!a->source) prs_parse_error(183);
    return a;
}

ref<s_stmnt> prs_call_instruction() {
    auto e = std::make_shared<s_estmnt>();
    e->line_number = lex.cur.line;
    e->expression = prs_expression();
    // An assignment to a single name was sent to prs_assignment, so an assignment sign here
    // follows a longer expression, as in "a.b := c".
    if (tk() == T_ASSIGN || tk() == T_RASSIGN) prs_semantic_error(176);
    return e;
}

ref<s_stmnt> prs_instruction() {
    // The level is held until the instruction is read to its end, nested compounds included. An
    // "elseif" chain is built within one call and so takes one level.
    prs_nesting level(ctx.instruction_depth, instructions_too_deep);
    switch (tk()) {
        case T_BANGBANG:
        case T_BANG: return prs_creation_instruction();
        case K_CHECK: return prs_check();
        case K_DEBUG: return prs_debug();
        case K_FROM: return prs_loop();
        case K_IF: return prs_if();
        case K_INSPECT: return prs_inspect();
        case K_RETRY: return prs_retry();
        default:
            if (lex.look.code == T_ASSIGN || lex.look.code == T_RASSIGN) return prs_assignment();
            return prs_call_instruction();
    }
}

}  // namespace

// The list is made at the first instruction kept, so a compound that is empty, or holds only empty
// check and debug instructions, gives null.
ref<s_stlist> prs_compound() {
    if (tk() == K_ENSURE) return nullptr;
    ref<s_stlist> list;
    while (!ends_compound()) {
        ref<s_stmnt> s = prs_instruction();
        if (!s) continue;
        if (!list) {
            list = std::make_shared<s_stlist>();
            list->make();
        }
        list->statements.push_back(s);
    }
    return list;
}

ref<s_label> prs_assertion_clause() {
    auto l = std::make_shared<s_label>();
    l->line_number = lex.cur.line;
    if (lex.look.code == T_COLON) {
        if (tk() != T_IDENT) prs_parse_error(139);
        l->label = nm_feature_id(lex.cur.text);
        advance();
        advance();
    } else {
        l->label = nm_feature_id("Nr. " + std::to_string(ctx.untagged++));
    }
    // A tag may stand without an expression: in "a: b: x > 0" the clause a meets "b" with a colon
    // after it and keeps a null expression.
    if (!ends_assertion() && lex.look.code != T_COLON) l->expression = prs_expression();
    return l;
}

ref_list<s_label> prs_assertion() {
    // Numbers restart for each list, but a clause left out below has used its number: if the first
    // of two untagged clauses is dropped, the other remains "Nr. 2".
    ctx.untagged = 1;
    ref_list<s_label> list;
    while (!ends_assertion()) {
        ctx.old_mark = false;
        ref<s_label> clause = prs_assertion_clause();
        // A clause that saves no value at entry cannot be tested: it is left out, and said so.
        if (ctx.old_mark)
            c_warning(old_clause_left_out, clause->line_number);
        else
            list.push_back(clause);
    }
    ctx.old_mark = false;
    return list;
}

ref<s_feat> prs_routine_body() {
    ref_list<s_label> pre, post;
    bool require_else = false, ensure_then = false;
    if (tk() == K_REQUIRE) {
        advance();
        if (tk() == K_ELSE) advance(), require_else = true;
        ctx.precondition = true;
        pre = prs_assertion();
        ctx.precondition = false;
    }
    ref_list<s_entity> locals;
    if (tk() == K_LOCAL) {
        advance();
        locals = prs_entity_declarations();
        // This points at a variable of this function, so it is taken back before the return.
        // Locals are thus known to the body, the postcondition and the rescue clause, but not to
        // the precondition, which is read earlier.
        ctx.locals = &locals;
    }
    enum { external, deferred, once, normal } kind;
    int langname = 0, aliasname = 0;
    ref<s_stlist> body;
    switch (tk()) {
        case K_EXTERNAL:
            kind = external;
            advance();
            if (!is_string_constant()) prs_parse_error(140);
            langname = nm_feature_id(lex.cur.text);
            advance();
            if (tk() == K_ALIAS) {
                advance();
                // The alias is the routine's name in C.
                if (!is_string_constant() || !prs_c_name(lex.cur.text)) prs_parse_error(102);
                aliasname = nm_feature_id(lex.cur.text);
                advance();
            }
            break;
        case K_DEFERRED:
            kind = deferred;
            advance();
            break;
        case K_ONCE:
        case K_DO:
            kind = tk() == K_ONCE ? once : normal;
            advance();
            body = prs_compound();
            break;
        default: prs_semantic_error(165);
    }
    if (tk() == K_ENSURE) {
        advance();
        if (tk() == K_THEN) advance(), ensure_then = true;
        ctx.postcondition = true;
        post = prs_assertion();
        ctx.postcondition = false;
    }
    ref<s_stlist> rescue;
    // Presence is noted apart from the list, since an empty rescue clause gives null yet is still
    // refused for a deferred routine.
    bool has_rescue = tk() == K_RESCUE;
    if (has_rescue) {
        if (kind == external) prs_semantic_error(193);
        advance();
        ctx.rescue = true;
        rescue = prs_compound();
        ctx.rescue = false;
    }
    expect_end(123);
    if ((kind == deferred || kind == external) && (!locals.empty() || has_rescue)) prs_semantic_error(186);

    ref<s_rout> r;
    // A deferred routine has no place for a body, locals or a rescue clause; the check above has
    // made sure that none was given.
    if (kind == deferred) {
        r = std::make_shared<s_d_rout>();
    } else {
        ref<s_e_rout> e;
        if (kind == external) {
            auto x = std::make_shared<s_x_rout>();
            x->langname = langname;
            x->aliasname = aliasname;
            e = x;
        } else if (kind == once) {
            e = std::make_shared<s_o_rout>();
        } else {
            e = std::make_shared<s_n_rout>();
        }
        e->body = body;
        e->locals = locals;
        e->rescue_clause = rescue;
        r = e;
    }
    r->preconditions = pre;
    r->postconditions = post;
    r->require_else = require_else;
    r->ensure_then = ensure_then;
    ctx.locals = nullptr;
    return r;
}
