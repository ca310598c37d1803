// The name under which a file is stored in a ZIP archive of marked files.
#include "fileops/ZipEntryName.h"

std::string ZipEntryName(const std::string& path) {
  std::string name;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    const std::string part = path.substr(pos, slash - pos);
    pos = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") return {};
    if (!name.empty()) name += '/';
    name += part;
  }
  return name;
}
