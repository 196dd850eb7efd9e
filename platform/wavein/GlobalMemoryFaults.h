// Test hooks of the global memory service: make a chosen allocation or lock
// fail, and count the blocks that are held, so tests can see the capture
// device's failure paths and catch a block released twice or never.
#pragma once

#include <cstddef>

namespace globalmemory {

// The n-th GlobalAlloc (or GlobalLock) from now fails, counting from 1;
// 0 disarms. Each trigger fires once.
void FailNthAlloc(int n);
void FailNthLock(int n);
// Disarms both triggers and zeroes the rejection counts.
void ResetFaults();

// Blocks allocated and not yet freed.
std::size_t LiveBlocks();
// Live blocks whose lock count is not zero.
std::size_t LockedBlocks();
// Calls of GlobalUnlock or GlobalFree that named no live block (or unlocked a
// block that was not locked) since the last ResetFaults.
std::size_t RejectedReleases();

}  // namespace globalmemory
