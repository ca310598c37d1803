#include "platform/WinRegistry.h"

#include <QSettings>
#include <QStandardPaths>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/AsciiText.h"
#include "platform/SessionFolders.h"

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

// The settings file, or null when there is none (the user has no home folder): nothing is then read or stored.
std::unique_ptr<QSettings> OpenStore() {
  const std::string path = CWinRegistry::SettingsFilePath();
  if (path.empty()) return nullptr;
  return std::make_unique<QSettings>(QString::fromStdString(path), QSettings::IniFormat);
}

bool Commit(QSettings& store) {
  store.sync();
  return store.status() == QSettings::NoError;
}

}  // namespace

std::string CWinRegistry::SettingsFilePath() {
  if (const char* dir = std::getenv("GEMINOR_CONFIG_DIR"); dir && *dir) return std::string(dir) + "/Geminor.ini";
  if (HomeFolder().empty()) return std::string();
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return (base + "/Velquist Software/Geminor.ini").toStdString();
}

int32_t CWinRegistry::GetRegInt(HKEY, const std::string& subkey, const std::string& name, int32_t def) const {
  const std::unique_ptr<QSettings> store = OpenStore();
  if (!store) return def;
  const QVariant value = store->value(KeyOf(subkey, name));
  if (!value.isValid()) return def;
  bool ok = false;
  const qlonglong number = value.toString().trimmed().toLongLong(&ok);
  if (!ok || number < INT32_MIN || number > static_cast<qlonglong>(UINT32_MAX)) return def;
  return static_cast<int32_t>(static_cast<uint32_t>(number));
}

bool CWinRegistry::SetRegInt(HKEY, const std::string& subkey, const std::string& name, int32_t value) const {
  const std::unique_ptr<QSettings> store = OpenStore();
  if (!store) return false;
  store->setValue(KeyOf(subkey, name), value);
  return Commit(*store);
}

std::string CWinRegistry::GetRegString(HKEY, const std::string& subkey, const std::string& name,
                                       const std::string& def) const {
  const std::unique_ptr<QSettings> store = OpenStore();
  if (!store) return def;
  const QVariant value = store->value(KeyOf(subkey, name));
  if (!value.isValid()) return def;
  return value.toString().toStdString();
}

bool CWinRegistry::SetRegString(HKEY, const std::string& subkey, const std::string& name,
                                const std::string& value) const {
  const std::unique_ptr<QSettings> store = OpenStore();
  if (!store) return false;
  store->setValue(KeyOf(subkey, name), QString::fromStdString(value));
  return Commit(*store);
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
  const std::unique_ptr<QSettings> store = OpenStore();
  return store ? store->value(KeyOf(subkey, name)).toByteArray() : QByteArray();
}

bool CWinRegistry::SetRegBinary(HKEY, const std::string& subkey, const std::string& name,
                                const QByteArray& value) const {
  const std::unique_ptr<QSettings> store = OpenStore();
  if (!store) return false;
  store->setValue(KeyOf(subkey, name), value);
  return Commit(*store);
}

bool CWinRegistry::DeleteRegKey(HKEY, const std::string& subkey) const {
  const std::unique_ptr<QSettings> store = OpenStore();
  if (!store) return false;
  QString group = GroupOf(subkey);
  if (group.endsWith('/')) group.chop(1);
  if (group.isEmpty())
    store->clear();
  else
    store->remove(group);
  return Commit(*store);
}
