// "main.c": main is declared int with its parameters, and stdlib.h declares the exit it calls.
#include "cmain1.h"

#include "globals.h"
#include "printer.h"
#include "ulc_env.h"

// eiffel_start comes before eiffel_run in the generated main, because it passes on the arguments
// before the program runs; the int that eiffel_run returns becomes the exit status.
void cmain1::make() {
    make_ansi = globals::env().make_ansi;
    printer &p = globals::printer();
    p.open("main.c", globals::env().cluster_name);
    p.put_line("#include <stdlib.h>");
    if (make_ansi) {
        p.put_line("extern  void    eiffel_start (int, char **, char **);");
        p.put_line("extern  int     eiffel_run (void);");
    } else {
        p.put_line("extern  void    eiffel_start ();");
        p.put_line("extern  int     eiffel_run ();");
    }
    p.put_separator();
    // These lines are the same in both modes: main keeps its prototype form, and make_ansi decides
    // only whether the two declarations above carry parameter types.
    for (const char *line :
         {"int main (int argc, char **argv, char **envp)", "", "{", "    int     result;", "",
          "    eiffel_start (argc, argv, envp);", "    result = eiffel_run ();", "    exit (result);", "}"})
        p.put_line(line);
    p.put_separator();
    p.close();
    changed = p.changed();
}
