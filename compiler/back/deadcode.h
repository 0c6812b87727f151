// "edcr.h": when optimising, one EDCR<seed> macro per routine that the root creation procedure
// cannot reach, so that its body compiles empty. The file always exists, since optimised class
// files include it.
#pragma once
#include <string>

class deadcode {
public:
    void make();

private:
    static void write_edcr(const std::string &path);
};
