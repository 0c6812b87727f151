// "main.c": the C main function, which starts the generated program and exits with its status.
#pragma once

class cmain1 {
public:
    bool changed = false;  // "main.c" differs from the file it replaced
    bool make_ansi = false;

    void make();
};
