#pragma once

// A heap allocation counter for the test and benchmark binaries that show that a path
// allocates nothing in steady state, or how many bytes it allocates. Linking the hv_alloc_count
// object library replaces the global operator new of that binary, so it is never part of
// hv_test_support or a module.
//
//   const long before = AllocationCount();
//   ... the steady-state work ...
//   EXPECT_EQ(AllocationCount() - before, 0);

namespace hv::test_support {

// The number of global operator new calls made so far by the whole process.
long AllocationCount();
// The bytes those calls asked for, all together (what was freed again is not taken off).
long AllocatedBytes();

}  // namespace hv::test_support
