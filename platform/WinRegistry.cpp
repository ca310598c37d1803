#include "platform/WinRegistry.h"

#include <QStandardPaths>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/AsciiText.h"
#include "platform/AtomicFile.h"
#include "platform/PreferenceFileText.h"
#include "platform/PreferenceValueText.h"
#include "platform/SessionFolders.h"
#include "platform/UserDataNotice.h"
#include "platform/WriteTarget.h"

namespace {

// "Software\Velquist Software\Geminor\ComboHistory" -> "ComboHistory/"; the program key -> "".
QString GroupOf(const std::string& subkey) {
  std::string rest = subkey;
  const std::string app = kAppRegKey;
  if (rest.size() >= app.size() && EqualsNoCase(std::string_view(rest).substr(0, app.size()), app))
    rest = rest.substr(app.size());
  while (!rest.empty() && rest.front() == '\\') rest.erase(rest.begin());
  while (!rest.empty() && rest.back() == '\\') rest.pop_back();
  for (char& c : rest)
    if (c == '\\') c = '/';
  return rest.empty() ? QString() : QString::fromStdString(rest) + '/';
}

QString KeyOf(const std::string& subkey, const std::string& name) {
  return GroupOf(subkey) + QString::fromStdString(name);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The settings file as last read, kept while the file stays the same, and the lock that every read and every change
// (from its read of the file to its write) holds.
struct SSettingsStore {
  std::mutex lock;
  std::string path;  // the file read, empty when nothing is kept
  struct stat file {};
  CPreferenceFileText text;
};

SSettingsStore& Store() {
  static SSettingsStore* const store = new SSettingsStore;  // never destroyed: a window may save during the exit
  return *store;
}

// Reads the settings file at `path` into the store, unless what the store keeps is still that file; a missing file
// reads as empty. The file is looked at as every file the program keeps is (CheckWriteTarget), and answered as that
// check found it. Where it may not be written (another user's link on the way in a shared folder, a link to
// nothing, a folder or FIFO in its place), or it is there but cannot be read, nothing is read and `refusal` says why
// ("<path>: <reason>"); it is left empty otherwise.
CWriteTarget LoadStore(SSettingsStore& store, const std::string& path, std::string& refusal) {
  const CWriteTarget target = CheckWriteTarget(path);
  if (target.error != 0) {
    refusal = target.path + ": " + target.reason;
  } else if (!target.exists) {
    store.text = CPreferenceFileText();
    store.path.clear();
  } else if (store.path != path || !SameFile(store.file, target.existing)) {
    std::string data;
    store.path.clear();
    if (!ReadWholeFile(target.path, data, &refusal)) return target;
    store.text.Parse(data);
    store.path = path;
    store.file = target.existing;
  }
  return target;
}

// The text of the value `key`, or nothing where it is missing or the settings file is not used. A settings file that
// is not used is told to the user (once a session, CUserDataNotice), outside the store's lock.
std::optional<std::string> ValueText(const QString& key) {
  const std::string path = CWinRegistry::SettingsFilePath();
  if (path.empty()) return std::nullopt;
  std::optional<std::string> value;
  std::string refusal;
  {
    SSettingsStore& store = Store();
    const std::lock_guard<std::mutex> hold(store.lock);
    LoadStore(store, path, refusal);
    if (const std::string* found = refusal.empty() ? store.text.Find(key) : nullptr) value = *found;
  }
  if (!refusal.empty()) CUserDataNotice::RecordSettingsFile(path, refusal);
  return value;
}

// Reads the settings file afresh, lets `change` change its keys and writes it whole, as every kept file is written
// (WriteFileAtomically: the file it replaces keeps its owner and mode). The folders missing on the way are made first,
// where the look at the file found the way, so never through a link. False when the file is not used (told as
// ValueText tells it) or could not be written; nothing is written when nothing changed.
bool ChangeStore(const std::function<void(CPreferenceFileText&)>& change) {
  const std::string path = CWinRegistry::SettingsFilePath();
  if (path.empty()) return false;
  bool written = false;
  std::string refusal;
  {
    SSettingsStore& store = Store();
    const std::lock_guard<std::mutex> hold(store.lock);
    const CWriteTarget target = LoadStore(store, path, refusal);
    if (refusal.empty()) {
      std::error_code ignored;  // a folder that cannot be made makes the write fail with the reason
      std::filesystem::create_directories(std::filesystem::path(target.path).parent_path(), ignored);
      CPreferenceFileText changed = store.text;
      change(changed);
      const std::string text = changed.Serialize();
      written = text == store.text.Serialize();
      if (!written) {
        store.path.clear();
        written = WriteFileAtomically(path, text, BackupMode::None, nullptr);
      }
    }
  }
  if (!refusal.empty()) CUserDataNotice::RecordSettingsFile(path, refusal);
  return written;
}

}  // namespace

std::string CWinRegistry::SettingsFilePath() {
  if (const char* dir = std::getenv("GEMINOR_CONFIG_DIR"); dir && *dir) return std::string(dir) + "/Geminor.ini";
  if (HomeFolder().empty()) return std::string();
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return (base + "/Velquist Software/Geminor.ini").toStdString();
}

int32_t CWinRegistry::GetRegInt(HKEY, const std::string& subkey, const std::string& name, int32_t def) const {
  const std::optional<std::string> value = ValueText(KeyOf(subkey, name));
  const std::optional<QString> text = value ? PreferenceTextOfValue(*value) : std::nullopt;
  if (!text) return def;
  bool ok = false;
  const qlonglong number = text->trimmed().toLongLong(&ok);
  if (!ok || number < INT32_MIN || number > static_cast<qlonglong>(UINT32_MAX)) return def;
  return static_cast<int32_t>(static_cast<uint32_t>(number));
}

bool CWinRegistry::SetRegInt(HKEY, const std::string& subkey, const std::string& name, int32_t value) const {
  const QString key = KeyOf(subkey, name);
  return ChangeStore([&](CPreferenceFileText& text) { text.Set(key, PreferenceValueOfText(QString::number(value))); });
}

std::string CWinRegistry::GetRegString(HKEY, const std::string& subkey, const std::string& name,
                                       const std::string& def) const {
  const std::optional<std::string> value = ValueText(KeyOf(subkey, name));
  const std::optional<QString> text = value ? PreferenceTextOfValue(*value) : std::nullopt;
  return text ? text->toStdString() : def;
}

bool CWinRegistry::SetRegString(HKEY, const std::string& subkey, const std::string& name,
                                const std::string& value) const {
  const QString key = KeyOf(subkey, name);
  return ChangeStore(
      [&](CPreferenceFileText& text) { text.Set(key, PreferenceValueOfText(QString::fromStdString(value))); });
}

COLORREF CWinRegistry::ParseColorText(const std::string& text, COLORREF def) {
  std::vector<std::string> tokens;
  size_t pos = 0;
  while (tokens.size() < 3) {
    pos = text.find_first_not_of(':', pos);
    if (pos == std::string::npos) break;
    const size_t end = text.find(':', pos);
    tokens.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
    pos = end;
  }
  if (tokens.size() < 3) return def;
  return RGB(std::atoi(tokens[0].c_str()), std::atoi(tokens[1].c_str()), std::atoi(tokens[2].c_str()));
}

COLORREF CWinRegistry::GetRegColor(HKEY root, const std::string& subkey, const std::string& name, COLORREF def) const {
  const std::string text = GetRegString(root, subkey, name, std::string());
  if (text.empty()) return def;
  return ParseColorText(text, def);
}

bool CWinRegistry::SetRegColor(HKEY root, const std::string& subkey, const std::string& name, COLORREF value) const {
  const std::string text = std::to_string(GetRValue(value)) + ":" + std::to_string(GetGValue(value)) + ":" +
                           std::to_string(GetBValue(value));
  return SetRegString(root, subkey, name, text);
}

QByteArray CWinRegistry::GetRegBinary(HKEY, const std::string& subkey, const std::string& name) const {
  const std::optional<std::string> value = ValueText(KeyOf(subkey, name));
  const std::optional<QByteArray> bytes = value ? PreferenceBytesOfValue(*value) : std::nullopt;
  return bytes ? *bytes : QByteArray();
}

bool CWinRegistry::SetRegBinary(HKEY, const std::string& subkey, const std::string& name,
                                const QByteArray& value) const {
  const QString key = KeyOf(subkey, name);
  return ChangeStore([&](CPreferenceFileText& text) { text.Set(key, PreferenceValueOfBytes(value)); });
}

bool CWinRegistry::DeleteRegKey(HKEY, const std::string& subkey) const {
  QString group = GroupOf(subkey);
  if (group.endsWith('/')) group.chop(1);
  return ChangeStore([&](CPreferenceFileText& text) { text.RemoveGroup(group); });
}
