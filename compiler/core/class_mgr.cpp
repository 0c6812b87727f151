// The class database: descriptors by class code, interning, the depth order, stored form.
#include "class_mgr.h"

#include <algorithm>
#include <stdexcept>

#include "call_mgr.h"
#include "comp_mgr.h"
#include "dep_mgr.h"
#include "err_hdl.h"
#include "fl_fdesc.h"
#include "flat_if.h"
#include "mgrs.h"
#include "rt_bridge.h"
#include "str_mgr.h"
#include "vers_mgr.h"

static persistent_class<class_mgr> registered("class_mgr", "classes loaded");

namespace {

// The element equal to value, after adding value when there was none.
template <class T, class Order>
std::shared_ptr<T> intern(std::set<std::shared_ptr<T>, Order> &set, const std::shared_ptr<T> &value) {
    auto at = set.lower_bound(*value);
    if (at != set.end() && (*at)->compare(*value) == 0) return *at;
    return *set.insert(at, value);
}

// The same for a value not yet on the heap: it is copied there only when it is new.
template <class T, class Order> std::shared_ptr<T> intern(std::set<std::shared_ptr<T>, Order> &set, T &&value) {
    auto at = set.lower_bound(value);
    if (at != set.end() && (*at)->compare(value) == 0) return *at;
    return *set.insert(at, std::make_shared<T>(std::move(value)));
}

}  // namespace

// Room for the classes of a small program before the array first grows.
static constexpr int32_t initial_upper = 64;
// Growth beyond the code asked for, so that codes given one by one grow the array seldom.
static constexpr int32_t growth = 32;

// The class table is decoded whole; the features parts stay in the file, which is kept open
// for them until the store.
void class_mgr::make(const std::string &path) {
    file_path = path;
    facts.reset();
    if (!loaded && rt_bridge::file_exists(path)) {
        file = std::make_unique<object_file>(path);
        loaded_table = file->bytes(1);
        // Every store puts the table: a file without it lost its key index.
        if (loaded_table.empty()) throw damaged_record(path + ": the manager's record is missing");
        if (auto old = std::dynamic_pointer_cast<class_mgr>(file->decode(loaded_table)))
            classes = std::move(old->classes);
    }
    loaded = true;
    if (classes.empty()) classes.resize(initial_upper + 1);
    // POINTER never keeps a descriptor across runs.
    int32_t pointer = mgrs::pointer_class_code();
    if (pointer <= upper()) classes[pointer].reset();
}

const int32_t class_mgr::facts_key = str_mgr::max_class_code + 2;

// After a store the file is open again for a descriptor that is still pending.
void class_mgr::open_file() {
    if (!file && rt_bridge::file_exists(file_path)) file = std::make_unique<object_file>(file_path);
}

void class_mgr::load_body(int32_t cls) {
    cl_desc &d = *classes.at(cls);
    open_file();
    record_bytes bytes = file ? file->bytes(body_key(cls)) : record_bytes{};
    if (bytes.empty()) throw damaged_record(file_path + ": the features of a class are missing");
    auto b = std::dynamic_pointer_cast<cl_body>(file->decode(bytes));
    if (!b) throw damaged_record(file_path + ": the features of a class are of the wrong class");
    for (auto &[n, f] : b->feat_list) f = interned_fdesc(f);
    conlist::table constants;
    for (const auto &[n, f] : b->const_list->features) constants.emplace(n, interned_fdesc(f));
    b->const_list = intern_conlist(std::move(constants));
    for (auto &[n, e] : b->creation_procs) e = interned_explist(e);
    d.take_body(std::move(*b));
    loaded_bodies[cls] = std::move(bytes);
}

const feature_fact *class_mgr::stored_fact(int32_t cls, int32_t feature) {
    return stored_facts().find(cls, feature);
}

const cl_facts &class_mgr::stored_facts() {
    if (!facts) {
        open_file();
        record_bytes bytes = file ? file->bytes(facts_key) : record_bytes{};
        if (bytes.empty()) throw damaged_record(file_path + ": the features' facts are missing");
        auto stored = std::dynamic_pointer_cast<cl_facts>(file->decode(bytes));
        if (!stored) throw damaged_record(file_path + ": the features' facts are of the wrong class");
        facts = std::make_unique<cl_facts>(std::move(*stored));
    }
    return *facts;
}

