// The selector file "S<n>.c" of a class with versions sets: per set one selector that maps the
// class number of the target object to the version that class runs, FE<seed> giving the C
// function of a routine, VE<seed> the address of an attribute.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class printer;
class versions;

class csel {
public:
    bool changed = false;  // "S<n>.c" differs from the file it replaced
    bool make_ansi = false;

    // Writes "S<n>.c" with the selectors of the sets that are reachable and have a descriptor.
    void make(const std::vector<std::shared_ptr<versions>> &sets, int32_t n);

private:
    // The versions of a set that differ from its default, ascending by class number.
    struct cases {
        std::vector<std::pair<int32_t, int32_t>> entries;  // class number, implementing seed
        int32_t min_class = 100000, max_class = 0;
        size_t count() const { return entries.size(); }
    };
    static cases cases_of(const versions &set);
    // The set's seed names a feature with a stored descriptor and a selector that is reachable.
    static bool is_written(const versions &set);
    static bool is_routine(const versions &set);

    void write_includes(const std::vector<std::shared_ptr<versions>> &sets);
    void write_externs(const std::vector<std::shared_ptr<versions>> &sets);
    void write_selector(const versions &set);
    void write_function_selector(const versions &set);
    void write_attribute_selector(const versions &set);
    // The ANSI parameter list of the set's feature as its class declares it, else of the first
    // version recorded of a class other than the basic ones and POINTER, else of the first
    // version recorded; none when there is none or without ANSI prototypes.
    std::optional<std::string> parameters_of(const versions &set) const;
    void write_dispatch(const versions &set, const std::string &record,
                        const std::function<void(int32_t cls, int32_t seed)> &answer);
    void write_void_test(int32_t seed);
    void write_unknown_class(int32_t seed);
    void write_parameters();

    printer *out = nullptr;
};
