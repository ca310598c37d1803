// Files for the properties tests: fixed times, a fixed time zone, and small PE images with version texts.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "platform/FileUtil.h"
#include "settings/SizeDisplaySettings.h"
#include "tests/support/PeImageBuilder.h"
#include "tests/support/TempDir.h"

namespace props_test {

/** Modified 2001-09-09 01:46:40 UTC, accessed 2009-02-13 23:31:30 UTC. */
inline constexpr int64_t kModified = 1000000000;
inline constexpr int64_t kAccessed = 1234567890;

/** Fixes the time zone, the cluster size and the size unit (grouped bytes); the desktop is the process's private one. */
inline void FixEnvironment(const TempDir&) {
  setenv("TZ", "UTC", 1);
  tzset();
  SetClusterSize(4096);
  CSizeDisplaySettings::GetInstance().SetFileSizeDisplayType(ESizeDisplay::Bytes);
}

/** Sets the access and modification times of a file. */
inline void SetTimes(const std::string& path, int64_t accessed = kAccessed, int64_t modified = kModified) {
  const struct timespec times[2] = {{static_cast<time_t>(accessed), 0}, {static_cast<time_t>(modified), 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

/** A version block in English (0409, Unicode) with the given texts by name; file and product version 1.2.3.4. */
inline std::string VersionBlock(const std::map<std::string, std::string>& texts) {
  std::vector<std::string> strings;
  for (const auto& [name, text] : texts) strings.push_back(pe_test::Text(name, text));
  return pe_test::VersionBlock(pe_test::Fixed(0x00010002, 0x00030004, 0x00010002, 0x00030004),
                               {pe_test::Node("040904B0", "", 0, 1, strings)},
                               pe_test::Translations({{0x0409, 0x04B0}}));
}

/** A program file whose version texts are those given (missing ones stay empty). */
inline std::string ProgramImage() {
  return pe_test::PeImage(VersionBlock({{"FileDescription", "Sample tool"},
                                        {"FileVersion", "1.2.3.4"},
                                        {"ProductVersion", "5.6"},
                                        {"LegalCopyright", "(c) Sample"},
                                        {"CompanyName", "Sample Works"}}));
}

}  // namespace props_test
