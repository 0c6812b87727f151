// The redeclaration and join rules of pass 2: a feature against the precursor it redeclares
// and against each inherited deferred feature it joins. Each broken rule is reported and raises.
#pragma once
#include "globals.h"

struct fl_fdesc;
struct flat_if;

class checker : public globals {
public:
    void check_redeclaration(fl_fdesc &f, fl_fdesc &precursor, flat_if &flat);
    void check_join(fl_fdesc &f, fl_fdesc &joined, flat_if &flat);

private:
    // The result and argument types of f conform to those of p, anchors resolved first.
    void check_signatures(fl_fdesc &f, fl_fdesc &p, flat_if &flat, bool attribute_rule);
};
