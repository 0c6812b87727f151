// The build lists are written whole on every run: the lines replace the file of that name in
// the cluster directory in one step, so an interrupted write leaves the old list or the new one.
#pragma once
#include <string>
#include <vector>

void write_list_file(const std::string &name, const std::vector<std::string> &lines);
