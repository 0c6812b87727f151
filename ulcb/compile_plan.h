// The compile step as make would do it: a C file that "compile.dat" lists is compiled when its
// object is missing or older than the C file or a header it includes (the dependency file that
// the compiler wrote beside the object says which), and an object that "link.dat" names is made
// again from its C file when it is missing.
#pragma once
#include <string>
#include <vector>

#include "build.h"
#include "build_list.h"
#include "command.h"

class file_times;

class compile_plan {
public:
    compile_plan(const build_request &request, const build_list &compile, const build_list &link);

    // The compile command without its files, as the stamp keeps it.
    std::string command() const { return command_text(base); }
    bool command_changed(const std::string &stamped) const { return stamped != command(); }
    // Removes the objects and dependency files of every C file the lists name.
    void remove_objects() const;
    // Compiles what is out of date, at most jobs at a time; each object and its dependency file
    // are written under temporary names and renamed into place when the compile succeeded, so a
    // build stopped at any moment leaves no object that looks newer than it is.
    void run(unsigned jobs) const;

private:
    std::string path(const std::string &name, const char *suffix) const;
    bool up_to_date(const std::string &name, file_times &times) const;
    void install(const std::string &name) const;

    std::string cluster;
    ::command base;
    std::vector<std::string> listed;  // the base names that "compile.dat" lists
    std::vector<std::string> linked;  // the generated objects of "link.dat" that it does not list
};
