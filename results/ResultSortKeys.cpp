// Sort and heading keys of the report rows.
#include "results/ResultSortKeys.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/DupFileInfo.h"
#include "platform/AsciiText.h"
#include "platform/FileTypeName.h"
#include "results/LowerCase.h"
#include "results/ResultColumns.h"

namespace {

constexpr uint64_t kSignBit = uint64_t{1} << 63;

/** A signed value as an unsigned key of the same order. */
uint64_t OrderedKey(int64_t value) { return static_cast<uint64_t>(value) ^ kSignBit; }

unsigned char Fold(unsigned char c, bool foldAscii) { return foldAscii ? FoldAscii(c) : c; }

/** ASCII capitals of eight packed bytes turned into small letters; other bytes unchanged. */
uint64_t FoldPacked(uint64_t bytes) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  const uint64_t low = bytes & kLow7;
  const uint64_t aboveZ = low + 0x2525252525252525ULL;     // high bit set where the byte is above 'Z'
  const uint64_t atLeastA = low + 0x3F3F3F3F3F3F3F3FULL;   // high bit set where the byte is 'A' or above
  const uint64_t upper = (atLeastA ^ aboveZ) & ~bytes & kHigh;
  return bytes | (upper >> 2);
}

/** Eight bytes of the text from `offset`, most significant first, zeros past its end (names hold no NUL). */
uint64_t Chunk(std::string_view text, size_t offset, bool foldAscii) {
  uint64_t bytes = 0;
  if (offset < text.size()) std::memcpy(&bytes, text.data() + offset, std::min<size_t>(8, text.size() - offset));
  if (foldAscii) bytes = FoldPacked(bytes);
  return __builtin_bswap64(bytes);
}

bool SameText(std::string_view a, std::string_view b, bool foldAscii) {
  if (a.size() != b.size()) return false;
  if (!foldAscii) return a == b;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(static_cast<unsigned char>(a[i]), true) != Fold(static_cast<unsigned char>(b[i]), true)) return false;
  return true;
}

/** The extension of a name (from its last dot), as a view into the name. */
std::string_view ExtensionOf(std::string_view name) {
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

/**
 * Ranks texts that many records share: each distinct text (told apart by `identity`) is ranked once and
 * every record takes its text's rank.
 */
template <typename IdentityOf, typename TextOf>
std::vector<uint64_t> RankShared(const std::vector<CDupFileRecord>& records, IdentityOf identityOf, TextOf textOf) {
  std::unordered_map<const void*, uint32_t> distinct;
  std::vector<std::string_view> texts;
  std::vector<uint32_t> slot(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const void* identity = identityOf(*records[i].GetFile());
    const auto [it, inserted] = distinct.try_emplace(identity, static_cast<uint32_t>(texts.size()));
    if (inserted) texts.push_back(textOf(*records[i].GetFile()));
    slot[i] = it->second;
  }
  const std::vector<uint32_t> ranks = CResultSortKeys::RankTexts(texts, false);
  std::vector<uint64_t> keys(records.size());
  for (size_t i = 0; i < records.size(); ++i) keys[i] = ranks[slot[i]];
  return keys;
}

/** Ranks texts told apart by their content (extensions, types). */
template <typename TextOf>
std::vector<uint64_t> RankByText(const std::vector<CDupFileRecord>& records, TextOf textOf) {
  std::unordered_map<std::string_view, uint32_t> distinct;
  std::vector<std::string_view> texts;
  std::vector<uint32_t> slot(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const std::string_view text = textOf(*records[i].GetFile());
    const auto [it, inserted] = distinct.try_emplace(text, static_cast<uint32_t>(texts.size()));
    if (inserted) texts.push_back(text);
    slot[i] = it->second;
  }
  const std::vector<uint32_t> ranks = CResultSortKeys::RankTexts(texts, false);
  std::vector<uint64_t> keys(records.size());
  for (size_t i = 0; i < records.size(); ++i) keys[i] = ranks[slot[i]];
  return keys;
}

std::vector<uint64_t> RankEach(const std::vector<std::string_view>& texts, bool foldAscii) {
  const std::vector<uint32_t> ranks = CResultSortKeys::RankTexts(texts, foldAscii);
  return std::vector<uint64_t>(ranks.begin(), ranks.end());
}

}  // namespace

bool CResultSortKeys::IsLasting(int column) { return column != kColMark; }

