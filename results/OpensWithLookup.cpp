// The desktop's default program for a file, from the freedesktop MIME associations, cached by type.
#include "results/OpensWithLookup.h"

#include <QMimeDatabase>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

/** The value of `key` in `section` of a desktop-style key file; empty when absent. */
std::string ReadValue(const std::string& file, const std::string& section, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      inSection = line == "[" + section + "]";
      continue;
    }
    if (!inSection) continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string name = line.substr(0, equals);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name != key) continue;
    std::string value = line.substr(equals + 1);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    return value;
  }
  return {};
}

/** The entries of a ';'-separated list value. */
std::vector<std::string> ReadListValue(const std::string& file, const std::string& section, const std::string& key) {
  std::vector<std::string> values;
  std::stringstream rest(ReadValue(file, section, key));
  std::string value;
  while (std::getline(rest, value, ';'))
    if (!value.empty()) values.push_back(value);
  return values;
}

std::vector<std::string> SplitDirs(const char* value, const std::vector<std::string>& fallback) {
  if (value == nullptr || *value == '\0') return fallback;
  std::vector<std::string> dirs;
  std::stringstream in(value);
  std::string dir;
  while (std::getline(in, dir, ':'))
    if (!dir.empty() && dir.front() == '/') dirs.push_back(dir);
  return dirs.empty() ? fallback : dirs;
}

std::string HomeDir(const char* xdgVariable, const char* underHome) {
  const char* value = std::getenv(xdgVariable);
  if (value != nullptr && *value == '/') return value;
  const char* home = std::getenv("HOME");
  return home != nullptr && *home == '/' ? std::string(home) + underHome : std::string();
}

}  // namespace

COpensWithLookup::COpensWithLookup(std::vector<std::string> configDirs, std::vector<std::string> dataDirs)
    : m_configDirs(std::move(configDirs)), m_dataDirs(std::move(dataDirs)) {}

COpensWithLookup& COpensWithLookup::GetInstance() {
  static COpensWithLookup instance(ConfigDirsFromEnvironment(), DataDirsFromEnvironment());
  return instance;
}

void COpensWithLookup::Configure(std::vector<std::string> configDirs, std::vector<std::string> dataDirs) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_configDirs = std::move(configDirs);
  m_dataDirs = std::move(dataDirs);
  m_cache.clear();
}

std::string COpensWithLookup::ProgramForFile(const std::string& path) {
  const QMimeType type =
      QMimeDatabase().mimeTypeForFile(QString::fromStdString(path), QMimeDatabase::MatchExtension);
  if (!type.isValid() || type.isDefault()) return {};
  return ProgramForMimeType(type.name().toStdString());
}

std::string COpensWithLookup::ProgramForMimeType(const std::string& mimeType) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto cached = m_cache.find(mimeType);
  if (cached != m_cache.end()) return cached->second;
  std::string program = LookupUncached(mimeType);
  m_cache.emplace(mimeType, program);
  return program;
}

std::vector<std::string> COpensWithLookup::ConfigDirsFromEnvironment() {
  std::vector<std::string> dirs;
  const std::string home = HomeDir("XDG_CONFIG_HOME", "/.config");
  if (!home.empty()) dirs.push_back(home);
  for (const std::string& dir : SplitDirs(std::getenv("XDG_CONFIG_DIRS"), {"/etc/xdg"})) dirs.push_back(dir);
  return dirs;
}

std::vector<std::string> COpensWithLookup::DataDirsFromEnvironment() {
  std::vector<std::string> dirs;
  const std::string home = HomeDir("XDG_DATA_HOME", "/.local/share");
  if (!home.empty()) dirs.push_back(home);
  for (const std::string& dir : SplitDirs(std::getenv("XDG_DATA_DIRS"), {"/usr/local/share", "/usr/share"}))
    dirs.push_back(dir);
  return dirs;
}

std::string COpensWithLookup::LookupUncached(const std::string& mimeType) const {
  std::string program = ProgramOfType(mimeType);
  if (!program.empty()) return program;
  const QMimeType type = QMimeDatabase().mimeTypeForName(QString::fromStdString(mimeType));
  if (!type.isValid()) return {};
  for (const QString& ancestor : type.allAncestors()) {
    program = ProgramOfType(ancestor.toStdString());
    if (!program.empty()) return program;
  }
  return {};
}

std::string COpensWithLookup::ProgramOfType(const std::string& mimeType) const {
  const std::vector<std::string> files = AssociationFiles();
  for (const char* section : {"Default Applications", "Added Associations"})
    for (const std::string& file : files)
      for (const std::string& id : ReadListValue(file, section, mimeType)) {
        std::string name = DesktopEntryName(id);
        if (!name.empty()) return name;
      }
  for (const std::string& dir : m_dataDirs)
    for (const std::string& id : ReadListValue(dir + "/applications/mimeinfo.cache", "MIME Cache", mimeType)) {
      std::string name = DesktopEntryName(id);
      if (!name.empty()) return name;
    }
  return {};
}

std::vector<std::string> COpensWithLookup::AssociationFiles() const {
  std::vector<std::string> files;
  for (const std::string& dir : m_configDirs) files.push_back(dir + "/mimeapps.list");
  for (const std::string& dir : m_dataDirs) files.push_back(dir + "/applications/mimeapps.list");
  return files;
}

std::string COpensWithLookup::DesktopEntryName(const std::string& desktopId) const {
  if (desktopId.find('/') != std::string::npos || desktopId.find("..") != std::string::npos) return {};
  for (const std::string& dir : m_dataDirs) {
    const std::string file = dir + "/applications/" + desktopId;
    if (!std::ifstream(file)) continue;
    if (ReadValue(file, "Desktop Entry", "Hidden") == "true") return {};
    const std::string name = ReadValue(file, "Desktop Entry", "Name");
    return name.empty() ? desktopId : name;
  }
  return {};
}
