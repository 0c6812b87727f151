// The compile step as make would do it: a C file that "compile.dat" lists is compiled when its
// object is missing or older than the C file or a header it includes (the dependency file that
// the compiler wrote beside the object says which), and an object that "link.dat" names is made
// again from its C file when it is missing.
//
// A long list of files to compile (a first build, a build after a change of signature) is
// compiled in batches, a C file "B<n>.c" that includes several of them, balanced by size, so the
// compiler starts once and reads the common headers once for the lot; a short list (an edit)
// compiles each file alone. A batch's object stands in the link for the objects of its members,
// as the stamp records; when one member must be compiled again, the batch goes and its other
// members are compiled again too (in a new batch), so no object of an older text is ever
// linked, nor one text twice. A file far larger than a class's usual file (one routine of thousands of lines) is
// compiled alone with options that keep the optimiser's time proportional to its size.
#pragma once
#include <string>
#include <vector>

#include "build.h"
#include "build_list.h"
#include "command.h"
#include "stamp.h"

class file_times;

class compile_plan {
public:
    // The stamp is the one read from stamp_path; the plan writes it there whenever the batches
    // change.
    compile_plan(const build_request &request, const build_list &compile, const build_list &link,
                 build_stamp &stamp, std::string stamp_path);

    // The compile command without its files, as the stamp keeps it.
    std::string command() const { return command_text(base); }
    bool command_changed() const { return stamp.compile != command(); }
    // Removes every object, dependency file and batch of the C files the lists name, then
    // stamps the command: a build stopped in between finds the objects missing.
    void renew_command();
    // Compiles what is out of date, at most jobs at a time; each object and its dependency file
    // are written under temporary names and renamed into place when the compile succeeded, so a
    // build stopped at any moment leaves no object that looks newer than it is.
    void run(unsigned jobs);
    // The objects to link for the files of "link.dat": a batch's object in place of its members'.
    std::vector<std::string> link_objects(const build_list &link) const;

private:
    struct unit;
    struct work_list {
        std::vector<std::string> edited, remainder;
    };

    std::string path(const std::string &name, const char *suffix) const;
    bool up_to_date(const std::string &name, file_times &times) const;
    work_list out_of_date(file_times &times);
    std::vector<unit> units(const work_list &work, unsigned jobs);
    ::command compile_command(const unit &u) const;
    job compile_job(const unit &u);
    void install(const unit &u);
    void drop_batch(size_t index);
    void remove_single(const std::string &name) const;

    std::string cluster;
    ::command base;
    bool optimised;                   // the optimised form, whose files define no static alike
    bool optimising = false;          // the command names an optimisation level above -O0
    std::vector<std::string> listed;  // the base names that "compile.dat" lists
    std::vector<std::string> linked;  // the generated objects of "link.dat" that it does not list
    build_stamp &stamp;
    std::string stamp_path;
};
