// Expressions by precedence level, calls, manifest arrays and constants, and the names
// of operator features.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "nm_names.h"
#include "prs.h"
#include "prs_entries.h"

namespace {

// Reads expressions by recursive descent: a level reads its operands from the next tighter level
// and folds its own operators from the left. From loosest to tightest the levels are implies, or
// and xor, and, comparison, sum, product, power, free infix, free prefix, sign or not, old, and
// the call chain. An operator becomes a call node whose target is the left operand and whose
// feature is the operator's name code. The readers share the token in lex and the state in ctx,
// and leave the current token just after what they read. Errors leave by raising, whereas warnings
// let the parse go on.
ref<s_expr> prs_or_expr();

// The call's depth from its target and arguments, bounded.
void set_depth(s_d_expr &d) {
    // One more than the deepest part: a target of depth 2 with arguments of depth 0 and 4 gives 5.
    // A call without a target counts it as 0.
    int inner = d.entity_part ? d.entity_part->depth : 0;
    for (const auto &a : d.actual_args)
        if (a) inner = std::max(inner, a->depth);
    d.depth = inner + 1;
    // Chains such as a.b.c or a + b + c deepen the tree in a loop, without nested calls of
    // prs_expression, so its nesting limit doesn't see them. This check on the node does.
    if (d.depth > prs_max_call_depth) c_constraint_error(calls_too_deep, lex.cur.line);
}

ref<s_d_expr> infix(const ref<s_expr> &left, int name, const ref<s_expr> &right) {
    if (!right) prs_parse_error(145);
    auto d = std::make_shared<s_d_expr>();
    d->entity_part = left;
    d->feature_part = name;
    d->actual_args.push_back(right);
    set_depth(*d);
    return d;
}

// A prefix operator is a call on its operand with no arguments.
ref<s_d_expr> prefix(const ref<s_expr> &operand, int name) {
    if (!operand) prs_parse_error(145);
    auto d = std::make_shared<s_d_expr>();
    d->entity_part = operand;
    d->feature_part = name;
    set_depth(*d);
    return d;
}

bool is_local_name(int name) {
    // Null when there are no locals to search, which counts as not found.
    if (!ctx.locals) return false;
    for (auto &e : *ctx.locals)
        if (e->identifier == name) return true;
    return false;
}

int prs_expect_identifier() {
    if (tk() != T_IDENT) prs_parse_name_error(196, lex.cur.text, 137);
    // The name code is taken before advance() replaces the current token.
    int name = nm_feature_id(lex.cur.text);
    advance();
    return name;
}

// Manifest arrays are accepted only while array_flag is set. The old value is put back afterwards,
// so reading an argument doesn't change what its surroundings allow.
ref<s_expr> with_array_flag(ref<s_expr> (*reader)()) {
    bool saved = ctx.array_flag;
    ctx.array_flag = true;
    ref<s_expr> e = reader();
    ctx.array_flag = saved;
    return e;
}

// The class's node of the name.
ref<s_expr> name_node(int name) {
    // The reference is to the map's slot, so filling it stores the node for later mentions. All
    // mentions of a name share one node, and a change made to it shows at each of them.
    ref<s_i_expr> &node = ctx.name_nodes[name];
    if (!node) {
        node = std::make_shared<s_i_expr>();
        node->identifier = name;
    }
    return node;
}

// The class's node of the constant of that kind and text code. A BIT constant has a node
// of its own: its type records the size a flat form resolves.
ref<s_expr> constant_node(int kind, int value, size_t length) {
    auto make = [&] {
        auto c = std::make_shared<s_c_expr>();
        c->value = value;
        c->type = prs_constant_type(kind, length);
        return c;
    };
    if (kind == K_BIT) return make();
    // The key holds the kind in the upper 32 bits and the text code in the lower: kind 3 with code
    // 7 gives 3 * 4294967296 + 7. The kind keeps an INTEGER and a STRING of the same text apart,
    // and the unsigned cast stops a negative code from spilling into the kind.
    ref<s_c_expr> &node = ctx.constant_nodes[static_cast<int64_t>(kind) << 32 | static_cast<uint32_t>(value)];
    if (!node) node = make();
    return node;
}

// Starts after the "(" and leaves the ")" to the caller. An argument must be followed by a comma
// or ")", so "f(a b)" stops with error 210 at b.
ref_list<s_expr> prs_actual_arguments() {
    ref_list<s_expr> args;
    if (tk() == T_RPAREN) return args;
    while (tk() != T_RPAREN && tk() != T_DOT && tk() != T_EOF) {
        args.push_back(with_array_flag(prs_expression));
        if (tk() == T_COMMA)
            advance();
        else if (tk() != T_RPAREN)
            prs_parse_error(210);
    }
    return args;
}

ref_list<s_expr> prs_manifest_array() {
    ref_list<s_expr> values;
    while (tk() != T_RSHIFT && tk() != T_EOF) {
        values.push_back(prs_expression());
        // Any token but a comma ends the list; the caller then checks for the closing ">>" and
        // warns if it is missing.
        if (tk() != T_COMMA) break;
        advance();
    }
    return values;
}

// bare_identifier tells the call chain whether a "(" that follows opens arguments. It is true only
// after a plain name.
ref<s_expr> prs_primary(bool &bare_identifier) {
    bare_identifier = false;
    switch (tk()) {
        case K_CURRENT: advance(); return nm.current_node;
        case K_TRUE:
        case K_FALSE: {
            // The length is 0 because prs_constant_type uses it for BIT constants alone.
            ref<s_expr> c = constant_node(K_BOOLEAN, nm_feature_id(lex.cur.text), 0);
            advance();
            return c;
        }
        case K_RESULT:
            // Result needs a function to belong to, and has no value yet in a precondition.
            if (!ctx.function) prs_semantic_error(164);
            if (ctx.precondition) prs_semantic_error(216);
            advance();
            return nm.result_node;
        case T_LSHIFT: {
            // The depth stays raised while the elements are read, so an array inside a call's
            // arguments, as in <<f(<<1>>)>>, is refused too, although those arguments set
            // array_flag.
            if (ctx.array_depth > 0) c_constraint_error(402, lex.cur.line);
            if (!ctx.array_flag) c_constraint_error(405, lex.cur.line);
            advance();
            auto t = std::make_shared<s_t_expr>();
            ctx.array_depth++;
            t->values = prs_manifest_array();
            ctx.array_depth--;
            // The array lies one level above its deepest element: elements of depth 0 and 3 give
            // 4. An empty array keeps the depth it was made with.
            for (const auto &v : t->values)
                if (v) t->depth = std::max(t->depth, v->depth + 1);
            if (tk() == T_RSHIFT)
                advance();
            else
                prs_warning(101);
            return t;
        }
        // Parentheses leave no node of their own; grouping shows only in the shape of the tree. As
        // bare_identifier stays false, "(f)(x)" isn't read as a call of f with x.
        case T_LPAREN: {
            advance();
            ref<s_expr> inner = prs_expression();
            if (tk() == T_RPAREN)
                advance();
            else
                prs_warning(142);
            return inner;
        }
        case T_CONST: {
            // The ranges are checked before the text becomes a shared constant node.
            if (lex.cur.kind == K_INTEGER && !prs_integer_fits(lex.cur.text)) prs_semantic_error(214);
            if (lex.cur.kind == K_REAL && !prs_real_fits(lex.cur.text)) prs_semantic_error(218);
            ref<s_expr> c = constant_node(lex.cur.kind, nm_feature_id(lex.cur.text), lex.cur.text.size());
            advance();
            return c;
        }
        case T_IDENT: {
            int name = nm_feature_id(lex.cur.text);
            // A local may not be named in a precondition or postcondition, so it is refused before
            // a node is made.
            if ((ctx.precondition || ctx.postcondition) && is_local_name(name))
                prs_parse_name_error(196, lex.cur.text, 208);
            ref<s_expr> i = name_node(name);
            advance();
            bare_identifier = true;
            return i;
        }
        default: prs_parse_name_error(196, lex.cur.text, 137);
    }
}

// chain is the whole expression so far, and last is the call that may still receive arguments. For
// a.b(x).c the first dot makes b on a, the "(" gives x to that node, and the second dot makes c on
// the result.
ref<s_expr> prs_call_chain() {
    bool may_take_args;
    ref<s_expr> chain = prs_primary(may_take_args);
    ref<s_d_expr> last;  // the last "." element
    while (tk() == T_DOT || (tk() == T_LPAREN && may_take_args)) {
        if (tk() == T_LPAREN) {
            advance();
            // A name node has no place for arguments, so "f(x)" becomes a call of f on Current.
            // The shared name node itself is left unchanged. The cast holds because, with no dot
            // read yet, arguments are allowed only after a plain name.
            if (!last) {
                auto d = std::make_shared<s_d_expr>();
                d->entity_part = nm.current_node;
                d->feature_part = static_cast<s_i_expr &>(*chain).identifier;
                chain = last = d;
            }
            last->actual_args = prs_actual_arguments();
            // Computed again, because the arguments may be deeper than the target the node was
            // first measured with.
            set_depth(*last);
            if (tk() == T_RPAREN)
                advance();
            else
                prs_warning(103);
            // A second "(" directly after the arguments isn't taken: for "f(x)(y)" the loop ends
            // and "(y)" is left to the caller.
            may_take_args = false;
        } else {
            advance();
            auto d = std::make_shared<s_d_expr>();
            d->entity_part = chain;
            d->feature_part = prs_expect_identifier();
            set_depth(*d);
            chain = last = d;
            may_take_args = true;
        }
    }
    return chain;
}

// old covers one call chain, so "old a.b + c" applies it to a.b alone. The chain comes back as an
// ordinary node; the sign that old was used is ctx.old_mark.
ref<s_expr> prs_old_expr() {
    if (tk() == K_OLD) {
        if (!ctx.postcondition) prs_semantic_error(159);
        advance();
        ctx.old_mark = true;
        return prs_call_chain();
    }
    if (tk() == K_STRIP) c_constraint_error(403, lex.cur.line);
    return prs_call_chain();
}

// At most one sign or not is taken, and the operand comes from prs_old_expr, so "- -a" is an error
// at the second minus.
ref<s_expr> prs_unary_expr() {
    if (tk() == T_PLUS || tk() == T_MINUS || tk() == K_NOT) {
        int name = prefix_names[tk()];
        bool minus = tk() == T_MINUS;
        advance();
        // The smallest INTEGER has no positive counterpart: "-" written before its digits makes
        // the one constant, unless a call on the digits' value follows.
        std::string negative = "-" + std::string(lex.cur.text);
        // For "-2147483648" the digits alone exceed 2147483647 but the signed text fits, so it
        // becomes one constant. "-5" fits without its sign and stays a prefix minus on the
        // constant 5.
        if (minus && tk() == T_CONST && lex.cur.kind == K_INTEGER && lex.look.code != T_DOT &&
            !prs_integer_fits(lex.cur.text) && prs_integer_fits(negative)) {
            ref<s_expr> c = constant_node(K_INTEGER, nm_feature_id(negative), 0);
            advance();
            return c;
        }
        return prefix(prs_old_expr(), name);
    }
    return prs_old_expr();
}

// A free operator may stand before a sign, so "@ -a" applies @ to -a; the reverse order isn't
// accepted.
ref<s_expr> prs_free_prefix_expr() {
    if (tk() == T_FREE) {
        int name = prs_prefix_name(lex.cur.text);
        advance();
        return prefix(prs_unary_expr(), name);
    }
    return prs_unary_expr();
}

ref<s_expr> prs_free_infix_expr() {
    ref<s_expr> left = prs_free_prefix_expr();
    if (!left) return left;
    while (tk() == T_FREE) {
        int name = prs_infix_name(lex.cur.text);
        advance();
        left = infix(left, name, prs_free_prefix_expr());
    }
    return left;
}

// Folds from the left, so a ^ b ^ c is (a ^ b) ^ c. Signs bind tighter, which makes -a ^ b the
// power of -a.
ref<s_expr> prs_power_expr() {
    ref<s_expr> left = prs_free_infix_expr();
    if (!left) return left;
    while (tk() == T_POWER) {
        advance();
        left = infix(left, infix_names[T_POWER], prs_free_infix_expr());
    }
    return left;
}

ref<s_expr> prs_multiplicative_expr() {
    ref<s_expr> left = prs_power_expr();
    if (!left) return left;
    while (tk() == T_STAR || tk() == T_SLASH || tk() == T_DSLASH || tk() == T_MOD) {
        int name = infix_names[tk()];
        advance();
        left = infix(left, name, prs_power_expr());
    }
    return left;
}

// The loop gives a - b - c the shape (a - b) - c; recursion on the right operand would change its
// value.
ref<s_expr> prs_additive_expr() {
    ref<s_expr> left = prs_multiplicative_expr();
    if (!left) return left;
    while (tk() == T_PLUS || tk() == T_MINUS) {
        int name = infix_names[tk()];
        advance();
        left = infix(left, name, prs_multiplicative_expr());
    }
    return left;
}

// Takes at most one comparison. In "a < b < c" the second "<" is left for the caller, since
// comparisons don't chain.
ref<s_expr> prs_relational_expr() {
    ref<s_expr> left = prs_additive_expr();
    switch (tk()) {
        case T_LT:
        case T_LE:
        case T_GT:
        case T_GE:
        case T_EQ:
        case T_NE: {
            int name = infix_names[tk()];
            advance();
            return infix(left, name, prs_additive_expr());
        }
        default: return left;
    }
}

ref<s_expr> prs_and_expr() {
    ref<s_expr> left = prs_relational_expr();
    while (tk() == K_AND) {
        int name = infix_names[K_AND];
        advance();
        // "and then" arrives as two tokens, and the second one switches the name to the two-word
        // operator before the right operand is read.
        if (tk() == K_THEN) {
            name = infix_names[T_AND_THEN];
            advance();
        }
        left = infix(left, name, prs_relational_expr());
    }
    return left;
}

ref<s_expr> prs_or_expr() {
    ref<s_expr> left = prs_and_expr();
    while (tk() == K_OR || tk() == K_XOR) {
        int name = infix_names[tk()];
        advance();
        // The test on the name keeps "else" to "or"; after "xor" it isn't consumed.
        if (name == infix_names[K_OR] && tk() == K_ELSE) {
            name = infix_names[T_OR_ELSE];
            advance();
        }
        left = infix(left, name, prs_and_expr());
    }
    return left;
}

bool is_free_operator(std::string_view text) {
    if (text.empty()) return false;
    char first = text[0];
    if (first != '#' && first != '&' && first != '@' && first != '|') return false;
    // Unsigned, so that bytes above 127 don't turn negative and count as control characters. An
    // operator of one character, such as "#", has no rest to check and passes.
    for (unsigned char c : text.substr(1))
        if (c <= ' ' || c == '%') return false;
    return true;
}

}  // namespace

