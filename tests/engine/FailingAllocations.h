// Allocations that find no memory, on one thread, for as long as a test asks.
#pragma once

/**
 * While it lives, every allocation through operator new on the thread that made it fails as in a process out of
 * memory (std::bad_alloc; null from the nothrow forms). Other threads allocate as usual. The test program's own
 * operator new and delete (plain, array, sized and nothrow forms) stand behind it; without one alive they are
 * malloc and free.
 */
class FailingAllocations {
 public:
  FailingAllocations();
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;
};
