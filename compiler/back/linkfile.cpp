/*
 * Gathers what the linker needs and writes it to "link.dat" as lines tagged by a letter. make
 * clears the lists and reads the settings, so it comes before the add calls, and close writes the
 * result.
 */
#include "linkfile.h"

#include <algorithm>

#include "globals.h"
#include "list_file.h"
#include "rt_bridge.h"
#include "ulc_env.h"

void linkfile::make() {
    const ulc_env &env = globals::env();
    cc = env.linker;
    options = env.link_options;
    libs.clear();
    ofiles.clear();
    for (const char *name : {"/emain", "/main", "/els"}) ofiles.insert(env.cluster_name + name);
    mainfile = env.cluster_name + "/main";
    runtime = rt_bridge::path_name(rt_bridge::path_name(env.eiffel_dir, "/"),
                                   env.optimize ? "/run3/run3opt" : "/run3/run3dbg");
}

void linkfile::add_object(int32_t c, const std::string &prefix) {
    ofiles.insert(globals::env().cluster_name + "/" + prefix + std::to_string(c));
}

void linkfile::add_link_file(const std::string &name) {
    std::string last = rt_bridge::path_suffix(name);
    // At least one character must follow the dot: "main.o" removes the generated main object,
    // "main." alone does not.
    if (last.size() >= 6 && last.compare(0, 5, "main.") == 0) ofiles.erase(mainfile);
    ofiles.insert(name);
}

void linkfile::add_lib(const std::string &name) {
    // A search instead of a set keeps the order of first mention, which can matter to a linker.
    if (std::find(libs.begin(), libs.end(), name) == libs.end()) libs.push_back(name);
}

void linkfile::close() {
    std::vector<std::string> lines{"N: " + cc};
    for (const std::string &option : options) lines.push_back("O: " + option);
    for (const std::string &file : ofiles) lines.push_back("F: " + file);
    for (const std::string &lib : libs) lines.push_back("L: " + lib);
    lines.push_back("R: " + runtime);
    lines.push_back("E:");
    write_list_file("link.dat", lines);
}
