#pragma once

#include <memory>
#include <new>
#include <utility>
#include <vector>

// An allocator that leaves new items of plain types unset rather than
// zeroed. A big array's pages then cost nothing until written, and are first
// written by the threads that fill the array instead of all at once by the
// thread that makes it.
template<typename T>
struct UnsetAllocator : std::allocator<T>
{
    template<typename U>
    struct rebind
    {
        using other = UnsetAllocator<U>;
    };

    UnsetAllocator() = default;
    template<typename U>
    UnsetAllocator(const UnsetAllocator<U> &) noexcept
    {
    }

    template<typename U>
    void construct(U *item) noexcept(std::is_nothrow_default_constructible<U>::value)
    {
        ::new (static_cast<void *>(item)) U;
    }
    template<typename U, typename... Args>
    void construct(U *item, Args &&...args)
    {
        ::new (static_cast<void *>(item)) U(std::forward<Args>(args)...);
    }
};

template<typename T>
using UnsetVector = std::vector<T, UnsetAllocator<T>>;
