// Immutable texts held by reference count, and the pool that shares equal ones.
#include "engine/SharedText.h"

namespace {
// Str returns a reference, so an empty text needs a string that lives as long as the program.
const std::string& EmptyString() {
  static const std::string empty;
  return empty;
}
}  // namespace

// An empty text gets no block, so Empty and Identity see null.
CSharedText::CSharedText(std::string text) : m_block(text.empty() ? nullptr : new Block(std::move(text))) {}

CSharedText::CSharedText(const CSharedText& other) noexcept : m_block(other.Load()) {
  if (m_block != nullptr) m_block->refs.fetch_add(1, std::memory_order_relaxed);
}

CSharedText& CSharedText::operator=(const CSharedText& other) noexcept {
  // Counting up before releasing the old block keeps self-assignment from dropping the count to
  // zero and deleting the block.
  Block* block = other.Load();
  if (block != nullptr) block->refs.fetch_add(1, std::memory_order_relaxed);
  Release(m_block);
  m_block = block;
  return *this;
}

CSharedText& CSharedText::operator=(CSharedText&& other) noexcept {
  // Without this check a self-move would release the block and then keep its pointer.
  if (this != &other) {
    Release(m_block);
    m_block = other.m_block;
    other.m_block = nullptr;
  }
  return *this;
}

void CSharedText::Release(Block* block) noexcept {
  // acq_rel makes the last holder see every other holder's writes before it deletes the block.
  if (block != nullptr && block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete block;
}

const std::string& CSharedText::Str() const {
  const Block* block = Load();
  return block != nullptr ? block->text : EmptyString();
}

const std::string& CSharedText::Publish(CSharedText text) const {
  Block* expected = nullptr;
  // On success the argument gives up its block, which this text now owns; otherwise its block goes
  // with it and Str answers the text another thread published.
  if (std::atomic_ref<Block*>(m_block).compare_exchange_strong(expected, text.m_block, std::memory_order_acq_rel))
    text.m_block = nullptr;
  return Str();
}

CSharedText CTextPool::Intern(std::string_view text) {
  // An empty text is never stored.
  if (text.empty()) return {};
  const auto found = m_texts.find(text);
  if (found != m_texts.end()) return found->second;
  CSharedText shared{std::string(text)};
  // The key views the block's own buffer, which lives as long as the map's value.
  m_texts.emplace(shared.Str(), shared);
  return shared;
}

CSharedText CTextPool::Intern(const CSharedText& text) {
  if (text.Empty()) return {};
  // try_emplace keeps an existing entry, so an equal text answers the pool's buffer and the given
  // one is not stored.
  const auto [it, inserted] = m_texts.try_emplace(text.Str(), text);
  return it->second;
}

void CTextPool::Clear() {
  m_texts.clear();
}
