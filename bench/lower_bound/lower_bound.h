// The least a no-change rerun of a system must do: list its clusters and look at the date and
// size of every class text (one stat each), read both version markers and the class table's
// record (through the compiler's own object-file layer, which reads the file's header, the key
// index and the record, not the whole file). The system's description is in dir; answers a
// figure made of what it read, so that none of it can be left out.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "object_file.h"

inline size_t lower_bound_of_rerun(const std::filesystem::path &dir,
                                   const std::vector<std::filesystem::path> &clusters) {
    size_t seen = 0;
    for (const auto &cluster : clusters)
        for (auto &e : std::filesystem::directory_iterator(cluster)) {
            struct stat st {};
            if (stat(e.path().c_str(), &st) == 0) seen += static_cast<size_t>(st.st_mtim.tv_nsec & 1);
        }
    for (auto file : {dir / "prog.pdb/dbase.ver", dir / "prog.p/dbase.ver"}) {
        char marker[256];
        int fd = open(file.c_str(), O_RDONLY);
        if (fd < 0) continue;
        seen += static_cast<size_t>(read(fd, marker, sizeof marker));
        close(fd);
    }
    object_file classes((dir / "prog.p/edb12_7.db").string());
    seen += classes.bytes(1).size();
    classes.close();
    return seen;
}
