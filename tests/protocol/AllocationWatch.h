#pragma once
// Records the largest single request to the global operator new since the
// watch was made, to show that a decoder refused a count before allocating.
// The test binary that links AllocationWatch.cpp replaces operator new.

#include <cstddef>

namespace testsupport {

class AllocationWatch {
public:
    AllocationWatch() noexcept;
    std::size_t Largest() const noexcept;
};

}  // namespace testsupport
