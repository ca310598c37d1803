// The record of one found file and its match key.
#include "engine/DupFileInfo.h"

#include <array>
#include <charconv>
#include <mutex>

#include "engine/KeyEscape.h"
#include "platform/FileTypeName.h"
#include "platform/FileOwner.h"
#include "platform/FileUtil.h"

namespace {
OwnerLookupFn& OwnerLookup() {
  static OwnerLookupFn lookup;
  return lookup;
}

template <typename T>
void AppendNumber(std::string& out, T value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

template <typename T>
bool ParseNumber(std::string_view text, T& value) {
  if (text.empty()) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool ParseIdentity(std::string_view text, uint64_t& device, uint64_t& inode) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  return ParseNumber(text.substr(0, colon), device) && ParseNumber(text.substr(colon + 1), inode);
}

constexpr size_t kKeyFields = 5;

/** The owner texts met so far, one shared buffer each (accounts are few). */
CSharedText SharedOwnerText(std::string owner) {
  static std::mutex mutex;
  static CTextPool pool;
  const std::lock_guard lock(mutex);
  return pool.Intern(owner);
}
}  // namespace

CDupFileInfo::CDupFileInfo(std::string name, std::string folder, int64_t size, int64_t lastWriteTime,
                           uint64_t device, uint64_t inode)
    : CDupFileInfo(std::move(name), CSharedText(std::move(folder)), size, lastWriteTime, device, inode) {}

CDupFileInfo::CDupFileInfo(std::string name, CSharedText folder, int64_t size, int64_t lastWriteTime,
                           uint64_t device, uint64_t inode)
    : m_name(std::move(name)),
      m_folder(std::move(folder)),
      m_size(size),
      m_lastWriteTime(lastWriteTime),
      m_device(device),
      m_inode(inode) {}

std::string CDupFileInfo::GetFullPath() const {
  const std::string& folder = m_folder.Str();
  if (folder.empty()) return m_name;
  std::string path;
  path.reserve(folder.size() + 1 + m_name.size());
  path = folder;
  if (path.back() != '/') path.push_back('/');
  path += m_name;
  return path;
}

std::string CDupFileInfo::GetExtension() const {
  const size_t dot = m_name.rfind('.');
  return dot == std::string::npos ? std::string() : m_name.substr(dot);
}

std::string CDupFileInfo::GetFileTypeName() const { return FileTypeNameOfExtension(GetExtension()); }

int64_t CDupFileInfo::GetSizeOnDisk() const { return SizeOnDisk(m_size, GetClusterSize()); }

const std::string& CDupFileInfo::GetOwner() const {
  if (!m_owner.Empty()) return m_owner.Str();
  std::optional<std::string> owner;
  if (OwnerLookup()) {
    owner = OwnerLookup()(GetFullPath());
  } else if (std::string text; GetFileOwner(GetFullPath(), text, false)) {
    owner = std::move(text);
  }
  return m_owner.Publish(SharedOwnerText(owner && !owner->empty() ? std::move(*owner) : std::string("unknown")));
}

void CDupFileInfo::SetOwnerLookup(OwnerLookupFn lookup) { OwnerLookup() = std::move(lookup); }

std::string_view CDupFileInfo::GetContentHashText() const {
  return m_contentHash.Empty() ? std::string_view("unknown") : m_contentHash.View();
}

bool CDupFileInfo::IsSameFileAs(const CDupFileInfo& other) const {
  if (m_inode != 0 && other.m_inode != 0) return m_device == other.m_device && m_inode == other.m_inode;
  return GetFullPath() == other.GetFullPath();
}

bool CDupFileInfo::SharesPropertiesWith(const CDupFileInfo& other, const MatchOptions& options) const {
  if (options.SizeLeads() && m_size != other.m_size) return false;
  if (options.lastMod && m_lastWriteTime != other.m_lastWriteTime) return false;
  if (options.names && m_name != other.m_name) return false;
  return true;
}

void CDupFileInfo::BuildKey(std::string& key, std::string_view name, std::string_view folder, int64_t size,
                            int64_t lastWriteTime, uint64_t device, uint64_t inode, const MatchOptions& options) {
  key.clear();
  if (options.SizeLeads()) {
    AppendNumber(key, size);
    key.push_back('|');
  }
  if (options.lastMod) {
    AppendNumber(key, lastWriteTime);
    key.push_back('|');
  }
  AppendEscapedKeyField(key, name);
  key.push_back('|');
  AppendEscapedKeyField(key, folder);
  if (!options.SizeLeads()) {
    key.push_back('|');
    AppendNumber(key, size);
  }
  if (!options.lastMod) {
    key.push_back('|');
    AppendNumber(key, lastWriteTime);
  }
  key.push_back('|');
  AppendNumber(key, device);
  key.push_back(':');
  AppendNumber(key, inode);
}

bool CDupFileInfo::ParseKey(std::string_view key, CDupFileInfo& record, const MatchOptions& options) {
  std::array<std::string_view, kKeyFields> fields;
  size_t count = 0;
  size_t start = 0;
  while (true) {
    const size_t bar = key.find('|', start);
    if (count == kKeyFields) return false;
    fields[count++] = key.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  if (count != kKeyFields) return false;

  size_t next = 0;
  std::string_view sizeText, timeText;
  if (options.SizeLeads()) sizeText = fields[next++];
  if (options.lastMod) timeText = fields[next++];
  const std::string_view nameText = fields[next++];
  const std::string_view folderText = fields[next++];
  if (!options.SizeLeads()) sizeText = fields[next++];
  if (!options.lastMod) timeText = fields[next++];

  int64_t size = 0, time = 0;
  uint64_t device = 0, inode = 0;
  std::string name, folder;
  if (!ParseNumber(sizeText, size) || !ParseNumber(timeText, time)) return false;
  if (!ParseIdentity(fields[kKeyFields - 1], device, inode)) return false;
  if (!UnescapeKeyField(nameText, name) || name.empty() || !UnescapeKeyField(folderText, folder)) return false;

  record.m_name = std::move(name);
  record.m_folder = CSharedText(std::move(folder));
  record.m_size = size;
  record.m_lastWriteTime = time;
  record.m_device = device;
  record.m_inode = inode;
  return true;
}
