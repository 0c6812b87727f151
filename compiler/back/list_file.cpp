#include "list_file.h"

#include <cstdint>
#include <optional>

#include "globals.h"
#include "npass3.h"
#include "rt_bridge.h"
#include "ulc_env.h"

void write_list_file(const std::string &name, const std::vector<std::string> &lines) {
    std::vector<uint8_t> bytes;
    for (const std::string &line : lines) {
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back('\n');
    }
    rt_bridge::replace_plain_file(rt_bridge::path_name(globals::env().cluster_name, name), bytes);
}

// Within pass 3 the marker's presence is known, so it is looked for only while it is there.
void remove_build_marker() {
    std::optional<bool> &present = globals::npass3().marker_present;
    if (present == false) return;
    std::string marker = rt_bridge::path_name(globals::env().cluster_name, "cc.suc");
    if (rt_bridge::file_exists(marker)) rt_bridge::delete_file(marker);
    if (present.has_value()) present = false;
}
