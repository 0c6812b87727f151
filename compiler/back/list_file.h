// The build lists are written whole on every run: the lines replace the file of that name in
// the cluster directory in one step, so an interrupted write leaves the old list or the new one.
#pragma once
#include <string>
#include <vector>

void write_list_file(const std::string &name, const std::vector<std::string> &lines);

// Removes the build's success marker "cc.suc" from the cluster directory, when it is there: the
// objects it vouches for no longer match what the compiler wrote.
void remove_build_marker();
