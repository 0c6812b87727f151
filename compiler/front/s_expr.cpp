// The one routine of the expression records.
#include "s_expr.h"

#include "nm_names.h"

void s_d_expr::make_not(const ref<s_expr> &e) {
    entity_part = e;
    feature_part = nm_feature_id("_pnot");
    actual_args.clear();
}