cl_facts class_mgr::current_facts() {
    cl_facts now;
    now.by_class.resize(classes.size());
    for (int32_t c = 1; c <= upper(); c++) {
        const cl_desc *d = classes[c].get();
        if (!d) continue;
        if (!d->body_pending) {
            now.by_class[c] = d->facts();
            continue;
        }
        const cl_facts &stored = stored_facts();
        if (static_cast<size_t>(c) < stored.by_class.size()) now.by_class[c] = stored.by_class[c];
    }
    while (!now.by_class.empty() && now.by_class.back().empty()) now.by_class.pop_back();
    return now;
}

std::shared_ptr<::explist> class_mgr::interned_explist(const std::shared_ptr<::explist> &e) {
    return intern(explists, e);
}

// A descriptor decoded twice within one record is interned once: the second time it is found.
std::shared_ptr<fdesc> class_mgr::interned_fdesc(const std::shared_ptr<fdesc> &f) {
    f->export_list = interned_explist(f->export_list);
    return intern_fdesc(f);
}

// A run killed while it writes leaves the directory without its marker: the next run rebuilds it.
void class_mgr::store(const std::string &path) {
    top_sorted = key_priority_queue();
    if (!loaded) return;
    loaded = false;
    bool fresh = !file || !rt_bridge::file_exists(path);
    if (fresh) {
        for (int32_t c = 1; c <= upper(); c++)
            if (classes[c]) classes[c]->need_body();
        file.reset();
        if (rt_bridge::file_exists(path)) object_file::remove(path);
        file = std::make_unique<object_file>(path);
    }
    bool bodies_put = false;
    for (int32_t c = 1; c <= upper(); c++) {
        const cl_desc *d = classes[c].get();
        if (!d || d->body_pending) continue;
        cl_body b = d->body();
        auto loaded_bytes = loaded_bodies.find(c);
        if (fresh || loaded_bytes == loaded_bodies.end() || !file->same_record(b, loaded_bytes->second)) {
            file->put(body_key(c), b);
            bodies_put = true;
        }
    }
    bool table_put = fresh || !file->same_record(*this, loaded_table);
    if (table_put) file->put(1, *this);
    // Only a features part that changed, or a class that came or left, changes the facts.
    if (bodies_put || table_put) {
        cl_facts now = current_facts();
        if (fresh || now.by_class != stored_facts().by_class) file->put(facts_key, now);
        facts = std::make_unique<cl_facts>(std::move(now));
    }
    loaded_table.clear();
    loaded_bodies.clear();
    file->close();
    file.reset();
}

// ====== Descriptors ======

void class_mgr::grow(int32_t cls) {
    if (cls < 1) throw std::logic_error("class code " + std::to_string(cls) + " out of range");
    classes.resize(static_cast<size_t>(cls) + growth + 1);
}

cl_desc &class_mgr::desc(int32_t cls) {
    enter_class(cls);
    return *classes[cls];
}

// The bounds are tested here, so that the many calls that find their class cost no call of grow.
void class_mgr::enter_class(int32_t cls) {
    if (cls < 1 || cls > upper()) grow(cls);
    auto &slot = classes[cls];
    if (slot) {
        slot->set_used();
        return;
    }
    slot = std::make_shared<cl_desc>();
    slot->make(cls);
    mgrs::comp_mgr().new_class(cls);
}

cl_desc *class_mgr::known(int32_t cls) const {
    return cls >= 1 && cls <= upper() ? classes[cls].get() : nullptr;
}

void class_mgr::clear_used_all() {
    for (auto &d : classes)
        if (d) d->clear_used();
}

// A class that this run's pass 1 did not reach leaves the system, with everything recorded about it.
void class_mgr::drop(int32_t cls, cl_desc &d) {
    unlink(cls, d);
    mgrs::comp_mgr().class_dropped(cls);
    mgrs::comp_mgr().set_reason(mgrs::general_class_code(), 2);
    mgrs::dep_mgr().forget_class(cls);
    mgrs::call_mgr().remove_class(cls);
    mgrs::vers_mgr().forget_class(cls);
}

void class_mgr::top_sort() {
    int32_t n = upper();
    std::vector<std::shared_ptr<cl_desc>> kept(classes.size());
    for (int32_t c = 1; c <= n; c++) {
        auto &d = classes[c];
        if (!d) continue;
        if (d->used) {
            kept[c] = d;
            d->set_white();
        } else {
            drop(c, *d);
        }
    }
    top_sorted = key_priority_queue();
    classes = std::move(kept);
    // Every class descends from GENERAL and ANY: a system that did not reach them cannot be
    // ordered (nor flattened), so it stops here with the report of a class missing from the universe.
    for (int32_t root : {mgrs::general_class_code(), mgrs::any_class_code()}) {
        if (known(root)) continue;
        err_hdl &errors = mgrs::err_hdl();
        errors.set_path("");
        errors.semantic_name_error(199, mgrs::str_mgr().text_of(root), 179, 0, std::nullopt);
    }
    std::vector<int32_t> stack;
    desc(mgrs::general_class_code()).top_sort_visit(stack);
    for (int32_t c = 1; c <= n; c++) {
        if (classes[c] && classes[c]->mark != 'B') {
            stack.clear();
            classes[c]->top_sort_visit(stack);
        }
    }
}

