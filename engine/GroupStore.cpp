// The storage of the duplicate list's groups.
#include "engine/GroupStore.h"

#include <new>
#include <utility>

// Each group is placement-built at the start of a byte piece with its records right behind it:
// small pieces are cut in sequence from the current chunk, and large ones are allocated alone. The
// store owns every chunk until Clear or destruction, and a move hands them over and leaves the
// source empty.
static_assert(sizeof(CDupGroup) % alignof(CDupFileInfo) == 0 && alignof(CDupGroup) <= alignof(std::max_align_t) &&
                  sizeof(CDupFileInfo) % alignof(CDupGroup) == 0,
              "a group and its records follow each other in one piece without padding");

CGroupStore::CGroupStore(CGroupStore&& other) noexcept
    : m_chunks(std::move(other.m_chunks)),
      m_next(std::exchange(other.m_next, nullptr)),
      m_left(std::exchange(other.m_left, 0)) {
  // A moved-from vector is only valid but unspecified, so clearing makes the source certainly own
  // nothing.
  other.m_chunks.clear();
}

CGroupStore& CGroupStore::operator=(CGroupStore&& other) noexcept {
  if (this != &other) {
    m_chunks = std::move(other.m_chunks);
    other.m_chunks.clear();
    m_next = std::exchange(other.m_next, nullptr);
    m_left = std::exchange(other.m_left, 0);
  }
  return *this;
}

CGroupStore::GroupPtr CGroupStore::NewGroup(size_t files) {
  const size_t bytes = sizeof(CDupGroup) + files * sizeof(CDupFileInfo);
  std::byte* piece = nullptr;
  // With kChunkBytes of 65536, any piece over 16384 bytes takes this branch.
  if (bytes > kChunkBytes / 4) {
    // A large group gets a piece of its own; the chunk being cut goes on serving the small ones.
    m_chunks.emplace_back(new std::byte[bytes]);
    piece = m_chunks.back().get();
  } else {
    // The unused tail of the old chunk is abandoned, never reused.
    if (bytes > m_left) {
      m_chunks.emplace_back(new std::byte[kChunkBytes]);
      m_next = m_chunks.back().get();
      m_left = kChunkBytes;
    }
    piece = m_next;
    m_next += bytes;
    m_left -= bytes;
  }
  // The static_assert keeps this record address aligned.
  auto* storage = reinterpret_cast<CDupFileInfo*>(piece + sizeof(CDupGroup));
  return GroupPtr(new (piece) CDupGroup(storage, files));
}

void CGroupStore::Clear() {
  m_chunks.clear();
  // This frees the vector's own array too.
  m_chunks.shrink_to_fit();
  m_next = nullptr;
  m_left = 0;
}
