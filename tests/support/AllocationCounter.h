#pragma once
// Counts the heap allocations a piece of code makes. The first use of these functions links
// tests/support/AllocationCounter.cpp into the test binary, and with it a global operator new
// that counts while a window is open. Under AddressSanitizer, which brings its own operator
// new, nothing is counted: check AllocationsCounted() and skip.

namespace testsupport {

/// False in builds where the counting operator new is left out (AddressSanitizer).
bool AllocationsCounted();
/// Opens the counting window (from zero).
void BeginCountingAllocations();
/// Closes the window; the allocations made while it was open.
long EndCountingAllocations();

/// The heap allocations (operator new of any form) made while `f` runs.
template <class F>
long AllocationsDuring(F&& f) {
    BeginCountingAllocations();
    f();
    return EndCountingAllocations();
}

}  // namespace testsupport
