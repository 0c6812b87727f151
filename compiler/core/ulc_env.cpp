#include "ulc_env.h"

#include <cstdio>
#include <optional>

#include "rt_bridge.h"
#include "text_split.h"
#include "ulc_exception.h"

namespace {

// Console texts of the settings go to standard output, flushed at once.
void io_put(std::string_view s) {
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fflush(stdout);
}

[[noreturn]] void settings_failure(std::string_view tag) { rt_bridge::raise("Compiler", tag, 0); }

// The whole contents of a file, or none when it is missing or cannot be read.
std::optional<std::string> read_file(const std::string &path) {
    if (!rt_bridge::file_exists(path)) return std::nullopt;
    try {
        return rt_bridge::read_file(path);
    } catch (const ulc_exception &) {
        return std::nullopt;
    }
}

// One line of standard input, at most 127 characters (the rest of a longer
// line stays for the next read), cut at its first carriage return, line feed
// or NUL; the end of input gives an empty line.
std::string read_line() {
    constexpr std::size_t limit = 127;
    std::string line;
    int c;
    while (line.size() < limit && (c = std::getchar()) != EOF) {
        line.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    std::size_t cut = line.find_first_of(std::string_view("\r\n\0", 3));
    if (cut != std::string::npos) line.resize(cut);
    return line;
}

}  // namespace

void ulc_env::make(const std::vector<std::string> &arguments) {
    c_compiler = "cc";
    linker = "cc";
    make_utility = "make";
    c_options.clear();
    link_options.clear();
    make_options.clear();
    read_installation_dir();
    read_tool_config();
    read_arguments(arguments);
}

void ulc_env::read_installation_dir() {
    std::optional<std::string> value = rt_bridge::getenv("KESTAVIN");
    if (!value || value->empty()) {
        io_put("*** You must set the environment variable \"KESTAVIN\" ! ***\n");
        io_put("\n");
        io_put("Example:\n");
        io_put("\n");
        io_put("Suppose the Kestavin libraries are stored in the directory\n");
        io_put("\"/usr/eiffel/library\". The environment  variable must then\n");
        io_put("be set as follows:\n");
        io_put("\n");
        io_put("            KESTAVIN = /usr/eiffel\n\n");
        settings_failure("Environment variable KESTAVIN not defined");
    }
    eiffel_dir = rt_bridge::path_name(rt_bridge::absolute_path(*value), "/");
}

void ulc_env::read_tool_config() {
    std::string path = "quorv";
    if (!rt_bridge::file_exists(path)) path = rt_bridge::path_name(eiffel_dir, "bin/quorv");
    std::optional<std::string> text = read_file(path);
    if (!text) {
        io_put("\nCannot open file \"");
        io_put(path);
        io_put("\"\n");
        settings_failure("File quorv does not exist");
    }
    for (const std::string &line : text_lines(*text)) read_tool_line(line);
}

// keyword [":"] [program [option...]]; the first keyword that matches, in
// the order compiler, linker, make, ansi, decides.
void ulc_env::read_tool_line(const std::string &line) {
    std::vector<std::string> words = split_words(line);
    if (words.empty()) return;
    auto next = words.cbegin() + 1;
    if (next != words.cend() && *next == ":") ++next;
    auto set_tool = [&](std::string &program, std::vector<std::string> &options) {
        if (next == words.cend()) return;
        program = *next;
        options.insert(options.end(), next + 1, words.cend());
    };
    const std::string &keyword = words.front();
    if (keyword_matches(keyword, "compiler"))
        set_tool(c_compiler, c_options);
    else if (keyword_matches(keyword, "linker"))
        set_tool(linker, link_options);
    else if (keyword_matches(keyword, "make"))
        set_tool(make_utility, make_options);
    else if (keyword_matches(keyword, "ansi"))
        make_ansi = true;
}

bool ulc_env::keyword_matches(std::string_view word, std::string_view keyword) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (std::size_t i = 0; i < word.size() && i < keyword.size(); ++i)
        if (upper(word[i]) != upper(keyword[i])) return false;
    return true;
}

void ulc_env::set_switch(char letter) {
    switch (letter) {
        case 'd':
        case 'D': debug_code = true; break;
        case 'o':
        case 'O': optimize = true; break;
        case 'w':
        case 'W': print_warnings = true; break;
        case 'c':
        case 'C': do_cc = false; break;
        case 'v':
        case 'V': check_vape = false; break;
        case 'f':
        case 'F': finish_mode = true; break;
        default: break;
    }
}

