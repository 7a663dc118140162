#pragma once
// This test binary replaces the global operator new with one that counts
// while counting is on, so a test can show that some code allocates nothing.
#include <cstddef>

namespace rigtest {

struct AllocationCount {
    AllocationCount();   // starts counting from zero
    ~AllocationCount();  // stops
    std::size_t count() const;
};

}  // namespace rigtest