std::vector<uint32_t> CResultSortKeys::RankTexts(const std::vector<std::string_view>& texts, bool foldAscii) {
  // The first sixteen bytes of each text are read once, in the texts' own order, and the sort compares
  // only them; the rare runs whose texts agree on them and go on are ordered by the rest afterwards.
  struct Item {
    uint64_t head;
    uint64_t next;
    const char* data;
    uint32_t size;
    uint32_t text;
  };
  constexpr size_t kHeadBytes = 16;
  std::vector<Item> items(texts.size());
  for (uint32_t i = 0; i < items.size(); ++i)
    items[i] = {Chunk(texts[i], 0, foldAscii), Chunk(texts[i], 8, foldAscii), texts[i].data(),
                static_cast<uint32_t>(texts[i].size()), i};
  const auto samePrefix = [](const Item& a, const Item& b) { return a.head == b.head && a.next == b.next; };
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.head != b.head) return a.head < b.head;
    if (a.next != b.next) return a.next < b.next;
    return a.text < b.text;
  });
  const auto rest = [](const Item& item) {
    return item.size > kHeadBytes ? std::string_view(item.data + kHeadBytes, item.size - kHeadBytes) : std::string_view();
  };
  const auto restLess = [&](const Item& a, const Item& b) {
    const std::string_view x = rest(a), y = rest(b);
    const size_t common = std::min(x.size(), y.size());
    for (size_t i = 0; i < common; ++i) {
      const unsigned char cx = Fold(static_cast<unsigned char>(x[i]), foldAscii);
      const unsigned char cy = Fold(static_cast<unsigned char>(y[i]), foldAscii);
      if (cx != cy) return cx < cy;
    }
    return x.size() != y.size() ? x.size() < y.size() : a.text < b.text;
  };
  for (size_t start = 0; start < items.size();) {
    size_t stop = start + 1;
    bool longer = items[start].size > kHeadBytes;
    while (stop < items.size() && samePrefix(items[stop], items[start])) {
      longer = longer || items[stop].size > kHeadBytes;
      ++stop;
    }
    if (stop - start > 1 && longer)
      std::sort(items.begin() + static_cast<std::ptrdiff_t>(start), items.begin() + static_cast<std::ptrdiff_t>(stop),
                restLess);
    start = stop;
  }

  std::vector<uint32_t> ranks(texts.size());
  uint32_t rank = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      const Item& a = items[i - 1];
      const Item& b = items[i];
      const bool same = samePrefix(a, b) && a.size == b.size && SameText(rest(a), rest(b), foldAscii);
      if (!same) ++rank;
    }
    ranks[items[i].text] = rank;
  }
  return ranks;
}

std::vector<uint64_t> CResultSortKeys::Compute(const std::vector<CDupFileRecord>& records, int column,
                                               bool forHeadings) {
  std::vector<uint64_t> keys(records.size());
  auto fill = [&](auto valueOf) {
    for (size_t i = 0; i < records.size(); ++i) keys[i] = valueOf(*records[i].GetFile());
  };
  switch (column) {
    case kColMark: fill([](const CDupFileInfo& f) { return uint64_t{f.GetMark() != 0}; }); return keys;
    case kColSize: fill([](const CDupFileInfo& f) { return OrderedKey(f.GetSize()); }); return keys;
    case kColAllocated: fill([](const CDupFileInfo& f) { return OrderedKey(f.GetSizeOnDisk()); }); return keys;
    case kColModified: fill([](const CDupFileInfo& f) { return OrderedKey(f.GetLastWriteTime()); }); return keys;
    case kColFolder:
      return RankShared(
          records, [](const CDupFileInfo& f) { return f.GetSharedFolder().Identity(); },
          [](const CDupFileInfo& f) { return std::string_view(f.GetFolder()); });
    case kColOwner:
      return RankShared(
          records, [](const CDupFileInfo& f) -> const void* { return &f.GetOwner(); },
          [](const CDupFileInfo& f) { return std::string_view(f.GetOwner()); });
    case kColIcon: return RankByText(records, [](const CDupFileInfo& f) { return ExtensionOf(f.GetName()); });
    case kColType: {
      // One type name per extension: the extensions are ranked by their type names.
      std::unordered_map<std::string_view, std::string> typeNames;
      for (const CDupFileRecord& record : records) {
        const std::string_view extension = ExtensionOf(record.GetFile()->GetName());
        if (!typeNames.contains(extension)) typeNames.emplace(extension, FileTypeNameOfExtension(std::string(extension)));
      }
      return RankByText(records, [&](const CDupFileInfo& f) {
        return std::string_view(typeNames.find(ExtensionOf(f.GetName()))->second);
      });
    }
    case kColHash: {
      std::vector<std::string_view> texts(records.size());
      for (size_t i = 0; i < records.size(); ++i) texts[i] = records[i].GetFile()->GetContentHashText();
      return RankEach(texts, false);
    }
    case kColName: {
      std::vector<std::string_view> texts(records.size());
      std::vector<std::string> lowered;  // the lower-case names of names beyond ASCII, for headings
      if (forHeadings) {
        for (const CDupFileRecord& record : records) {
          const std::string_view name = record.GetFile()->GetName();
          if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            lowered.push_back(LowerCaseUtf8(name));
        }
      }
      size_t next = 0;
      for (size_t i = 0; i < records.size(); ++i) {
        const std::string_view name = records[i].GetFile()->GetName();
        const bool beyondAscii =
            forHeadings && std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        texts[i] = beyondAscii ? std::string_view(lowered[next++]) : std::string_view(name);
      }
      return RankEach(texts, forHeadings);
    }
    default: return keys;  // not a column: every record alike
  }
}
