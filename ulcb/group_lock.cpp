/*
 * Takes an exclusive flock on a directory, first without blocking so that the waiting message
 * appears only when another process holds it, then blocking.
 */
#include "group_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "build_error.h"

// A signal that interrupts the wait starts it again instead of failing the build.
static int flock_retrying(int fd, int operation) {
    int status;
    while ((status = flock(fd, operation)) != 0 && errno == EINTR) {
    }
    return status;
}

void lock_group(const std::string &directory, const std::string &program) {
    // Close-on-exec: a compile that outlives a killed build must not hold the lock.
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return;
    if (fd < 0) throw build_error("cannot lock " + directory + ": " + std::strerror(errno));
    // On success fd is left open on purpose: closing it would release the lock.
    if (flock_retrying(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            std::printf("waiting for another run on %s\n", program.c_str());
            std::fflush(stdout);
            if (flock_retrying(fd, LOCK_EX) == 0) return;
        }
        // Saved because close may overwrite errno.
        int error = errno;
        close(fd);
        throw build_error("cannot lock " + directory + ": " + std::strerror(error));
    }
}
