// The size of the largest single allocation since the last reset, kept by this test program's own
// operator new: what a reader allocated can be checked even when it fails or frees it again.
#pragma once

#include <cstddef>

namespace zip_testing {

void ResetLargestAllocation();
size_t LargestAllocation();

} // namespace zip_testing
