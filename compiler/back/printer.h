// The writer of every generated C file: the text is compared with the target a block at a
// time as it is printed; from the first block that differs on, the text goes to a fresh file
// beside the target, which replaces the target in one rename when the file closes, so that an
// unchanged file keeps its date and a large file is never held whole in memory. It also carries
// the printing state that the code generators share while they print one routine, and prints
// names and types as the generated C spells them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class printer {
public:
    // The widest indentation printed; deeper nesting stays at this column.
    static constexpr int max_indent = 62;

    printer() = default;
    ~printer() { release_files(); }
    printer(const printer &) = delete;
    printer &operator=(const printer &) = delete;

    // ====== The file ======
    // Starts the file name in directory: an empty text, the printing state reset.
    void open(const std::string &name, const std::string &directory);
    // Finishes the file: the target is replaced only when the text differs (then changed() is true),
    // through a fresh file beside it.
    // A file of the cluster directory is replaced only after the build's marker "cc.suc" has
    // gone: the objects built no longer match it, and a run that ends before it lists the file
    // must leave the next run to list every file.
    void close();
    // Drops the unfinished file; the target is untouched.
    void discard();
    // From here on the text printed is held back, in order, until put_held prints it where the
    // file's text has come to by then: a class's routines are printed as they are translated,
    // before the declarations that precede them in the file are all known.
    void hold();
    void stop_holding() { holding_ = false; }
    void put_held();

    // ====== Text ======
    void put_string(std::string_view s);
    void put_line(std::string_view s);
    void new_line();
    void put_integer(long n);
    // n blanks, at most max_indent.
    void indent(int n);
    // The 70-character comment line of dashes and a line end.
    void put_separator();
    // The opening banner of a class's C file and a selector file.
    void put_banner();

    // ====== Names ======
    // "???" for an empty name; an operator name "_x..." without its first two characters.
    void put_name(std::string_view s);
    // "E" and the seed c + 8192 * k: the C name of a routine or attribute (the names when c is 0).
    void put_feature_name(int32_t c, int32_t k);
    // "CF" and the seed: the name of its inline macro.
    void put_cfeature_name(int32_t c, int32_t k);
    // The name of code p and "_" when p is not 0, then the name of code k.
    void put_prefixed_name(int32_t p, int32_t k);
    // The name of class c's base class and "." when c is not 0, then the name of code k, escaped
    // for a C string: the routine's name in texts of exceptions and traces.
    void put_qualified_name(int32_t c, int32_t k);
    // The line that raises an exception in routine k of class c:
    // RTC4_raise ((CHARACTER *) "<c.k>", (CHARACTER *) "<tag>", <code>, <object>);
    void put_raise(int32_t c, int32_t k, std::string_view tag, std::string_view code, std::string_view object);
    // The same line with the routine's name given by a C expression (a parameter holding it).
    void put_raise(std::string_view routine, std::string_view tag, std::string_view code,
                   std::string_view object);

    // ====== Types: a type code's remainder by 8192 is its class code; 0 is no value ======
    // "INTEGER", "REAL", "CHARACTER", "BOOLEAN", "POINTER", "void" or "OBJREF"; padded to 14.
    void put_ctype(int32_t t, bool pad);
    // "EPI", "EPR", "EPC", "EPB", "EPP", "EPV" or "EPO"; padded to 11.
    void put_ep_macro(int32_t t, bool pad);
    // 'i', 'r', 'c', 'b', 'p', 'v' or 'o'.
    static char type_letter(int32_t t);
    // The run-time call that unboxes (to_basic) or boxes a basic value; nothing for other types.
    void put_conversion(int32_t t, bool to_basic);
    static bool is_basic(int32_t t);
    static bool is_array_class(int32_t t);
    // One of the storage-area classes.
    static bool is_area_class(int32_t t);
    static bool is_basic_or_array(int32_t t);
    static bool is_pointer(int32_t t);
    // The number of bits of a BIT type; -1 for any other.
    static int32_t bit_size(int32_t t);

    // ====== Printing state ======
    int32_t arg_count() const { return arg_count_; }
    bool changed() const { return changed_; }
    int32_t cname() const { return cname_; }
    int32_t creation_name() const { return creation_name_; }
    const std::string &crnt() const { return crnt_; }
    bool debug_code() const { return debug_code_; }
    bool empty_inv() const { return empty_inv_; }
    bool empty_post() const { return empty_post_; }
    bool empty_pre() const { return empty_pre_; }
    int32_t fname() const { return fname_; }
    bool has_rescue() const { return has_rescue_; }
    bool has_return() const { return has_return_; }
    bool has_uncond_retry() const { return has_uncond_retry_; }
    int32_t inside_conditional() const { return inside_conditional_; }
    bool inside_rescue() const { return inside_rescue_; }
    bool is_basic_class() const { return is_basic_class_; }
    bool is_external() const { return is_external_; }
    bool is_leaf() const { return is_leaf_; }
    bool is_open() const { return is_open_; }
    int32_t line() const { return line_; }
    bool local_objects() const { return local_objects_; }
    const std::string &name_of_temp() const { return name_of_temp_; }
    const std::string &path() const { return path_; }
    const std::string &resultname() const { return resultname_; }
    int32_t tempstart() const { return tempstart_; }
    int32_t tempvar() const { return tempvar_; }
    const std::string &tpath() const { return tpath_; }

    void set_arg_count(int32_t n) { arg_count_ = n; }
    void set_cname(int32_t c) { cname_ = c; }
    // 0 leaves the name at hand: only opening a file clears it.
    void set_creation_name(int32_t k) {
        if (k != 0) creation_name_ = k;
    }
    void set_crnt(std::string_view s) { crnt_ = s; }
    void set_debug_code(bool b) { debug_code_ = b; }
    void set_empty_inv(bool b) { empty_inv_ = b; }
    void set_empty_post(bool b) { empty_post_ = b; }
    void set_empty_pre(bool b) { empty_pre_ = b; }
    void set_fname(int32_t k) { fname_ = k; }
    void set_has_rescue(bool b) { has_rescue_ = b; }
    void set_has_return(bool b) { has_return_ = b; }
    void set_has_uncond_retry(bool b) { has_uncond_retry_ = b; }
    void set_inside_rescue(bool b) { inside_rescue_ = b; }
    void set_is_basic_class(bool b) { is_basic_class_ = b; }
    void set_is_external(bool b) { is_external_ = b; }
    void set_is_leaf(bool b) { is_leaf_ = b; }
    void set_line(int32_t n) { line_ = n; }
    // True when the count of reference locals is not 0.
    void set_local_objects(int32_t n) { local_objects_ = n != 0; }
    void set_name_of_temp(std::string_view s) { name_of_temp_ = s; }
    void set_resultname(std::string_view s) { resultname_ = s; }
    void set_tempstart(int32_t n) { tempstart_ = n; }
    void set_tempvar(int32_t n) { tempvar_ = n; }
    void enter_conditional() { inside_conditional_++; }
    void leave_conditional() { inside_conditional_--; }
    void new_tempvar() { tempvar_++; }

