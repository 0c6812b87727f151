// The compiler's operator new and delete: small blocks come from a free list per size class,
// in chunks of a reserved address range, and go back to it when deleted.
//
// The compiler's graphs are made of many small nodes (syntax trees, feature descriptors,
// type nodes, the counts of shared pointers), most of them dropped when the class that made
// them is done while others live to the end of the run. Through malloc's bins the freed
// nodes are sorted, merged and split again at every larger request, and the longer the run
// holds more long-lived nodes between them, the more of that work misses the caches. Here a
// freed block is reused as it is by the next request of its class. The compiler runs one
// thread, so the lists need no lock.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Blocks up to 256 bytes, in classes 16 bytes apart (malloc's alignment): the graph nodes.
// Larger requests (buffers, texts, arrays) go to malloc, which serves them well.
constexpr std::size_t granule = 16, largest = 256, class_count = largest / granule;
// A class takes its blocks from chunks of 64 KB, handed out one after the other from one
// reserved range, so the pages touched stay together as malloc's would. The range is address
// space only, touched as chunks are first used: far more than any run needs (a full compile
// of 4,000 classes keeps well under 100 MB of small blocks). When it is used up, or cannot be
// reserved, requests fall back to malloc.
constexpr std::size_t chunk = std::size_t(1) << 16, chunk_count = std::size_t(1) << 18;

struct free_block {
    free_block *next;
};

struct size_class {
    free_block *free = nullptr;  // blocks deleted and not yet reused
    char *fresh = nullptr;  // the first block of the current chunk never handed out
    char *present = nullptr;  // the end of the current chunk's pages made present
    char *end = nullptr;  // the end of the current chunk
};

// A page taken by a fault costs many times what it costs among others made present by one call
// (on a virtual machine about 10 us against 1 us), so memory about to be used is made present
// ahead: a class's chunk a few pages at a time as its blocks reach them, and malloc's heap by
// what it has grown since the last large request. Where the system has no such call, the pages
// come by faults as before.
constexpr std::size_t page = 4096, present_step = 4 * page;

void make_present(char *from, char *to) {
#ifdef MADV_POPULATE_WRITE
    if (to > from) madvise(from, static_cast<std::size_t>(to - from), MADV_POPULATE_WRITE);
#endif
}

char *heap_end = nullptr;  // the end of malloc's heap when last seen, up to which pages are present

// After the heap shrank, the pages it gives back are gone; they are made present again as it
// grows over them.
void heap_grown() {
    char *top = static_cast<char *>(sbrk(0));
    if (top == reinterpret_cast<char *>(-1)) return;
    char *seen = heap_end;
    heap_end = reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(top) + page - 1) & ~(page - 1));
    if (seen) make_present(seen, heap_end);
}

char *base = nullptr;  // the reserved range; null before the first request or when refused
bool tried = false;
std::size_t chunks_used = 0;
unsigned char class_of_chunk[chunk_count];
size_class classes[class_count];

void reserve() {
    tried = true;
    void *range = mmap(nullptr, chunk * chunk_count, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (range != MAP_FAILED) base = static_cast<char *>(range);
}

void *allocate(std::size_t n) {
    if (n == 0) n = 1;
    if (n <= largest) {
        if (!tried) reserve();
        std::size_t k = (n - 1) / granule, size = (k + 1) * granule;
        size_class &c = classes[k];
        if (free_block *b = c.free) {
            c.free = b->next;
            return b;
        }
        if (static_cast<std::size_t>(c.end - c.fresh) < size && base && chunks_used < chunk_count) {
            class_of_chunk[chunks_used] = static_cast<unsigned char>(k);
            c.fresh = c.present = base + chunks_used++ * chunk;
            c.end = c.fresh + chunk;
        }
        if (static_cast<std::size_t>(c.end - c.fresh) >= size) {
            if (c.fresh + size > c.present) {
                char *from = c.present;
                c.present = std::min(c.end, from + present_step);
                make_present(from, c.present);
            }
            void *block = c.fresh;
            c.fresh += size;
            return block;
        }
    }
    void *p = std::malloc(n);
    heap_grown();
    return p;
}

void release(void *p) {
    char *at = static_cast<char *>(p);
    if (base && at >= base && at < base + chunk * chunk_count) {
        size_class &c = classes[class_of_chunk[static_cast<std::size_t>(at - base) / chunk]];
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
