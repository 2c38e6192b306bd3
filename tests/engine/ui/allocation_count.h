// Counts the heap allocations made between Begin and End on this thread (the test program's global operator new
// is replaced for it), to show that a warm per-frame path allocates nothing.
#pragma once

namespace ui_test {

void BeginCountingAllocations();
// The allocations made since BeginCountingAllocations.
long EndCountingAllocations();

} // namespace ui_test
