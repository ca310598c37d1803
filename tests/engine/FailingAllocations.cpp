// The test program's operator new and delete, which fail on a thread while a FailingAllocations lives there.
#include "tests/engine/FailingAllocations.h"

#include <cstdlib>
#include <new>

namespace {

// Counts the FailingAllocations alive on this thread. It is a counter rather than a flag, so
// nested guards keep allocations failing until the last of them is destroyed.
thread_local int t_failing = 0;

// A request for zero bytes becomes one byte, so malloc is never asked for zero. Asked for zero,
// malloc may return null, which would then look like a failure.
void* Allocate(std::size_t size) noexcept {
  if (t_failing > 0) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

// Follows the usual operator new loop. While failing, a null throws std::bad_alloc at once without
// calling the new handler. Otherwise the installed handler gets a chance to free memory before the
// retry, and with no handler installed std::bad_alloc is thrown.
void* AllocateOrThrow(std::size_t size) {
  for (;;) {
    if (void* memory = Allocate(size)) return memory;
    if (t_failing > 0) throw std::bad_alloc();
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

FailingAllocations::FailingAllocations() { ++t_failing; }

FailingAllocations::~FailingAllocations() { --t_failing; }

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
// Every delete form here frees with std::free, because every new form above gets its memory from
// std::malloc.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
