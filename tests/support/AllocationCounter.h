#pragma once

#include <cstdint>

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

}  // namespace ectest
