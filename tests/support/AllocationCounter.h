#pragma once

#include <cstdint>
#include <string>

namespace ectest {

// Heap allocations made so far by the whole program, through any form of operator new (which
// covers the standard containers, std::function and nlohmann::json). Only programs that link
// AllocationCounter.cpp have it: that file replaces the global operator new and delete.
int64_t HeapAllocations();

// Counts the allocations made between its construction and count().
class AllocationScope {
public:
    AllocationScope() : start_(HeapAllocations()) {}
    int64_t count() const { return HeapAllocations() - start_; }

private:
    int64_t start_;
};

// While one lives, every allocation's call stack is recorded (the distinct stacks, up to a fixed
// number, each with how often it was seen). report() names each stack's frames as
// "module(+offset)", ready for `addr2line -Cfpi -e module offset`, with the symbol where the
// module exports one: a failing steady-frame test prints where the allocations came from.
class AllocationSites {
public:
    AllocationSites();
    ~AllocationSites();
    AllocationSites(const AllocationSites&) = delete;
    AllocationSites& operator=(const AllocationSites&) = delete;

    // Recording stops and goes on again without losing what was recorded (between the frames that
    // are measured, say).
    void record(bool on);
    // Forgets what was recorded since the last mark() (a frame that turned out not to be a
    // steady one, say).
    void mark();
    void rollback();
    // The recorded stacks, most frequent first; at most `stacks` of them.
    std::string report(int stacks = 8) const;
};

}  // namespace ectest
