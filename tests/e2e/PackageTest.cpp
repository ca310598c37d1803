// The Debian package CPack makes of the build: lintian finds nothing wrong in it, its program is stripped, and the
// program in the build folder keeps its symbols.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace {

/** True when the ELF file holds a symbol table section (a stripped program has none). */
bool HasSymbolTable(const std::string& path) {
  const std::string image = TempDir::ReadFile(path);
  Elf64_Ehdr header{};
  if (image.size() < sizeof header) return false;
  std::memcpy(&header, image.data(), sizeof header);
  EXPECT_EQ(std::memcmp(header.e_ident, ELFMAG, SELFMAG), 0) << path << " is not an ELF file";
  for (size_t i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr section{};
    const size_t offset = header.e_shoff + i * header.e_shentsize;
    if (offset + sizeof section > image.size()) return false;
    std::memcpy(&section, image.data() + offset, sizeof section);
    if (section.sh_type == SHT_SYMTAB) return true;
  }
  return false;
}

/** The lines of lintian's report that name an error ("E:") or a warning ("W:"). */
std::vector<std::string> Complaints(const std::string& report) {
  std::vector<std::string> complaints;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("E: ") || line.starts_with("W: ")) complaints.push_back(line);
  return complaints;
}

TEST(PackageTest, LintianFindsNoErrorOrWarningAndOnlyThePackagedProgramIsStripped) {
#ifdef GEMINOR_SANITIZED
  GTEST_SKIP() << "a build instrumented by a sanitizer links the sanitizer's runtime, which no package depends on";
#endif
  TempDir dir;
  const CommandResult pack = RunCommand(
      GEMINOR_CPACK_COMMAND,
      {"-G", "DEB", "-B", dir / "out", "--config", std::string(GEMINOR_BUILD_DIR) + "/CPackConfig.cmake"}, dir.Path());
  ASSERT_EQ(pack.exitStatus, 0) << pack.output << pack.errorText;
  std::string package;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "out"))
    if (entry.path().extension() == ".deb") package = entry.path();
  ASSERT_FALSE(package.empty()) << pack.output;

  const CommandResult lint = RunCommand("lintian", {package}, dir.Path());
  ASSERT_GE(lint.exitStatus, 0) << "lintian did not run (scripts/install-deps installs it): " << lint.errorText;
  EXPECT_EQ(Complaints(lint.output), std::vector<std::string>{}) << lint.output;
  EXPECT_EQ(lint.exitStatus, 0) << lint.output << lint.errorText;

  const CommandResult unpack = RunCommand("dpkg-deb", {"-x", package, dir / "root"}, dir.Path());
  ASSERT_EQ(unpack.exitStatus, 0) << unpack.errorText;
  for (const char* file :
       {"usr/share/man/man1/geminor.1.gz", "usr/share/doc/geminor/copyright", "usr/share/doc/geminor/changelog.gz"})
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / ("root/" + std::string(file)))) << file;
  EXPECT_FALSE(HasSymbolTable(dir / "root/usr/bin/geminor"));
  EXPECT_TRUE(HasSymbolTable(std::string(GEMINOR_BUILD_DIR) + "/bin/geminor"));
}

}  // namespace
