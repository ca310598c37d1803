// The dated name of a report written during a test.
#include "tests/support/DatedFileName.h"

#include <unistd.h>

#include "platform/FileUtil.h"

std::string DatedFileWrittenBetween(const std::string& path, std::time_t before, std::time_t after) {
  std::string early = path;
  CFileUtil::MakeDatedFileName(early, before);
  std::string late = path;
  CFileUtil::MakeDatedFileName(late, after);
  if (early != late && ::access(early.c_str(), F_OK) != 0 && ::access(late.c_str(), F_OK) == 0) return late;
  return early;
}
