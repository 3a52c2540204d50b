#pragma once

// A heap allocation counter for the test and benchmark binaries that show that the decoding
// path allocates nothing in steady state. Linking alloc_count.cc replaces the global
// operator new of that binary; it is never part of the library.

namespace hv::ingest {

// The number of global operator new calls made so far by the whole process.
long AllocationCount();

}  // namespace hv::ingest
