// Immutable texts held by reference count, so that many file records can share one folder or owner text.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

/**
 * An immutable text shared by reference count: copies share one buffer, and the buffer goes with the
 * last copy. It costs one pointer; an empty text has no buffer. The counts are atomic, so copies may
 * live on several threads. Publish sets a text that starts empty exactly once, also when two threads
 * race to do it (a cache filled on first use).
 */
class CSharedText {
 public:
  CSharedText() = default;
  /** A new buffer holding the text (none for an empty text). */
  explicit CSharedText(std::string text);
  CSharedText(const CSharedText& other) noexcept;
  CSharedText(CSharedText&& other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
  CSharedText& operator=(const CSharedText& other) noexcept;
  CSharedText& operator=(CSharedText&& other) noexcept;
  ~CSharedText() { Release(m_block); }

  /** The text; an empty string when there is none. */
  const std::string& Str() const;
  bool Empty() const { return Load() == nullptr; }
  /** The buffer's identity: equal for copies of one text, null for an empty text. */
  const void* Identity() const { return Load(); }
  /**
   * Takes `text` when this text is still empty; answers the text in place afterwards (the other
   * thread's, when one came first).
   */
  const std::string& Publish(CSharedText text) const;

 private:
  struct Block {
    explicit Block(std::string value) : text(std::move(value)) {}
    std::atomic<uint32_t> refs{1};
    std::string text;
  };
  static void Release(Block* block) noexcept;
  Block* Load() const { return std::atomic_ref<Block*>(m_block).load(std::memory_order_acquire); }

  mutable Block* m_block = nullptr;
};

/**
 * Gives equal texts one shared buffer. Not locked: one thread at a time. Clearing the pool leaves the
 * texts handed out valid.
 */
class CTextPool {
 public:
  /** The pool's copy of the text, made on first request. */
  CSharedText Intern(std::string_view text);
  /** The pool's copy of the text of `text` (the given buffer becomes the pool's when the text is new). */
  CSharedText Intern(const CSharedText& text);
  /** Forgets every text. */
  void Clear();
  /** The number of distinct texts held. */
  size_t Size() const { return m_texts.size(); }

 private:
  std::unordered_map<std::string_view, CSharedText> m_texts;  // keys view the values' own text
};
