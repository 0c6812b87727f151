// One run at a time per program: the build step takes the advisory lock on the program's group
// directory that the compiler takes, so it never builds from lists that a compiler run is
// writing. The system drops the lock when the process ends, however it ends.
#pragma once
#include <string>

// Locks the directory for the rest of the process. When another run holds it, says "waiting for
// another run on <program>" on standard output and waits. A directory that does not exist is
// not locked: no compiler run on the program is under way without it. Throws build_error where
// the system cannot lock it.
void lock_group(const std::string &directory, const std::string &program);
