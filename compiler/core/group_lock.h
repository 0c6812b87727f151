// One run at a time per program: an advisory lock on the program's group directory, which both
// forms of the compiler share and the build step takes too. The system drops the lock when its
// holder ends, however it ends, so a killed run never leaves it held.
#pragma once

#include <string>

class group_lock {
public:
    group_lock() = default;
    group_lock(const group_lock &) = delete;
    group_lock &operator=(const group_lock &) = delete;
    ~group_lock();

    // Takes the lock on the directory, dropping any lock held before. When another run holds
    // it, says "waiting for another run on <program>" on standard output and waits for it,
    // ending the wait on an interrupt (raised as the compiler's "aborted by user"). Where the
    // system cannot lock the directory, raises: the run does not go on unguarded.
    void take(const std::string &directory, const std::string &program, int interrupt_code);
    // Drops the lock, if held.
    void release();

private:
    int fd_ = -1;
};
