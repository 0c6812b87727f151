// The intermediate code of pass 3: the base of every node. A tree of nodes is
// built for one routine, folded, walked once for selector caching and printed
// as C; nodes refer only to the nodes below them.
#pragma once

#include "s_ref.h"

class i_const;

class i_code : public std::enable_shared_from_this<i_code> {
public:
    explicit i_code(int level = 0) : level(level) {}
    virtual ~i_code() = default;

    // C precedence of the outermost operator of the node's text: an operator
    // parenthesises an operand whose level is not strictly greater than its own.
    int level;

    // Appends the node's C text after indent blanks; expressions print no line end.
    virtual void print(int indent) const;
    // The node that replaces this one after folding; operands are folded first.
    virtual ref<i_code> optimize();
    // The value can be evaluated twice without cost or side effect.
    virtual bool is_simple() const { return false; }
    // The value is a fresh reference that a collector-visible temporary must hold
    // while the enclosing call is evaluated.
    virtual bool must_protect() const { return false; }
    virtual bool is_a_simple_assignment() const { return false; }
    virtual bool is_a_simple_xcall() const { return false; }
    // Registers with the symbol table every selector look-up on Current that the
    // routine's prolog may compute once.
    virtual void collect_attributes() const {}
    // The node as a constant, null for any other node: the folding asks it of every operand.
    virtual const i_const *as_constant() const { return nullptr; }

    // Both are variable nodes denoting the same variable.
    static bool same_variable(const i_code *a, const i_code *b);
    // Prints the code, held first in the statement's next temporary when it must be
    // protected.
    static void print_protected(const i_code &code);
};
