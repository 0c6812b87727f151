// The inline macros of finish mode: small routines (attribute setters, calls of external
// routines) become macros "CF<seed>", the others keep a normal call under the same name;
// both are written into "e_inline.h", which every class file includes in finish mode.
// Nothing is kept across runs: a finish-mode run translates every class.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class printer;

class inl_mgr {
public:
    // Called normally: "CF<seed>" names "E<seed>"; its class header is included.
    void add_normal_feature(int32_t seed);

    // ====== Building one macro; every appending routine does nothing while none is built ======
    void start_macro(int32_t seed);
    // The parameter list: "(_cf", ", _a<i>" for i from 0 to n-1, ")  {".
    void macro_arguments(int32_t n);
    // A call of the external routine name with the arguments first..last-1 (the first as the
    // target when first > 0); every argument then counts as used.
    void macro_call(const std::string &name, int32_t first, int32_t last);
    // The attribute name of the object given as argument i, through the structure macro of
    // class number n.
    void put_arg_attribute(int32_t n, int32_t i, const std::string &name);
    void put_assign();
    void put_argument(int32_t i);
    void put_end_statement();
    // Evaluates the unused arguments once, closes the body and keeps the macro under its seed.
    void end_macro();

    // The body of "e_inline.h", to an open printer.
    void write_header(printer &p) const;

private:
    void append(const std::string &text);
    void append(long n) { append(std::to_string(n)); }
    void mark_used(int32_t i);

    // While a macro is built: which of its arguments the body used; none when it has no
    // arguments or an external call uses them all.
    std::optional<std::vector<bool>> args_used;
    std::set<int32_t> classes;  // class codes whose headers are included
    int32_t current_code = 0;
    std::optional<std::string> current_macro;
    std::map<int32_t, std::string> inlined_features;  // seed -> macro text
    std::set<int32_t> normal_features;
};
