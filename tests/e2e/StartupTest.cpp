// What the real program loads when it starts: an unattended run brings in the libraries it calls, not those of
// the windows and commands it never uses.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace {

/** The files mapped into an unattended run held in its scan. */
std::vector<std::string> FilesMappedByAHeldRun() {
  TempDir dir;
  for (int i = 0; i < 3; ++i) dir.WriteFile("tree/f" + std::to_string(i), "x");
  const std::string project = dir.WriteFile("scan.gmr", ProjectText({dir / "tree"}, {}));
  CProgramRun run(dir.Path());
  run.SetEnv("GEMINOR_DEBUG_HOLD_SCAN", "2");
  run.Start({"-project:" + project, "-csv:" + (dir / "out.csv"), "-exit"});
  EXPECT_TRUE(run.WaitForErrorText("扫描在 2 个文件后暂停。"));
  const std::vector<std::string> mapped = run.MappedFiles();
  run.Signal(SIGINT);
  const ProgramResult result = run.Finish();
  EXPECT_EQ(result.exitStatus, 4) << result.errorText;
  return mapped;
}

bool HasLibrary(const std::vector<std::string>& mapped, const std::string& name) {
  return std::any_of(mapped.begin(), mapped.end(), [&name](const std::string& path) {
    return std::filesystem::path(path).filename().string().rfind(name, 0) == 0;
  });
}

// The XML import's parser and the many libraries it brings (network, TLS, Kerberos, LDAP) are loaded by the
// first import, never by a run that only scans and writes its report.
TEST(Startup, AnUnattendedRunLoadsNothingOfTheXmlImport) {
  const std::vector<std::string> mapped = FilesMappedByAHeldRun();
  ASSERT_TRUE(HasLibrary(mapped, "libQt6Widgets.so")) << "the program's libraries are listed";
  for (const char* library : {"libgeminor_xmlparser.so", "libxerces-c", "libcurl", "libgnutls", "libldap"})
    EXPECT_FALSE(HasLibrary(mapped, library)) << library;
}

// The two digests the program takes from Crypto++ are linked into it; the shared library would cost every start
// its thousands of relocations and the constructors of the whole library.
TEST(Startup, CryptoPlusPlusIsPartOfTheProgram) {
  const std::vector<std::string> mapped = FilesMappedByAHeldRun();
  ASSERT_TRUE(HasLibrary(mapped, "libQt6Widgets.so")) << "the program's libraries are listed";
  EXPECT_FALSE(HasLibrary(mapped, "libcrypto++"));
}

// GIO and what it brings (mount tables, SELinux, block-device ids) serve the trash and the name of the program
// that opens a file: the first of them loads it, a run that only scans and reports never does.
TEST(Startup, AnUnattendedRunLoadsNoGio) {
  const std::vector<std::string> mapped = FilesMappedByAHeldRun();
  ASSERT_TRUE(HasLibrary(mapped, "libQt6Widgets.so")) << "the program's libraries are listed";
  for (const char* library : {"libgio-2.0", "libmount", "libselinux", "libblkid"})
    EXPECT_FALSE(HasLibrary(mapped, library)) << library;
}

}  // namespace
