// Replaces the global allocation functions to count every allocation of the test program
// that includes it (in exactly one of its files). The sanitizer build keeps its own
// allocator: there VLS_COUNT_ALLOCATIONS is 0 and nothing is counted.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define VLS_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VLS_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef VLS_COUNT_ALLOCATIONS
#define VLS_COUNT_ALLOCATIONS 1
#endif

namespace {
std::atomic<long> Allocations{0};
}

// The sanitizer build has allocation functions of its own; counting is done in the plain build.
#if VLS_COUNT_ALLOCATIONS

// The replacements pair operator new with free on purpose.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t Size) {
    ++Allocations;
    if (void* p = std::malloc(Size ? Size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t Size) {
    return operator new(Size);
}
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
    ++Allocations;
    return std::malloc(Size ? Size : 1);
}
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept {
    return operator new(Size, std::nothrow);
}
void operator delete(void* P) noexcept {
    std::free(P);
}
void operator delete(void* P, std::size_t) noexcept {
    std::free(P);
}
void operator delete[](void* P) noexcept {
    std::free(P);
}
void operator delete[](void* P, std::size_t) noexcept {
    std::free(P);
}
void operator delete(void* P, const std::nothrow_t&) noexcept {
    std::free(P);
}
void operator delete[](void* P, const std::nothrow_t&) noexcept {
    std::free(P);
}
#endif
