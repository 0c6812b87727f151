// The keyword and operator table, its perfect hash and the operator feature names.
#include "kw_table.h"

#include <array>
#include <string>

#include "nm_names.h"

// Classifies a word or operator with one hash probe and one comparison, and turns the same texts
// into feature name codes indexed by token code. kw_slots maps a text's hash to a position in
// kw_table, kw_lookup confirms the text there and returns its code, and kw_init_operator_names
// walks the entries to fill prefix_names and infix_names. Position 0 stays free so that a slot
// value of 0 can mean no entry. The name arrays must be filled before use, and again after
// kw_forget_operator_names.
const kw_entry kw_table[kw_count + 1] = {
        {"", 0},
        {"!", T_BANG},
        {"!!", T_BANGBANG},
        {"$", T_DOLLAR},
        {"*", T_STAR},
        {"+", T_PLUS},
        {"-", T_MINUS},
        {"->", T_ARROW},
        {".", T_DOT},
        {"..", T_DOTDOT},
        {"/", T_SLASH},
        {"//", T_DSLASH},
        {"/=", T_NE},
        {":", T_COLON},
        {":=", T_ASSIGN},
        {"<", T_LT},
        {"<=", T_LE},
        {"=", T_EQ},
        {">", T_GT},
        {">=", T_GE},
        {"?=", T_RASSIGN},
        {"\\\\", T_MOD},
        {"^", T_POWER},
        {"alias", K_ALIAS},
        {"all", K_ALL},
        {"and", K_AND},
        {"as", K_AS},
        {"bit", K_BIT},
        {"boolean", K_BOOLEAN},
        {"character", K_CHARACTER},
        {"check", K_CHECK},
        {"class", K_CLASS},
        {"creation", K_CREATION},
        {"current", K_CURRENT},
        {"debug", K_DEBUG},
        {"deferred", K_DEFERRED},
        {"do", K_DO},
        {"double", K_REAL},
        {"else", K_ELSE},
        {"elseif", K_ELSEIF},
        {"end", K_END},
        {"ensure", K_ENSURE},
        {"expanded", K_EXPANDED},
        {"export", K_EXPORT},
        {"external", K_EXTERNAL},
        {"false", K_FALSE},
        {"feature", K_FEATURE},
        {"from", K_FROM},
        {"frozen", K_FROZEN},
        {"if", K_IF},
        {"implies", K_IMPLIES},
        {"indexing", K_INDEXING},
        {"infix", K_INFIX},
        {"inherit", K_INHERIT},
        {"inspect", K_INSPECT},
        {"integer", K_INTEGER},
        {"invariant", K_INVARIANT},
        {"is", K_IS},
        {"like", K_LIKE},
        {"local", K_LOCAL},
        {"loop", K_LOOP},
        {"none", K_NONE},
        {"not", K_NOT},
        {"obsolete", K_OBSOLETE},
        {"old", K_OLD},
        {"once", K_ONCE},
        {"or", K_OR},
        {"pointer", K_POINTER},
        {"prefix", K_PREFIX},
        {"real", K_REAL},
        {"redefine", K_REDEFINE},
        {"rename", K_RENAME},
        {"require", K_REQUIRE},
        {"rescue", K_RESCUE},
        {"result", K_RESULT},
        {"retry", K_RETRY},
        {"select", K_SELECT},
        {"separate", K_SEPARATE},
        {"string", K_STRING},
        {"strip", K_STRIP},
        {"then", K_THEN},
        {"true", K_TRUE},
        {"undefine", K_UNDEFINE},
        {"unique", K_UNIQUE},
        {"until", K_UNTIL},
        {"variant", K_VARIANT},
        {"when", K_WHEN},
        {"xor", K_XOR},
};

namespace {

constexpr int kw_slot_count = 343;
// Nine weights cover the longest entries, such as "character" and "invariant". They must send all
// 87 texts to different slots, so check them again whenever an entry is added or changed.
constexpr int kw_multipliers[9] = {191, 232, 69, 284, 64, 2, 184, 254, 47};

// Weighs up to nine characters by position and reduces the sum to a slot 0..342. For "is", 105 *
// 191 leaves 161 and 115 * 232 leaves 269 modulo 343; their sum 430 becomes slot 87.
constexpr int kw_sum(std::string_view text) {
    int sum = 0;
    for (size_t i = 0; i < text.size() && i < 9; i++)
        sum += (static_cast<unsigned char>(text[i]) * kw_multipliers[i]) % kw_slot_count;
    return sum % kw_slot_count;
}

// Slot table of the perfect hash: each entry's text leads to its own position.
constexpr std::array<unsigned char, kw_slot_count> make_slots() {
    std::array<unsigned char, kw_slot_count> slots{};
    // If two texts shared a slot, the later position would overwrite the earlier one and that
    // keyword would no longer be found.
    for (int p = 1; p <= kw_count; p++) slots[kw_sum(kw_table[p].text)] = static_cast<unsigned char>(p);
    return slots;
}

const std::array<unsigned char, kw_slot_count> kw_slots = make_slots();

bool names_made = false;

int operator_name(std::string_view prefix, std::string_view text) {
    std::string name(prefix);
    name += text;
    return nm_feature_id(name);
}

}  // namespace

int kw_hash(std::string_view text) { return kw_slots[kw_sum(text)]; }

int kw_lookup(std::string_view text) {
    const kw_entry &e = kw_table[kw_hash(text)];
    // Other texts can reach an occupied slot: "characters" agrees with "character" in the nine
    // hashed characters, and this comparison turns it away.
    return e.text == text ? e.code : 0;
}

int prefix_names[256];
int infix_names[256];

// Prefix names for every entry in table order, then infix names: this order fixes the
// string codes of a fresh database.
void kw_init_operator_names() {
    if (names_made) return;
    // The index is the token code, not the position. "double" and "real" share K_REAL, so the
    // later entry, "real", leaves its name there.
    for (int p = 1; p <= kw_count; p++)
        prefix_names[kw_table[p].code] = operator_name("_p", kw_table[p].text);
    for (int p = 1; p <= kw_count; p++) infix_names[kw_table[p].code] = operator_name("_i", kw_table[p].text);
    // The two-word operators have no table entry, so their names are made by hand.
    infix_names[T_OR_ELSE] = nm_feature_id("_ior else");
    infix_names[T_AND_THEN] = nm_feature_id("_iand then");
    // Must follow the loop, because it replaces the name made there from the "\\" entry.
    infix_names[T_MOD] = nm_feature_id("_imod");
    names_made = true;
}

// Clears just the flag; the old codes stay in both arrays until the next fill.
void kw_forget_operator_names() { names_made = false; }
