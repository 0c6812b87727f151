// The prototypes of the generated routines, once in ANSI and once in K&R form, per class and
// across runs; written into "eansi.h", where the macro EANSI chooses between the two sets.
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
    // The ANSI parameter list of routine E<seed> as its class registered it ("RTF *, OBJREF");
    // none when that class holds no prototype of it.
    std::optional<std::string> parameters_of(int32_t seed) const;
    // Before class c is translated again.
    void remove_class(int32_t c);
    // Writes "eansi.h" into the current directory, then stores the manager at path.
    void save(const std::string &path);
    // The tables differ from those loaded: the group directory changed.
    bool changed() const { return ansi_proto != loaded_ansi || kr_proto != loaded_kr; }

    const char *class_name() const override { return "pro_mgr"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;

private:
    using tables = std::map<int32_t, std::set<std::string>>;
    void write_header() const;

    tables ansi_proto, kr_proto;  // class code -> its prototype texts
    tables loaded_ansi, loaded_kr;  // the tables as loaded in this run
};
