/*
 * Turns the stored context (line, pass, class path, type pair) into report text and sends each
 * piece to both the console and the error file. All report text passes through put_string and
 * put_int, which first make sure that the file's header has been written. A report is a header
 * routine, then body text, then fail for an error, which adds the class path and raises. The
 * context is not cleared between reports, so setters must run before the report that prints it.
 * The name functions at the end strip internal prefixes from stored names.
 */
#include "errors.h"

#include <cstdio>
#include <utility>

#include "rt_bridge.h"

// The error file writer: one file pointer, null while "ulc.err" is not open.
// Each write opens the file when it is not open yet, so a file that could
// not be created is tried again at the next text.
namespace {

std::FILE *err_file = nullptr;

bool err_file_ready() {
    // Mode "w" empties an existing file, so a text written after close starts the file anew.
    if (err_file == nullptr) err_file = std::fopen("ulc.err", "w");
    return err_file != nullptr;
}

void err_file_put_integer(long n) {
    if (err_file_ready()) std::fprintf(err_file, "%ld", n);
}

void err_file_put_string(std::string_view s) {
    // Written by length, since a string_view need not end in a null character.
    if (err_file_ready()) std::fwrite(s.data(), 1, s.size(), err_file);
}

void err_file_close() {
    if (err_file != nullptr) std::fclose(err_file);
    // The null pointer lets the next write open the file again and makes a second close harmless.
    err_file = nullptr;
}

// The console channel of the reports: standard error, flushed at once.
void error_io_put(std::string_view s) {
    std::fwrite(s.data(), 1, s.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

void errors::set_types(std::optional<std::string> t1, std::optional<std::string> t2) {
    typestr1_ = std::move(t1);
    typestr2_ = std::move(t2);
}

// The file's header goes before the first text of the run, to the file only;
// it names the pass that wrote that text.
void errors::open_file() {
    if (opened_) return;
    opened_ = true;
    // Uses the file routines directly: put_string would also show this header on the console.
    err_file_put_string("--------- Pass ");
    err_file_put_integer(pass_);
    err_file_put_string("---------\n\n");
}

void errors::put_string(std::string_view s) {
    open_file();
    error_io_put(s);
    err_file_put_string(s);
}

void errors::put_int(long n) {
    open_file();
    error_io_put(std::to_string(n));
    err_file_put_integer(n);
}

void errors::fail() {
    // Counted before the raise, since nothing after it runs.
    ++count_;
    if (!path_.empty()) {
        put_string("Class path : \"");
        put_string(path_);
        put_string("\"\n");
    }
    rt_bridge::raise("Validity error", "", 1);
}

void errors::close() {
    if (opened_) err_file_close();
    // A later text then gets a new header.
    opened_ = false;
}

void errors::put_error_header() {
    if (linenr_ != 0) {
        put_string("\n\nError in line ");
        put_int(linenr_);
        put_string(" :\n");
    } else {
        put_plain_error_header();
    }
}

void errors::put_plain_error_header() { put_string("\n\nError :\n"); }

void errors::put_validity_header(std::string_view code) {
    if (code.empty()) {
        put_plain_error_header();
        return;
    }
    put_string("\n\nValidity error (");
    put_string(code);
    put_string(") :\n");
}

void errors::put_validity_line_header(std::string_view code) {
    if (linenr_ == 0) {
        put_validity_header(code);
    } else if (code.empty()) {
        put_error_header();
    } else {
        put_string("\n\nValidity error in line ");
        put_int(linenr_);
        put_string(" (");
        put_string(code);
        put_string(") :\n");
    }
}

void errors::put_warning_header() {
    if (linenr_ != 0) {
        put_string("\n\nWarning in line ");
        put_int(linenr_);
        put_string(" :\n");
    } else {
        put_string("\n\nWarning :\n");
    }
}

void errors::put_constraint_note() { put_string("\n\nNOTE: Implementation constraint : \n"); }

void errors::put_constraint_line_header() {
    if (linenr_ != 0) {
        put_string("\n\nNOTE: Implementation constraint (line ");
        put_int(linenr_);
        put_string(") :\n");
    } else {
        put_constraint_note();
    }
}

void errors::put_feature(std::string_view name) {
    put_string("The feature \"");
    put_string(feature_source_name(name));
    put_string("\" ");
}

void errors::put_class(std::string_view name) {
    put_string("The class \"");
    put_string(class_source_name(name));
    put_string("\" ");
}

void errors::put_conformance() {
    constexpr std::string_view typeless = "TYPELESS";
    std::string_view t1 = typestr1_ ? std::string_view(*typestr1_) : typeless;
    std::string_view t2 = typestr2_ ? std::string_view(*typestr2_) : typeless;
    // The special rule concerns one type only, so the second text is not used in this branch.
    if (special_rule_) {
        put_string("NOTE: Implementation constraint :\n");
        put_string("An actual generic parameter must be either\n");
        put_string("a basic type or a reference type. The in-\n");
        put_string("valid type is \"");
        put_string(type_text(t1));
        put_string("\".\n");
    } else {
        put_string("The type \"");
        put_string(type_text(t1));
        put_string("\" does not conform to \"");
        put_string(type_text(t2));
        put_string("\".\n");
    }
}

void errors::put_obsolete_warning(std::string_view name, std::string_view message) {
    put_warning_header();
    put_string("Obsolete feature \"");
    put_string(feature_source_name(name));
    put_string("\"\nMessage : ");
    put_string(message);
    put_string("\n");
}

std::string_view errors::feature_source_name(std::string_view name) {
    // More than two characters are required so that something remains: "_i" comes back whole. The
    // second character is not checked.
    if (name.size() > 2 && name[0] == '_') return name.substr(2);
    return name;
}

std::string_view errors::class_source_name(std::string_view name) {
    if (name.size() < 2 || name[0] != '_') return name;
    std::size_t second = name.find('_', 1);
    // Without a second "_", or with nothing after it, the name is returned unchanged. In
    // "_ii_sorted_table" it stands at index 3, so the result starts at 4 and keeps its later
    // underscores.
    if (second == std::string_view::npos || second + 1 >= name.size()) return name;
    return name.substr(second + 1);
}

// An operator's text holds no "_" unless it is a free operator, which begins with one of
// "#&@|"; an expansion's code letters are followed by a "_".
std::string_view errors::source_name(std::string_view name) {
    bool marked = name.size() > 2 && (name.starts_with("_i") || name.starts_with("_p"));
    // "_i+" has no further "_" and gives "+". "_i#a_b" has one, but its "#" marks a free operator,
    // giving "#a_b". "_ii_sorted_table" fails both tests and takes the class rule. Testing marked
    // first guarantees that name[2] exists.
    bool operator_name = marked &&
            (name.find('_', 2) == std::string_view::npos ||
             std::string_view("#&@|").find(name[2]) != std::string_view::npos);
    return operator_name ? feature_source_name(name) : class_source_name(name);
}
