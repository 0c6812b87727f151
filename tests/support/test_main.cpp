// The start of every compiler test program: it runs in a fresh directory of its own below the
// working directory, because CTest runs the cases of one program side by side and many of them
// keep database files under fixed names. The directory is removed after a run that passed and
// kept, with a line naming it, after one that failed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    namespace fs = std::filesystem;
    fs::path home = fs::current_path();
    std::string pattern = (home / "run.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    fs::path work = pattern;
    fs::current_path(work);
    int status = RUN_ALL_TESTS();
    fs::current_path(home);
    if (status == 0) {
        fs::remove_all(work);
    } else {
        std::fprintf(stderr, "test files kept in %s\n", work.c_str());
    }
    return status;
}
