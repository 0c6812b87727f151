// The README's example, run as the README shows it: its files are taken from the marked blocks
// ("<!-- test: file PATH -->", optionally for one form only), its commands ("<!-- test: run
// FORM -->") are run one by one in a shell, each must succeed, and the program's output and
// its "eiffel.err" must be the blocks marked "output" and "eiffel.err".
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime_environment.h"

namespace {

struct block {
    std::vector<std::string> words;  // the marker's words after "test:"
    std::string text;
};

// Every marked block of the README: a marker line, then a fenced block whose lines are the text.
std::vector<block> marked_blocks() {
    std::istringstream in(file_text(std::string(TEST_SOURCE_DIR) + "/README.md"));
    std::vector<block> blocks;
    std::string line;
    while (std::getline(in, line)) {
        const std::string marker = "<!-- test: ";
        if (line.rfind(marker, 0) != 0) continue;
        block b;
        std::istringstream words(line.substr(marker.size()));
        for (std::string w; words >> w && w != "-->";) b.words.push_back(w);
        std::getline(in, line);
        EXPECT_EQ(line.rfind("```", 0), 0u) << "no fenced block after the marker " << b.words[0];
        while (std::getline(in, line) && line.rfind("```", 0) != 0) b.text += line + "\n";
        blocks.push_back(b);
    }
    return blocks;
}

const block *find_block(const std::vector<block> &blocks, const std::vector<std::string> &words) {
    for (const block &b : blocks)
        if (b.words == words) return &b;
    return nullptr;
}

// A "ccache" that runs the command after it, standing for the real one in front of cc.
void install_compiler_front(const std::filesystem::path &bin) {
    std::filesystem::create_directories(bin);
    write_file((bin / "ccache").string(), "#!/bin/sh\nexec \"$@\"\n");
    std::filesystem::permissions(bin / "ccache", std::filesystem::perms::owner_all);
}

// Runs one command line of the README in a shell; its output goes to "command.out".
int run(const std::string &line, const std::filesystem::path &bin) {
    write_file("command.sh", "export KESTAVIN='" KESTAVIN_DIR "'\nexport PATH='" + bin.string() +
                       "':\"$PATH\"\n" + line + "\n");
    int status = std::system("sh command.sh > command.out 2> command.err");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class readme_example : public ::testing::TestWithParam<const char *> {};

TEST_P(readme_example, builds_and_runs_as_shown) {
    std::string form = GetParam();
    std::vector<block> blocks = marked_blocks();
    const block *commands = find_block(blocks, {"run", form});
    const block *output = find_block(blocks, {"output"});
    const block *report = find_block(blocks, {"eiffel.err"});
    ASSERT_TRUE(commands && output && report);
    std::filesystem::path bin = std::filesystem::current_path() / "fake_bin";
    install_compiler_front(bin);
    std::filesystem::create_directory(form);
    std::filesystem::current_path(form);
    for (const block &b : blocks) {
        if (b.words[0] != "file" || (b.words.size() > 2 && b.words[2] != form)) continue;
        std::filesystem::path path = b.words[1];
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
        write_file(path.string(), b.text);
    }
    std::istringstream lines(commands->text);
    for (std::string line; std::getline(lines, line);)
        ASSERT_EQ(run(line, bin), 0) << line << "\n" << file_text("command.out") << file_text("command.err");
    EXPECT_EQ(file_text("command.out"), output->text);
    EXPECT_EQ(file_text("eiffel.err"), report->text);
    std::filesystem::current_path("..");
}

INSTANTIATE_TEST_SUITE_P(forms, readme_example, ::testing::Values("debug", "optimised"));

// Every program that a "quorv" of the README runs, beyond the C compiler and make, is named in
// the paragraph that says what the build needs.
TEST(readme, the_needs_name_every_tool_of_the_examples) {
    std::string readme = file_text(std::string(TEST_SOURCE_DIR) + "/README.md");
    size_t at = readme.find("\nNeeds ");
    ASSERT_NE(at, std::string::npos);
    std::string needs = readme.substr(at, readme.find("\n\n", at + 1) - at);
    int tools = 0;
    for (const block &b : marked_blocks()) {
        if (b.words[0] != "file" || b.words[1] != "quorv") continue;
        std::istringstream lines(b.text);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string keyword, program;
            words >> keyword >> program;
            if (program == ":") words >> program;
            if (program.empty() || program == "cc" || program == "make") continue;
            tools++;
            EXPECT_NE(needs.find(program), std::string::npos) << program << " is not in: " << needs;
        }
    }
    EXPECT_GT(tools, 0);
}

}  // namespace
