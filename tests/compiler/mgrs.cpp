#include "mgrs.h"

#include <gtest/gtest.h>

#include "err_hdl.h"
#include "globals.h"
#include "messages.h"
#include "ulc_env.h"

TEST(mgrs, once_objects_are_made_once) {
    EXPECT_EQ(&mgrs::env(), &mgrs::env());
    EXPECT_EQ(&mgrs::err_hdl(), &mgrs::err_hdl());
    EXPECT_EQ(&globals::messages(), &globals::messages());
    // A bare error handler starts without context.
    EXPECT_EQ(mgrs::err_hdl().count(), 0);
    EXPECT_EQ(mgrs::err_hdl().linenr(), 0);
    EXPECT_FALSE(mgrs::err_hdl().warnings_on());
}

namespace {

struct counter {
    int runs = 0;
    void make(int fail_at);
};

struct probe : mgrs {
    static counter &shared();
    static counter *slot;
};
counter *probe::slot = nullptr;

counter &probe::shared() { return once(slot, &counter::make, 1); }

// The creation routine sees its own object through the once function, and
// a failing creation leaves the object as far as it was built.
void counter::make(int fail_at) {
    ++runs;
    EXPECT_EQ(&probe::shared(), this);
    if (runs == fail_at) throw 1;
}

}  // namespace

TEST(mgrs, object_is_stored_before_its_creation_runs) {
    EXPECT_THROW(probe::shared(), int);
    counter &object = probe::shared();
    EXPECT_EQ(object.runs, 1);
    EXPECT_EQ(&probe::shared(), &object);
}
