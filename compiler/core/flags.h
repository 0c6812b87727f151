// The builder that pass 1 fills for one feature while it walks a parsed class; the class
// database makes the feature's stored descriptor (fdesc) from it.
#pragma once
#include <cstdint>
#include <vector>

class flags {
public:
    bool anchored_signature = false;
    bool bits_signature = false;
    std::vector<int32_t> exported_to;  // client class codes; empty when the feature names none
    int32_t featurename = 0;
    bool generic_signature = false;
    bool is_attribute = false;
    bool is_constant = false;
    bool is_deferred = false;
    bool is_external = false;
    bool is_frozen = false;
    bool is_once = false;
    bool is_routine = false;
    int32_t line_number = 0;
    int32_t obsolete_msg = 0;  // string code
    int32_t origin = 0;  // class code
    bool simple_ensure = false;
    bool simple_require = false;
    int32_t value = 0;  // string code of a constant's value

    void reset() { *this = flags(); }
    void set_name(int32_t name, int32_t cls) {
        featurename = name;
        origin = cls;
    }
    void set_routine() { is_routine = true; }
    void set_constant() { is_constant = true; }
    void set_attribute() { is_attribute = true; }
    void set_once() { is_once = true; }
    void set_deferred() { is_deferred = true; }
    void set_frozen() { is_frozen = true; }
    void set_external() { is_external = true; }
    void set_simple_require() { simple_require = true; }
    void set_simple_ensure() { simple_ensure = true; }
    void set_generic_signature() { generic_signature = true; }
    void set_anchored_signature() { anchored_signature = true; }
    void set_bits_signature() { bits_signature = true; }
    void set_line_number(int32_t n) { line_number = n; }
    void set_obsolete_msg(int32_t code) { obsolete_msg = code; }
    void set_value(int32_t code) { value = code; }
    void set_exported_to(std::vector<int32_t> clients) { exported_to = std::move(clients); }
};
