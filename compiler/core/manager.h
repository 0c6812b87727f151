// Common ancestor of the persistent managers: each keeps its whole state as one
// record at item 1 of its own object file, loaded once and saved once per run.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "record_codec.h"

class object_file;

class manager : public persistent {
public:
    // The state was taken from the file (or found absent) in this run and must be saved at its end.
    bool loaded = false;

    // The record at item 1 of the file, or null when there is no file or it was already loaded.
    std::shared_ptr<persistent> retrieve(const std::string &path);
    // Writes the manager to a fresh file at path when loaded and its state differs from the one
    // loaded; loaded becomes false in every case.
    void store(const std::string &path);

    // The state may differ from the one loaded: set by the manager's operations that change it.
    // A manager that does not tell is taken as changed; a changed one is still compared with
    // the record it was loaded from.
    virtual bool changed() const { return true; }
    // Writes the state at path: the whole manager, unless the manager writes more.
    virtual void save(const std::string &path) { store(path); }
    // Puts the records the manager keeps beside its own into its file, whenever store writes it.
    virtual void put_beside(object_file &) const {}

private:
    // The record as it was loaded, and the file's class table that its class ids refer to.
    record_bytes loaded_record;
    std::vector<std::pair<std::string, std::string>> loaded_classes;
};