void class_mgr::enqueue_sorted(int32_t cls, int32_t depth) {
    top_sorted.put(depth * fdesc::seed_factor + base_class(cls), cls);
}

void class_mgr::update_invariance() {
    for (auto &d : classes)
        if (d) d->set_white();
    desc(mgrs::general_class_code()).compute_invariance();
    // The walk passes NONE by; every walk leaves all marks done, so that the stored state
    // after a run does not depend on whether this walk ran.
    for (auto &d : classes)
        if (d && d->mark == 'W') d->mark = 'B';
}

void class_mgr::reset_class(int32_t cls) {
    cl_desc &d = desc(cls);
    unlink(cls, d);
    d.reset_relations();
}

void class_mgr::unlink(int32_t cls, cl_desc &d) {
    for (int32_t s : d.suppliers)
        if (cl_desc *other = known(s)) other->remove_client(cls);
    for (int32_t s : d.cr_suppliers)
        if (cl_desc *other = known(s)) other->remove_cr_client(cls);
    for (int32_t p : d.parents)
        if (cl_desc *other = known(p)) other->remove_heir(cls);
}

void class_mgr::mark_changed(int32_t cls) {
    cl_desc &d = desc(cls);
    d.set_changed();
    for (int32_t h : code_list(d.heirs))
        if (!desc(h).changed) mark_changed(h);
}

// ====== Relations ======

void class_mgr::add_parent(int32_t cls, int32_t parent) {
    desc(cls).add_parent(parent);
    desc(parent).add_heir(cls);
}

void class_mgr::add_supplier(int32_t cls, int32_t supplier) {
    desc(cls).add_supplier(supplier);
    desc(supplier).add_client(cls);
}

void class_mgr::add_cr_supplier(int32_t cls, int32_t supplier) {
    add_supplier(cls, supplier);
    desc(cls).add_cr_supplier(supplier);
    desc(supplier).add_cr_client(cls);
}

// ====== Interning ======

std::shared_ptr<::explist> class_mgr::intern_explist(std::vector<int32_t> clients) {
    ::explist e;
    e.make(std::move(clients));
    return intern(explists, std::move(e));
}

std::shared_ptr<::conlist> class_mgr::intern_conlist(conlist::table constants) {
    ::conlist c;
    c.make(std::move(constants));
    return intern(conlists, std::move(c));
}

// ====== Queries ======

std::string class_mgr::path_string(int32_t cls) { return mgrs::str_mgr().text_of(desc(cls).path); }

bool class_mgr::is_basic_type(int32_t code) {
    int32_t c = code % fdesc::seed_factor;
    return c == mgrs::integer_class_code() || c == mgrs::character_class_code() ||
            c == mgrs::boolean_class_code() || c == mgrs::real_class_code();
}

bool class_mgr::inherits_from(int32_t a, int32_t b) const {
    if (a == b) return true;
    const cl_desc *d = known(a);
    if (!d) return false;
    return std::any_of(d->parents.begin(), d->parents.end(), [&](int32_t p) { return inherits_from(p, b); });
}

// ====== Stored form ======

// The interning sets are not stored: a features part decoded joins them.
void class_mgr::write(record_writer &w) const {
    w.integer(upper());
    for (int32_t c = 1; c <= upper(); c++) w.ref(classes[c]);
    w.boolean(loaded);
}

void class_mgr::read(record_reader &r) {
    classes.assign(r.checked_count(r.integer(), 4) + 1, nullptr);
    for (int32_t c = 1; c <= upper(); c++) r.ref(classes[c]);
    loaded = r.boolean();
}

ref<fl_fdesc> class_mgr::feature_of_type(int32_t client, const ref<s_type> &type, int32_t cls,
                                         int32_t feature) {
    ref<fl_fdesc> f = desc(cls).feature_for_client(client, feature);
    if (f && f->sig_index != 0 && type) f->adapt_to_type(type, cls);
    return f;
}
