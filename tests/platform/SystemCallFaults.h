#pragma once
// Failures the system gives a process short of memory or descriptors, made
// to order: poll, accept4 and operator new are replaced in the test program,
// and fail as a test asks, in the threads that took part (TakePart), else do
// what they always do.

namespace kv::test {

// The calling thread's poll, accept4 and allocations fail as asked from now on.
void TakePart();

// The next count polls fail with error, nothing looked at.
void FailPolls(int count, int error);

// The next count accepts fail with error, no connection taken.
void FailAccepts(int count, int error);

// The first allocation after the next accept that takes a connection fails.
void FailAllocationAfterNextAccept();

// Nothing fails any more.
void FailNothing();

} // namespace kv::test
