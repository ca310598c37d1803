#include "platform/FileTypeName.h"

#include <sys/mman.h>

#include <QMimeDatabase>
#include <map>
#include <mutex>
#include <new>

namespace {

/** More than a look-up takes, the database's first (which maps its cache and builds its index) included. */
constexpr size_t kLookUpRoom = size_t{1} << 20;

// The MIME database's code does not pass an exception on: finding no memory inside it ends the program. It is
// entered only with room for what a look-up takes; without that room the look-up fails here instead, as an
// allocation of the caller's would.
void EnsureRoomForLookUp() {
  void* room = ::mmap(nullptr, kLookUpRoom, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) throw std::bad_alloc();
  ::munmap(room, kLookUpRoom);
}

}  // namespace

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
    EnsureRoomForLookUp();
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