// Expects decimal digits after an optional minus, without checking them. 2147483648 passes the
// loop and is then accepted only with the minus.
bool prs_integer_fits(std::string_view text) {
    bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    long long value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
        // Leaving here keeps value small enough that a very long run of digits can't overflow it.
        if (value > 2147483648LL) return false;
    }
    return value <= (negative ? 2147483648LL : 2147483647LL);
}

bool prs_real_fits(std::string_view text) {
    std::string digits(text);
    char *end = nullptr;
    errno = 0;
    double value = std::strtod(digits.c_str(), &end);
    // The whole text must have been read. ERANGE is set for underflow as well, so the infinity
    // test makes the difference: 1e999 is refused, 1e-999 accepted.
    return *end == '\0' && !(errno == ERANGE && std::isinf(value));
}

ref<s_expr> prs_expression() {
    prs_nesting level(ctx.expression_depth, expressions_too_deep);
    // "$" and a name form a whole expression: the return comes before the operator loop, so no
    // operator can follow it here.
    if (tk() == T_DOLLAR) {
        advance();
        if (tk() != T_IDENT) prs_parse_error(211);
        auto p = std::make_shared<s_p_expr>();
        p->identifier = nm_feature_id(lex.cur.text);
        advance();
        return p;
    }
    ref<s_expr> left = prs_or_expr();
    while (tk() == K_IMPLIES) {
        advance();
        left = infix(left, infix_names[K_IMPLIES], prs_or_expr());
    }
    return left;
}

