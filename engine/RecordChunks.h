// The records of one block of the sorted stream, kept in chunks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/DupFileInfo.h"

/**
 * The records of one block, in stream order, stored in chunks of at most kChunkRecords. A growing block never
 * copies the records it already holds, a record never moves while the block holds it, and once the block knows
 * which records will be taken out (its groups' members), each chunk is freed as soon as its last such record has
 * left. A block of a million files thus never holds two copies of its records, neither while it grows nor while
 * its records move into their groups.
 */
class CRecordChunks {
 public:
  /** Records in one full chunk. */
  static constexpr size_t kChunkRecords = 4096;

  CRecordChunks() = default;
  CRecordChunks(CRecordChunks&&) noexcept = default;
  CRecordChunks& operator=(CRecordChunks&&) noexcept = default;
  CRecordChunks(const CRecordChunks&) = delete;
  CRecordChunks& operator=(const CRecordChunks&) = delete;

  /** The number of records. */
  size_t size() const { return m_size; }
  /** True when it holds no record. */
  bool empty() const { return m_size == 0; }
  /** Record `i`; not after Want unless it is still to be taken. */
  CDupFileInfo& operator[](size_t i) { return m_chunks[i / kChunkRecords]->records[i % kChunkRecords]; }
  const CDupFileInfo& operator[](size_t i) const { return m_chunks[i / kChunkRecords]->records[i % kChunkRecords]; }
  /** The first record. */
  CDupFileInfo& front() { return (*this)[0]; }
  /** Appends a record. */
  void push_back(CDupFileInfo&& record);
  /** Keeps the first `count` records and lets go of the others. */
  void Truncate(size_t count);
  /** Lets go of every record. */
  void clear();
  /**
   * Names the records that will be taken, each once (indices, in any order); the chunks that hold none of them
   * are freed at once, the others as their last one is taken.
   */
  void Want(std::span<const uint32_t> indices);
  /** Moves record `i` (one of those wanted) out. */
  CDupFileInfo Take(size_t i);

 private:
  struct Chunk {
    std::vector<CDupFileInfo> records;
    /** The records still to be taken, once Want has named them. */
    size_t wanted = 0;
  };

  std::vector<std::unique_ptr<Chunk>> m_chunks;
  size_t m_size = 0;
};
