// The free-name candidates of a file name.
#include "platform/NumberedFileName.h"

std::string NumberedFileName(const std::string& fileName, int n) {
  if (n < 2) return fileName;
  const size_t dot = fileName.rfind('.');
  // Requiring dot > 0 keeps ".bashrc" whole, so n=2 gives ".bashrc (2)". "a.tar.gz" gives "a.tar
  // (2).gz".
  const bool hasExt = dot != std::string::npos && dot > 0;
  const std::string stem = hasExt ? fileName.substr(0, dot) : fileName;
  const std::string ext = hasExt ? fileName.substr(dot) : std::string();
  return stem + " (" + std::to_string(n) + ")" + ext;
}