// A class text's or a description's name given for the program's ("calc.e", "calc.pdl", as a C
// file is given to its compiler) names the program without the suffix, in any case: the program
// is linked under the name, which would replace that file.
static std::string without_source_suffix(const std::string &name) {
    auto ends_with = [&name](std::string_view suffix) {
        if (name.size() <= suffix.size()) return false;
        for (std::size_t i = 0; i < suffix.size(); ++i) {
            char c = name[name.size() - suffix.size() + i];
            if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != suffix[i]) return false;
        }
        return name[name.size() - suffix.size() - 1] != '/';
    };
    for (std::string_view suffix : {".e", ".pdl"})
        if (ends_with(suffix)) return name.substr(0, name.size() - suffix.size());
    return name;
}

void ulc_env::read_arguments(const std::vector<std::string> &arguments) {
    do_cc = true;
    check_vape = true;
    finish_mode = false;
    for (const std::string &argument : arguments) {
        if (argument.empty()) continue;
        if (argument[0] == '-') {
            for (std::size_t i = 1; i < argument.size(); ++i) set_switch(argument[i]);
        } else {
            program_name = argument;
        }
    }
    if (finish_mode) optimize = true;
    if (optimize) debug_code = false;
    program_name = without_source_suffix(program_name);
    if (program_name.empty()) {
        io_put("\nYou must supply a program name!\n");
        settings_failure("You must supply a program name");
    }
    pdl_file = program_name + ".pdl";
    if (!rt_bridge::file_exists(pdl_file)) {
        make_default_pdl();
        if (!rt_bridge::file_exists(pdl_file)) {
            io_put("\nCannot find PDL - file \"");
            io_put(pdl_file);
            io_put("\".");
            settings_failure("PDL file not found");
        }
    }
    group_name = program_name + ".pdb";
    make_cluster(group_name);
    cluster_name = program_name + (optimize ? ".op" : ".p");
    cluster_made = make_cluster(cluster_name);
}

// Another run on the program may make the directory at the same moment: it is made unless it
// exists after all. True when this run made it.
bool ulc_env::make_cluster(const std::string &path) {
    if (rt_bridge::cluster_exists(path)) return false;
    try {
        rt_bridge::add_cluster(path, "lm.lm.lm");
    } catch (const ulc_exception &) {
        if (!rt_bridge::cluster_exists(path)) throw;
        return false;
    }
    return true;
}

// The template is read before the dialogue, so a template that cannot be
// read fails before anything is written; the new file is removed again when
// it cannot be written whole.
void ulc_env::make_default_pdl() {
    std::string template_path = "default.pdl";
    if (!rt_bridge::file_exists(template_path))
        template_path = rt_bridge::path_name(eiffel_dir, "bin/default.pdl");
    std::optional<std::string> template_text = read_file(template_path);
    if (!template_text) {
        io_put("\nCannot find \"");
        io_put(template_path);
        io_put("\"\n");
        settings_failure("Default PDL file not found");
    }
    io_put("Name of executable program : ");
    io_put(program_name);
    io_put("\n");
    io_put("Name of root class         : ");
    std::string root_class = read_line();
    if (root_class.empty()) return;
    io_put("Name of creation procedure : ");
    std::string creation = read_line();
    if (creation.empty()) return;
    io_put("\n");

    std::string text =
            "program " + program_name + "\n \nroot\n    " + root_class + " : \"" + creation + "\"\n \n";
    for (const std::string &line : text_lines(*template_text)) text += line + "\n";
    text += "  \nend -- program " + program_name + "\n";

    try {
        rt_bridge::replace_plain_file(pdl_file, std::vector<uint8_t>(text.begin(), text.end()));
    } catch (const ulc_exception &) {
        // Nothing is written: the caller reports the description file as missing.
    }
}

void ulc_env::c_write_build_input(const std::string &program_name, bool optimized) {
    std::string text = std::string(optimized ? "O\n" : "N\n") + program_name + "\n";
    try {
        rt_bridge::replace_plain_file("ulcb.inp", std::vector<uint8_t>(text.begin(), text.end()));
    } catch (const ulc_exception &) {
        rt_bridge::raise_io_error("c_write_build_input", "ulcb.inp");
    }
}
