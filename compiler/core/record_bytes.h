// The bytes of a record, as the codec makes them and the object file keeps them.
#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// An allocator whose elements start default-initialized: a byte vector made or grown with it
// leaves the new bytes unset.
template <class T> struct uninitialized_allocator : std::allocator<T> {
    uninitialized_allocator() = default;
    template <class U> uninitialized_allocator(const uninitialized_allocator<U> &) noexcept {}
    template <class U> void construct(U *at) noexcept { ::new (static_cast<void *>(at)) U; }
    template <class U, class... A> void construct(U *at, A &&...args) {
        ::new (static_cast<void *>(at)) U(std::forward<A>(args)...);
    }
};
// The bytes of a record. They are always written as soon as there is room for them, by the
// codec or by the read from the file, so the room is never cleared first.
using record_bytes = std::vector<uint8_t, uninitialized_allocator<uint8_t>>;
