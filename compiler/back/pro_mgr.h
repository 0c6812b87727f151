// The prototypes of the generated routines, once in ANSI and once in K&R form, per class and
// across runs; written into "eansi.h", where the macro EANSI chooses between the two sets. It
// also keeps the ANSI parameter list of every routine a class file declares, which the selector
// files use, also for classes that a run does not translate.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "manager.h"

class pro_mgr : public manager {
public:
    // The stored tables at path, or two empty ones.
    void make(const std::string &path);
    // Adds the two texts to the lists of class c; a text a list holds is not added again.
    void add_prototype(int32_t c, const std::string &ansi, const std::string &kr);
    // Records the ANSI parameter list of routine E<seed> as its class declares it.
    void add_parameters(int32_t seed, const std::string &parameters);
    // The ANSI parameter list of routine E<seed> ("RTF *, OBJREF"); none when its class
    // declares no such routine.
    std::optional<std::string> parameters_of(int32_t seed) const;
    // The parameter lists of class c differ from those loaded.
    bool parameters_changed(int32_t c) const;
    // Before class c is translated again.
    void remove_class(int32_t c);
    // Writes "eansi.h" into the current directory, then stores the manager at path.
    void save(const std::string &path) override;
    // The tables differ from those loaded: the group directory changed.
    bool changed() const override;

    const char *class_name() const override { return "pro_mgr"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;

private:
    using tables = std::map<int32_t, std::set<std::string>>;
    void write_header() const;

    tables ansi_proto, kr_proto;  // class code -> its prototype texts
    using parameter_table = std::map<int32_t, std::map<int32_t, std::string>>;
    parameter_table parameters;  // class code -> seed of each routine it declares -> its parameters
    // The classes changed in this run, and what the three tables held for them when loaded:
    // only they can differ from the stored tables.
    std::set<int32_t> touched;
    tables loaded_ansi, loaded_kr;
    parameter_table loaded_parameters;

    // Keeps what the tables hold for class c before its first change in this run.
    void touch(int32_t c);
    bool class_changed(int32_t c) const;
};
