// Pass 2: the flat form of every class whose interface or ancestry changed, ancestors first,
// then the invariance of layouts and the reselection of feature versions; at the end, in every
// run, the root class's creation procedure against its flat form.
#pragma once
#include "globals.h"

struct flat_if;
struct short_if;

class npass2 : public globals {
public:
    void execute();
    void pass2_on_class(int cls);

private:
    // The class's flat form from its parents' and its short form, stored with its features.
    void flatten(int cls);
    void check_root_creation();
    void check_constraints(const short_if &short_form);
    void check_basic_attributes(const flat_if &flat);
    void print_progress(int cls);
    void print_summary(int count, int total);
};
