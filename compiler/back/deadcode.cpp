// "edcr.h", rewritten only when the reachable set changed or the file is new, so that an
// unchanged call graph leaves every optimised class file as it was.
#include "deadcode.h"

#include <vector>

#include "call_mgr.h"
#include "class_mgr.h"
#include "fdesc.h"
#include "globals.h"
#include "key_priority_queue.h"
#include "rt_bridge.h"
#include "str_mgr.h"
#include "ulc_env.h"
#include "universe.h"

void deadcode::make() {
    const ulc_env &env = globals::env();
    if (env.optimize) {
        const universe &u = globals::universe();
        globals::call_mgr().compute_reachable(globals::str_mgr().class_code(u.root),
                                              globals::str_mgr().string_code(u.root_creation));
    }
    std::string path = rt_bridge::path_name(env.cluster_name, "edcr.h");
    bool created = !rt_bridge::file_exists(path);
    if (created) rt_bridge::add_file(path, "rw.rw.rw");
    if (env.optimize && (globals::call_mgr().reachable_changed || created)) write_edcr(path);
}

// The whole text is made first and replaces the file in one step, so a failure leaves the old
// file whole.
void deadcode::write_edcr(const std::string &path) {
    std::string text;
    str_mgr &names = globals::str_mgr();
    class_mgr &classes = globals::class_mgr();
    for (key_priority_queue order = classes.sorted_classes(); !order.empty(); order.remove()) {
        int32_t c = order.item();
        if (c == globals::none_class_code()) continue;
        for (int32_t routine : classes.own_routines(c))
            if (!globals::call_mgr().is_reachable(c, routine))
                text += "#define EDCR" + std::to_string(int64_t{routine} * fdesc::seed_factor + c) + "  /* " +
                        names.text_of(c) + "." + names.text_of(routine) + " */\n";
    }
    rt_bridge::replace_plain_file(path, std::vector<uint8_t>(text.begin(), text.end()));
}
