// Which found files take part in the duplicate search: zero length, attributes, masks, dates, sizes.
#include "engine/FilterCriteria.h"

#include "engine/DateClass.h"
#include "engine/SizeClass.h"
#include "engine/WildcardMatch.h"
#include "platform/AsciiText.h"
#include "platform/FileAttributes.h"

namespace {

// Each of these characters ends a mask; runs of them give empty tokens, which the loop skips.
constexpr std::string_view kSeparators = ";,\r\n";
bool EqualBytes(std::string_view a, std::string_view b, bool fold) { return fold ? EqualsNoCase(a, b) : a == b; }

bool HasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

}  // namespace

CFilterCriteria::CFilterCriteria() {
  // Both ends are set to construction time, so until Prepare or the stored values change them the
  // range is that one second.
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  FromTime = now;
  ToTime = now;
}

bool CFilterCriteria::ParseMasks() {
  m_masks.clear();
  m_exclusion.clear();
  m_forms.clear();
  // Only a view of SearchMask; every token kept is copied into m_masks.
  const std::string_view list = SearchMask;
  size_t pos = 0;
  // The bound includes size so the text after the last separator is read; pos = end + 1 then
  // passes size and ends the loop.
  while (pos <= list.size()) {
    size_t end = list.find_first_of(kSeparators, pos);
    if (end == std::string_view::npos) end = list.size();
    std::string_view token = Trim(list.substr(pos, end - pos));
    pos = end + 1;
    if (token.empty()) continue;
    // Exclusions go to the front in reverse of their typed order: "~a;*.txt;~b" gives b, a, *.txt
    // with flags 1, 1, 0.
    if (token.front() == '~') {
      token = Trim(token.substr(1));
      m_masks.insert(m_masks.begin(), std::string(token));
      m_exclusion.insert(m_exclusion.begin(), 1);
    } else {
      m_masks.emplace_back(token);
      m_exclusion.push_back(0);
    }
  }
  // m_forms is built parallel to m_masks, so MaskMatches reads both with one index.
  for (const std::string& mask : m_masks) {
    // "*.*" and any run of stars match every name, ones without a dot included; "readme" is Exact,
    // "*.txt" Suffix, "a*.txt" General.
    if (mask == "*.*" || (!mask.empty() && mask.find_first_not_of('*') == std::string::npos))
      m_forms.push_back(EMaskForm::Everything);
    else if (!HasWildcard(mask))
      m_forms.push_back(EMaskForm::Exact);
    else if (mask.front() == '*' && !HasWildcard(std::string_view(mask).substr(1)))
      m_forms.push_back(EMaskForm::Suffix);
    else
      m_forms.push_back(EMaskForm::General);
  }
  return !m_masks.empty();
}

bool CFilterCriteria::Prepare(std::time_t now) {
  if (!ParseMasks()) return false;
  // Only classes that reach back a number of days move the range: 7 days at time T give FromTime T
  // - 7 * kSecondsPerDay and ToTime T; other classes keep the stored ends.
  if (const int days = DateClassDaysBack(DateMatchType); days > 0) {
    ToTime = static_cast<int64_t>(now);
    FromTime = ToTime - days * kSecondsPerDay;
  }
  return true;
}

bool CFilterCriteria::MaskMatches(size_t index, std::string_view name) const {
  const std::string_view mask = m_masks[index];
  const bool fold = MasksCaseSensitive == 0;
  switch (m_forms[index]) {
    case EMaskForm::Everything: return true;
    case EMaskForm::Exact: return EqualBytes(mask, name, fold);
    // "*.txt" against "NOTE.TXT" compares ".txt" with the last four bytes of the name, folded
    // unless masks are case-sensitive.
    case EMaskForm::Suffix: {
      const std::string_view suffix = mask.substr(1);
      return name.size() >= suffix.size() && EqualBytes(suffix, name.substr(name.size() - suffix.size()), fold);
    }
    case EMaskForm::General: break;
  }
  return MatchWildcardBytes(mask, name, fold);
}

bool CFilterCriteria::MasksAccept(std::string_view name) const {
  // Exclusions come first, so with "~*.bak;*.*" the name "x.bak" meets the exclusion and is
  // rejected.
  for (size_t i = 0; i < m_masks.size(); ++i)
    if (MaskMatches(i, name)) return m_exclusion[i] == 0;
  // A name that no mask matches is rejected.
  return false;
}

CFilterCriteria::EVerdict CFilterCriteria::Judge(std::string_view name, const struct stat& st, int64_t creationTime,
                                                 uint32_t attributes) const {
  if (name.empty()) return EVerdict::NoName;
  // A negative st_size counts as 0, so such a file also meets the zero-length test.
  const uint64_t size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
  if (SkipZeroLengthFiles != 0 && size == 0) return EVerdict::ZeroLength;
  if ((attributes & FILE_ATTRIBUTE_SYSTEM) != 0 && SearchSystemFolders == 0) return EVerdict::System;
  if ((attributes & FILE_ATTRIBUTE_HIDDEN) != 0 && SearchHiddenFilesFolders == 0) return EVerdict::Hidden;
  if (!MasksAccept(name)) return EVerdict::Masks;
  // The class picks creation, access or write time; both range ends are inclusive.
  if (DateMatchType != DATE_CLASS_ANY) {
    int64_t time = 0;
    switch (DateClassTime(DateMatchType)) {
      case EFileTimeKind::Creation: time = creationTime; break;
      case EFileTimeKind::LastAccess: time = static_cast<int64_t>(st.st_atim.tv_sec); break;
      default: time = static_cast<int64_t>(st.st_mtim.tv_sec); break;
    }
    if (time < FromTime || time > ToTime) return EVerdict::Date;
  }
  // For the size classes that use a limit, FileSizeKb gives it.
  if (SizeMatchType != SIZE_CLASS_ANY && !SizeClassAccepts(SizeMatchType, size, FileSizeKb)) return EVerdict::Size;
  return EVerdict::Accepted;
}