// With report false, a token that starts no feature name gives 0 and isn't consumed, so the caller
// can try something else. The prefix and infix marks in ctx are set here but not cleared; a caller
// that reads them must clear them first.
int prs_feature_name(bool report) {
    if (tk() == T_IDENT) {
        int name = nm_feature_id(lex.cur.text);
        advance();
        return name;
    }
    if (tk() == K_PREFIX || tk() == K_INFIX) {
        bool is_prefix = tk() == K_PREFIX;
        advance();
        if (!is_string_constant()) prs_parse_error(is_prefix ? 146 : 135);
        int name = is_prefix ? prs_prefix_name(lex.cur.text) : prs_infix_name(lex.cur.text);
        (is_prefix ? ctx.is_prefix : ctx.is_infix) = true;
        advance();
        return name;
    }
    if (report) prs_parse_error(126);
    return 0;
}

// The "_p" keeps prefix names apart from infix ones: minus is "_p-" as a prefix and "_i-" as an
// infix operator.
int prs_prefix_name(std::string_view text) {
    if (text != "not" && text != "+" && text != "-" && !is_free_operator(text)) prs_semantic_error(168);
    return nm_feature_id("_p" + std::string(text));
}

int prs_infix_name(std::string_view text) {
    static constexpr std::string_view operators[] = {"/=",  "=",  "+",    "-",        "*",       "/",   "<",
                                                     "<=",  ">",  ">=",   "and then", "or else", "and", "or",
                                                     "xor", "//", "\\\\", "implies",  "^"};
    bool known = is_free_operator(text);
    for (auto op : operators) known = known || text == op;
    if (!known) prs_semantic_error(169);
    // The operator of two backslashes is stored under a spelled-out name instead of its own
    // characters.
    if (text == "\\\\") return nm_feature_id("_imod");
    return nm_feature_id("_i" + std::string(text));
}