private:
    void reset_state();
    // Hands the waiting text on: compared with the target while the two agree, else written.
    void flush();
    void open_target();
    // Whether the target holds the waiting text at the offset done_.
    bool target_holds_text();
    // Starts the fresh file with the part of the target that agreed so far.
    void start_fresh_file();
    // Closes the target and drops the fresh file and the held text, if any; raises nothing.
    void release_files();
    // Moves the held text from memory to the end of the spill file.
    void spill();

    std::string text_;  // printed but not yet compared or written
    // Bytes printed before text_: the same as the target's first bytes while fresh_ is -1,
    // written to the fresh file after.
    int64_t done_ = 0;
    int32_t target_ = -1;  // the target open for comparing, -1 when missing or not opened
    bool target_opened_ = false;
    int64_t target_size_ = 0;
    // The fresh file, made once the text differs from the target, and its open handle.
    bool fresh_exists_ = false;
    int32_t fresh_ = -1;
    // The held text: what passes the memory's share goes to a spill file, a temporary file of
    // the target's directory removed from it as soon as it is made, so that it lives only as
    // long as its open handle; the rest, printed after, waits in held_.
    bool holding_ = false;
    std::string held_;
    int32_t spill_ = -1;
    int64_t spilled_ = 0;  // bytes in the spill file

    int32_t arg_count_ = 0;
    bool changed_ = false;
    int32_t cname_ = 0;
    int32_t creation_name_ = 0;
    std::string crnt_;
    bool debug_code_ = false;
    bool empty_inv_ = false, empty_post_ = false, empty_pre_ = false;
    int32_t fname_ = 0;
    bool has_rescue_ = false, has_return_ = false, has_uncond_retry_ = false;
    int32_t inside_conditional_ = 0;
    bool inside_rescue_ = false;
    bool is_basic_class_ = false, is_external_ = false, is_leaf_ = false;
    bool is_open_ = false;
    int32_t line_ = 0;
    bool local_objects_ = false;
    std::string name_of_temp_;
    std::string path_;
    std::string directory_;
    std::string resultname_;
    int32_t tempstart_ = 0, tempvar_ = 0;
    std::string tpath_;
};
