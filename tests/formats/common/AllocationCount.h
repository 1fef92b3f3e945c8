// Counts the allocations made on the counting thread while a counter is alive.
#pragma once

#include <cstddef>

class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    std::size_t allocations() const;
};
