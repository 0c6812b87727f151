// The compiler's operator new and delete: small blocks come from a free list per size class,
// in address space reserved for that class, and go back to it when deleted.
//
// The compiler's graphs are made of many small nodes (syntax trees, feature descriptors,
// type nodes, the counts of shared pointers), most of them dropped when the class that made
// them is done while others live to the end of the run. Through malloc's bins the freed
// nodes are sorted, merged and split again at every larger request, and the longer the run
// holds more long-lived nodes between them, the more of that work misses the caches. Here a
// freed block is reused as it is by the next request of its class. The compiler runs one
// thread, so the lists need no lock.
#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Blocks up to 256 bytes, in classes 16 bytes apart (malloc's alignment): the graph nodes.
// Larger requests (buffers, texts, arrays) go to malloc, which serves them well.
constexpr std::size_t granule = 16, largest = 256, class_count = largest / granule;
// Address space per class, touched only as blocks are first handed out: a full compile of
// 4,000 classes keeps well under 100 MB of small blocks of all classes together. A class
// that fills its range, or a range that cannot be reserved, falls back to malloc.
constexpr std::size_t class_span = std::size_t(1) << 30;

struct free_block {
    free_block *next;
};

struct size_class {
    free_block *free = nullptr;  // blocks deleted and not yet reused
    char *fresh = nullptr;  // the first block never handed out
    char *end = nullptr;  // the end of the class's range
};

char *base = nullptr;  // the reserved range; null before the first request or when refused
bool tried = false;
size_class classes[class_count];

void reserve() {
    tried = true;
    void *range = mmap(nullptr, class_span * class_count, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (range == MAP_FAILED) return;
    base = static_cast<char *>(range);
    for (std::size_t i = 0; i < class_count; i++) {
        classes[i].fresh = base + i * class_span;
        classes[i].end = classes[i].fresh + class_span;
    }
}

void *allocate(std::size_t n) {
    if (n == 0) n = 1;
    if (n <= largest) {
        if (!tried) reserve();
        if (base) {
            std::size_t k = (n - 1) / granule;
            size_class &c = classes[k];
            if (free_block *b = c.free) {
                c.free = b->next;
                return b;
            }
            std::size_t size = (k + 1) * granule;
            if (c.fresh + size <= c.end) {
                void *block = c.fresh;
                c.fresh += size;
                return block;
            }
        }
    }
    return std::malloc(n);
}

void release(void *p) {
    char *at = static_cast<char *>(p);
    if (base && at >= base && at < base + class_span * class_count) {
        size_class &c = classes[static_cast<std::size_t>(at - base) / class_span];
        auto *b = static_cast<free_block *>(p);
        b->next = c.free;
        c.free = b;
        return;
    }
    std::free(p);
}

void *allocate_or_throw(std::size_t n) {
    void *p = allocate(n);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

void *operator new(std::size_t n) { return allocate_or_throw(n); }
void *operator new[](std::size_t n) { return allocate_or_throw(n); }
void *operator new(std::size_t n, const std::nothrow_t &) noexcept { return allocate(n); }
void *operator new[](std::size_t n, const std::nothrow_t &) noexcept { return allocate(n); }
void operator delete(void *p) noexcept { release(p); }
void operator delete[](void *p) noexcept { release(p); }
void operator delete(void *p, std::size_t) noexcept { release(p); }
void operator delete[](void *p, std::size_t) noexcept { release(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { release(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { release(p); }
