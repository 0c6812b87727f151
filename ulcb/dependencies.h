// The dependency files that the C compiler writes beside an object (gcc's -MMD): the object's
// target line, "target: prerequisite ...", in make's syntax.
#pragma once
#include <optional>
#include <string>
#include <vector>

// The prerequisites of the file's first rule, the C file and the headers it includes; nothing
// when the file is missing or is not a rule.
std::optional<std::vector<std::string>> read_dependencies(const std::string &path);
