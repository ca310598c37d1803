// The records of one block of the sorted stream, kept in chunks.
#include "engine/RecordChunks.h"

#include <utility>

// A new chunk starts whenever the count is a multiple of kChunkRecords, so record 4096 opens the
// second chunk and the first chunk's records never move into another vector.
void CRecordChunks::push_back(CDupFileInfo&& record) {
  if (m_size % kChunkRecords == 0) m_chunks.push_back(std::make_unique<Chunk>());
  m_chunks.back()->records.push_back(std::move(record));
  ++m_size;
}

void CRecordChunks::Truncate(size_t count) {
  if (count >= m_size) return;
  // Keeps the chunks the first `count` records need, rounded up: count 5000 keeps (5000 + 4095) /
  // 4096 = 2 chunks, and count 0 keeps none.
  m_chunks.resize((count + kChunkRecords - 1) / kChunkRecords);
  // Cuts the last kept chunk to 5000 % 4096 = 904 records; when `count` is a multiple of
  // kChunkRecords, that chunk is already full.
  if (count % kChunkRecords != 0) m_chunks.back()->records.resize(count % kChunkRecords);
  m_size = count;
}

void CRecordChunks::clear() {
  m_chunks.clear();
  m_size = 0;
}

void CRecordChunks::Want(std::span<const uint32_t> indices) {
  for (const std::unique_ptr<Chunk>& chunk : m_chunks) chunk->wanted = 0;
  // Each index must be named once: Take frees a chunk when its count falls to zero.
  for (const uint32_t i : indices) ++m_chunks[i / kChunkRecords]->wanted;
  for (std::unique_ptr<Chunk>& chunk : m_chunks)
    if (chunk->wanted == 0) chunk.reset();
}

CDupFileInfo CRecordChunks::Take(size_t i) {
  std::unique_ptr<Chunk>& chunk = m_chunks[i / kChunkRecords];
  CDupFileInfo record = std::move(chunk->records[i % kChunkRecords]);
  if (--chunk->wanted == 0) chunk.reset();
  return record;
}
