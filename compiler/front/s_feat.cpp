// Replication of a declaration over the names it declares.
#include "s_feat.h"

#include "heap_sort.h"
#include "nm_names.h"
#include "prs_entries.h"

void s_feat_replicate(const s_feat &node, const ref_list<s_fname> &names, ref_list<s_feat> &list) {
    for (auto &name : names) {
        auto f = node.clone();
        f->feature_name = name;
        list.push_back(f);
    }
}

void s_const_replicate(const s_const &node, const ref_list<s_fname> &names, ref_list<s_feat> &list,
                       bool is_unique) {
    for (auto &name : names) {
        auto c = std::make_shared<s_const>(node);
        c->feature_name = name;
        if (is_unique) c->value = nm_next_unique();
        list.push_back(c);
    }
}

void s_entity_replicate(const s_entity &node, const std::vector<int> &names, ref_list<s_entity> &list) {
    for (int name : names) {
        auto e = std::make_shared<s_entity>(node);
        e->identifier = name;
        list.push_back(e);
    }
    if (names.size() < 2) return;
    std::vector<int> sorted = names;
    heap_sort(sorted);
    for (size_t i = 1; i < sorted.size(); i++)
        if (sorted[i] == sorted[i - 1]) c_name_error(205, sorted[i], 204, node.line_number);
}
