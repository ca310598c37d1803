#include "platform/FileTypeName.h"

#include <QMimeDatabase>
#include <map>
#include <mutex>

std::string FileTypeNameOfExtension(const std::string& ext) {
  static std::mutex mutex;
  static std::map<std::string, std::string> cache;
  {
    std::lock_guard lock(mutex);
    if (auto it = cache.find(ext); it != cache.end()) return it->second;
  }
  std::string name;
  if (ext.size() <= 1) {
    name = "文件";
  } else {
    const QMimeType type = QMimeDatabase().mimeTypeForFile("x" + QString::fromStdString(ext), QMimeDatabase::MatchExtension);
    if (type.isValid() && !type.isDefault() && !type.comment().isEmpty())
      name = type.comment().toStdString();
    else
      name = QString::fromStdString(ext.substr(1)).toUpper().toStdString() + " 文件";
  }
  std::lock_guard lock(mutex);
  cache.emplace(ext, name);
  return name;
}
