// The one exception type of the compiler: a raise of the run-time library
// or of the compiler itself, with its routine text, tag text and code.
#pragma once

#include <exception>
#include <string>

class ulc_exception : public std::exception {
public:
    ulc_exception(std::string routine, std::string tag, int code);

    const std::string &routine() const { return routine_; }
    const std::string &tag() const { return tag_; }
    int code() const { return code_; }
    const char *what() const noexcept override;

private:
    std::string routine_;
    std::string tag_;
    int code_;
    std::string what_;
};
