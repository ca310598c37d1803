// What the XML library holds for one parse, counted against a budget.
#include "reports/xerces/ParseMemory.h"

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstddef>
#include <cstdint>
#include <new>

namespace {

// Each block begins with its size, in room that keeps what follows aligned for any type.
constexpr size_t kHeader = alignof(std::max_align_t);

// What a block of `size` bytes costs in the heap: the header, and the allocator's own word and rounding (the library
// makes many small blocks, for which these are most of the cost).
size_t HeapCost(size_t size) {
  constexpr size_t kGranule = 2 * sizeof(size_t);
  return (size + kHeader + sizeof(size_t) + kGranule - 1) / kGranule * kGranule;
}

}  // namespace

void* CParseMemory::allocate(XMLSize_t size) {
  if (size > SIZE_MAX - kHeader) throw xercesc::OutOfMemoryException();
  void* block = nullptr;
  try {
    block = ::operator new(size + kHeader);
  } catch (const std::bad_alloc&) {
    throw xercesc::OutOfMemoryException();
  }
  *static_cast<size_t*>(block) = size;
  m_held += HeapCost(size);
  return static_cast<std::byte*>(block) + kHeader;
}

void CParseMemory::deallocate(void* block) {
  if (block == nullptr) return;
  void* start = static_cast<std::byte*>(block) - kHeader;
  m_held -= HeapCost(*static_cast<size_t*>(start));
  ::operator delete(start);
}

xercesc::MemoryManager* CParseMemory::getExceptionMemoryManager() { return xercesc::XMLPlatformUtils::fgMemoryManager; }
