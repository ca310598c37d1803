// The real program where the user's copies of its data files (protect.ini, filetypes.ini) cannot be used: the data
// folder lies under a plain file, or the disk is full when they are to be copied there. An unattended run says so
// once on standard error, reads the program's own copies, and runs as ever.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/SystemError.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace {

std::string ErrorText(int error) { return GetSystemErrorText(WinErrorFromErrno(error)); }

/** How the run's data folder cannot take the user's copies. */
struct DataFolderFault {
  const char* name;
  bool dataHomeUnderAFile;  ///< XDG_DATA_HOME (and no GEMINOR_HOME) names a folder below a plain file
  bool fullDisk;            ///< the data folder is there, but no file can grow past a few bytes
};

void PrintTo(const DataFolderFault& fault, std::ostream* out) { *out << fault.name; }

class DataFilesTest : public ::testing::TestWithParam<DataFolderFault> {};

TEST_P(DataFilesTest, AnUnattendedRunSaysOnceThatItReadsTheProgramsOwnCopiesAndWhy) {
  const DataFolderFault& fault = GetParam();
  TempDir dir;
  std::filesystem::create_directories(dir / "empty");
  const std::string project = dir.WriteFile("scan.gmr", ProjectText({dir / "empty"}, {}));
  CProgramRun run(dir.Path());
  std::string folder = dir / "home";
  std::string reason;
  if (fault.dataHomeUnderAFile) {
    const std::string plain = dir.WriteFile("plain", "a file where a folder should be\n");
    run.UnsetEnv("GEMINOR_HOME");
    run.SetEnv("XDG_DATA_HOME", plain + "/share");
    folder = plain + "/share/Velquist Software/Geminor";
    reason = "无法建立数据文件夹：" + folder + ": " + ErrorText(ENOTDIR);
  }
  if (fault.fullDisk) {
    run.SetFileSizeLimit(16);
    reason = "无法把程序的 protect.ini 复制到数据文件夹：" + folder + "/protect.ini: " + ErrorText(EFBIG);
  }

  const ProgramResult result = run.Run({"-project:" + project, "-exit"});
  EXPECT_EQ(result.exitStatus, 0) << result.errorText;
  const std::string notice = "geminor: 无法使用数据文件夹 " + folder +
                             " 中的 protect.ini、filetypes.ini，本次运行改用程序自带的副本（只读）：\n" + reason + "\n";
  const size_t first = result.errorText.find(notice);
  EXPECT_NE(first, std::string::npos) << result.errorText;
  EXPECT_EQ(result.errorText.find("无法使用数据文件夹", first + notice.size()), std::string::npos) << result.errorText;
  EXPECT_FALSE(std::filesystem::exists(folder + "/protect.ini"));
}

const DataFolderFault kFaults[] = {
    {"XdgDataHomeUnderAFile", true, false},
    {"FullDisk", false, true},
};

INSTANTIATE_TEST_SUITE_P(Faults, DataFilesTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<DataFolderFault>& info) { return info.param.name; });

}  // namespace
