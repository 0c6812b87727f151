// The class-text parser's shared state and its readers: classes and features, types and
// expressions, routine bodies and instructions. One class text is parsed at a time.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lexer.h"
#include "s_class.h"

// Once-per-run names.
struct prs_names {
    bool made = false;
    int current_code, result_code;
    int any, none, general, boolean, character, integer, real, double_, string, zor_spec;
    int pointer, bit_n;
    ref<s_i_expr> current_node, result_node;
    // The types of the basic classes and of manifest strings, one node each for the run: a
    // class text names them and writes constants of them everywhere, and type nodes are
    // never changed once made.
    ref<s_type> boolean_type, character_type, integer_type, real_type, string_type;
};

// Per-class and per-declaration context.
struct prs_context {
    int class_code = 0;  // the class being compiled
    int source_class_code = 0;  // the class whose text is read
    s_class *cls = nullptr;
    int root_creation = 0;
    bool is_root = false;
    std::string letters;  // code letters of the expansion; empty for the class itself
    std::vector<int> formal_names;  // every formal generic name, kept and dropped
    int constrained_formal = -1;  // position of the formal whose constraint is being read
    const ref_list<s_entity> *formal_args = nullptr;
    const ref_list<s_entity> *locals = nullptr;
    std::vector<int> creation_names;
    int creation_count = 0;
    bool root_creation_found = false;
    int untagged = 1;
    // Context flags.
    bool function = false, precondition = false, postcondition = false, rescue = false;
    bool array_flag = false;
    int array_depth = 0;
    bool constant_type = false, integer_type = false;
    int first_class = 0;
    bool old_mark = false;
    // Each generic expansion the text names, with the line of its first mention: pass 1 reports
    // an expansion whose count of actuals is not its class's count of formals there.
    std::vector<std::pair<int, int>> expansions;
    int expression_depth = 0, type_depth = 0, instruction_depth = 0;
    // One node for each name and each manifest constant (by kind and text) that stands
    // alone in an expression of the class: they are most of a tree's nodes, and none is
    // changed once made.
    std::unordered_map<int, ref<s_i_expr>> name_nodes;
    std::unordered_map<int64_t, ref<s_c_expr>> constant_nodes;
    // Declaration flags.
    bool is_prefix = false, is_infix = false, is_frozen = false;
};

extern prs_names nm;
extern prs_context ctx;

void prs_start(int class_code, s_class &cls, std::string_view source, int source_class_code,
               std::string_view root_creation);
void prs_init_names();

// Classes and features.
void prs_class();
int prs_class_name();
std::vector<int> prs_class_name_list();
bool prs_is_class_name(int class_code);
ref_list<s_entity> prs_entity_declarations();

// A manifest INTEGER constant's text (digits, "-" before them when negative) names an INTEGER.
bool prs_integer_fits(std::string_view text);
// The text can name a routine in C: an identifier that is no keyword of C.
bool prs_c_name(std::string_view text);
// A manifest REAL constant's text is a whole number in C ("1.0e-" is none) and names a finite REAL.
bool prs_real_fits(std::string_view text);

// Types.
ref<s_type> prs_type();
ref<s_type> prs_class_type(bool expanded);
ref<s_type> prs_constant_type(int kind, size_t length);
int prs_formal_generic_index(int name);

// Expressions and names.
ref<s_expr> prs_expression();
int prs_feature_name(bool report);
int prs_prefix_name(std::string_view text);
int prs_infix_name(std::string_view text);

// Routine bodies and instructions.
ref<s_feat> prs_routine_body();
ref_list<s_label> prs_assertion();
ref<s_label> prs_assertion_clause();
ref<s_stlist> prs_compound();

// Guards one level of nested expressions, types or instructions. Class texts are outside
// input: without a bound, a text of many "(" would overflow the stack; the bound leaves the
// sanitized build's stack a wide margin in every pass. A text beyond it is reported as a limit.
constexpr int prs_max_nesting = 1000;
// The warning that a postcondition clause using "old" is left out.
constexpr int old_clause_left_out = 406;
// The limits' reports: instructions, expressions and types nested, calls and operators nested
// in one expression, "elseif" parts of one conditional.
constexpr int instructions_too_deep = 407, expressions_too_deep = 408, types_too_deep = 409;
constexpr int calls_too_deep = 410, elseif_parts_too_many = 217;
// Each "elseif" nests a conditional in the tree, and each call or operator the expression it
// applies to, which later passes walk recursively.
constexpr int prs_max_elseif = 4000;
constexpr int prs_max_call_depth = 4000;
struct prs_nesting {
    int &depth;
    prs_nesting(int &depth, int message);
    ~prs_nesting() { depth--; }
};

// Token helpers.
inline int tk() { return lex.cur.code; }
inline void advance() { lex_next(); }
inline bool is_string_constant() { return tk() == T_CONST && lex.cur.kind == K_STRING; }
[[noreturn]] void prs_parse_error(int k);
[[noreturn]] void prs_semantic_error(int k);
[[noreturn]] void prs_parse_name_error(int k1, std::string_view name, int k2);
[[noreturn]] void prs_semantic_name_error(int k1, std::string_view name, int k2);
void prs_warning(int k);
