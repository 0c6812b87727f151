#include "group_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "console.h"
#include "rt_bridge.h"

namespace {

// The pause between two tries while another run holds the lock. A blocking flock would be
// restarted after the interrupt's handler, so an interrupt could not end the wait.
constexpr long retry_nanoseconds = 20'000'000;

[[noreturn]] void cannot_lock(const std::string &directory, int error) {
    console_put("\nCannot lock the program database \"" + directory + "\": " + std::strerror(error) +
                "\n");
    rt_bridge::raise("Compiler", "Program database cannot be locked", 0);
}

}  // namespace

group_lock::~group_lock() { release(); }

void group_lock::release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

void group_lock::take(const std::string &directory, const std::string &program, int interrupt_code) {
    release();
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) cannot_lock(directory, errno);
    bool said = false;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        if (error == EINTR) continue;
        if (error != EWOULDBLOCK) {
            close(fd);
            cannot_lock(directory, error);
        }
        if (!said) console_put("waiting for another run on " + program + "\n");
        said = true;
        timespec pause{0, retry_nanoseconds};
        nanosleep(&pause, nullptr);
        if (rt_bridge::last_signal() == interrupt_code) {
            close(fd);
            rt_bridge::raise("Compiler", "aborted by user", 1);
        }
    }
    fd_ = fd;
}
