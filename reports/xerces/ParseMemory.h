// What the XML library holds for one parse, counted against a budget.
#pragma once

#include <xercesc/framework/MemoryManager.hpp>

#include <cstdint>

/**
 * The memory manager of one parse: every block the library makes for the parse comes from here, so what it holds
 * is counted as the heap spends it, whatever it holds it for (element names, attributes, texts, its own tables). Past
 * the budget the blocks are still given (the library is never failed in the middle of its work); the parse asks
 * IsOverBudget at its reads and reports and ends there. The manager must outlive the reader that uses it.
 */
class CParseMemory final : public xercesc::MemoryManager {
 public:
  explicit CParseMemory(uint64_t budget) : m_budget(budget) {}

  /** A block of `size` bytes; throws the library's OutOfMemoryException when the heap has none. */
  void* allocate(XMLSize_t size) override;
  /** Gives back a block of this manager; null is nothing. */
  void deallocate(void* block) override;
  /** The library's exceptions take their memory from its process-wide manager: they may outlive the parse. */
  xercesc::MemoryManager* getExceptionMemoryManager() override;

  /** True while the parse holds more than the budget. */
  bool IsOverBudget() const { return m_held > m_budget; }

 private:
  uint64_t m_budget;
  uint64_t m_held = 0;
};
