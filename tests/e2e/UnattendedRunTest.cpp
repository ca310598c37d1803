// The real program run unattended on trees made here: reports, exit statuses, and no stored preference changed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ProjectSettings.h"
#include "platform/FileUtil.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/support/DatedFileName.h"
#include "tests/support/EnvironmentChange.h"
#include "tests/support/KeptFileChecks.h"
#include "tests/support/TempDir.h"

namespace {

struct RunResult {
  int exitStatus = -1;
  std::string errorText;
};

std::string ProgramPath() {
  const char* dir = std::getenv("GEMINOR_BIN_DIR");
  const std::string folder = dir != nullptr && *dir != '\0' ? dir : QCoreApplication::applicationDirPath().toStdString();
  return folder + "/geminor";
}

class UnattendedRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir.WriteFile("tree/a/photo.jpg", "same bytes\n");
    m_dir.WriteFile("tree/b/photo.jpg", "same bytes\n");
    m_dir.WriteFile("tree/c/unique.txt", "only one\n");
    m_dir.WriteFile("config/Geminor.ini", kStoredSettings);
    m_dir.WriteFile("home/.keep", "");
  }

  std::string WriteProject(const std::string& name, bool withScanPath) {
    CProjectSettings project;
    if (withScanPath) project.ScanPaths.Add(m_dir / "tree", 1);
    project.Write(m_dir / name);
    return m_dir / name;
  }

  // Runs the program in the test's folder, headless, with its own settings and data folders.
  // A run that has not ended after `longestMs` is killed and fails the test.
  RunResult Run(const std::vector<std::string>& args, int longestMs = 60000) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("GEMINOR_CONFIG_DIR", QString::fromStdString(m_dir / "config"));
    env.insert("GEMINOR_HOME", QString::fromStdString(m_dir / "home"));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(m_dir / "home"));
    // What the run makes in its temporary folder stays in the test's.
    std::filesystem::create_directories(m_dir / "tmp");
    env.insert("TMPDIR", QString::fromStdString(m_dir / "tmp"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QString::fromStdString(m_dir.Path()));
    QStringList arguments;
    for (const std::string& arg : args) arguments << QString::fromStdString(arg);
    process.start(QString::fromStdString(ProgramPath()), arguments);
    RunResult result;
    if (!process.waitForFinished(longestMs)) {
      process.kill();
      process.waitForFinished();
      ADD_FAILURE() << "the program did not end";
      return result;
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    result.exitStatus = process.exitCode();
    result.errorText = process.readAllStandardError().toStdString();
    return result;
  }

  // Every stored value, as "group/name=value" lines in key order.
  static std::string StoredValues(const std::string& file) {
    QSettings store(QString::fromStdString(file), QSettings::IniFormat);
    std::string values;
    for (const QString& key : store.allKeys()) values += (key + "=" + store.value(key).toString() + "\n").toStdString();
    return values;
  }

  void ExpectStoredSettingsUnchanged() {
    EXPECT_EQ(StoredValues(m_dir / "config/Geminor.ini"), StoredValues(m_dir.WriteFile("expected.ini", kStoredSettings)));
  }

  static constexpr const char* kStoredSettings =
      "[General]\nExportCols=255\nExportPath=/kept/report.html\nExportOpenReport=1\nLastDocName=/kept/last.gmr\n\n"
      "[ComboHistory]\nFilterMasks\\FilterMasks0=*.jpg\nFilterMasks\\FilterMasks1=*.*\n\n"
      "[Recent%20File%20List]\nFile1=/kept/last.gmr\n";

  TempDir m_dir;
};

TEST_F(UnattendedRunTest, CsvReportListsTheDuplicatesAndExitsZero) {
  const std::string project = WriteProject("scan.gmr", true);
  const RunResult result = Run({"-project:" + project, "-csv:out.csv", "-exit"});
  EXPECT_EQ(result.exitStatus, 0) << result.errorText;
  const std::string report = TempDir::ReadFile(m_dir / "out.csv");
  EXPECT_NE(report.find(m_dir / "tree/a"), std::string::npos) << report;
  EXPECT_NE(report.find(m_dir / "tree/b"), std::string::npos) << report;
  EXPECT_NE(report.find("photo.jpg"), std::string::npos) << report;
  EXPECT_EQ(report.find("unique.txt"), std::string::npos) << report;
  ExpectStoredSettingsUnchanged();
}

TEST_F(UnattendedRunTest, DatedXmlReportTakesTheFormatsExtension) {
  const std::string project = WriteProject("scan.gmr", true);
  const std::time_t before = std::time(nullptr);
  const RunResult result = Run({"-project:" + project, "-xml:" + (m_dir / "r.txt"), "-date", "-exit"});
  EXPECT_EQ(result.exitStatus, 0) << result.errorText;
  const std::string dated = DatedFileWrittenBetween(m_dir / "r.xml", before, std::time(nullptr));
  EXPECT_NE(TempDir::ReadFile(dated).find("<DuplicateGroup"), std::string::npos) << dated;
  ExpectStoredSettingsUnchanged();
}

// A run that ends by itself writes its report without the export dialog, with the columns the dialog keeps, in
// each format, the target's extension made the format's.
TEST_F(UnattendedRunTest, EachFormatHasTheColumnsTheExportDialogKeeps) {
  const std::string stored = "[General]\nExportCols=33\n";  // the file name and the owner
  m_dir.WriteFile("config/Geminor.ini", stored);
  struct Case {
    const char* option;
    const char* written;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"-csv:", "r.csv", {"\xEF\xBB\xBF\"文件名\",\"属主\"\r\n\"photo.jpg\","}, {"\"大小\"", "\"文件夹\""}},
      {"-html:", "r.html", {"<th> 文件名 </th>", "<th>属主 </th>", "photo.jpg"}, {"<th>大小"}},
      {"-xml:", "r.xml", {"<FileName><![CDATA[photo.jpg]]></FileName>", "<Owner>"}, {"<FileHash>", "<Size"}},
  };
  const std::string project = WriteProject("scan.gmr", true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const RunResult result = Run({"-project:" + project, std::string(c.option) + (m_dir / "r.txt"), "-exit"});
    EXPECT_EQ(result.exitStatus, 0) << result.errorText;
    const std::string report = TempDir::ReadFile(m_dir / c.written);
    for (const std::string& text : c.present) EXPECT_NE(report.find(text), std::string::npos) << text << "\n" << report;
    for (const std::string& text : c.absent) EXPECT_EQ(report.find(text), std::string::npos) << text << "\n" << report;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "r.txt"));
  }
  EXPECT_EQ(StoredValues(m_dir / "config/Geminor.ini"), StoredValues(m_dir.WriteFile("expected.ini", stored)));
}

TEST_F(UnattendedRunTest, ExitWithoutAReportEndsAfterTheScan) {
  const std::string project = WriteProject("scan.gmr", true);
  const RunResult result = Run({"-project:" + project, "-exit"});
  EXPECT_EQ(result.exitStatus, 0) << result.errorText;
  EXPECT_TRUE(result.errorText.find("geminor:") == std::string::npos) << result.errorText;
  ExpectStoredSettingsUnchanged();
}

// A run that ends by itself draws no text, so it reads no font configuration, not even on its way out: a broken one
// (a cron job's environment naming a file that is gone) adds nothing to what the run says, and the run ends without
// the work and the memory that loading every configuration file and font folder takes.
TEST_F(UnattendedRunTest, ARunThatEndsByItselfReadsNoFontConfiguration) {
  const std::string project = WriteProject("scan.gmr", true);
  CEnvironmentChange environment;
  environment.Set("FONTCONFIG_FILE", m_dir / "gone/fonts.conf");
  // The run's runtime folder private, as Qt wants it, so that the run has nothing at all to say.
  std::filesystem::permissions(m_dir / "home", std::filesystem::perms::owner_all);
  const RunResult result = Run({"-project:" + project, "-csv:out.csv", "-exit"});
  EXPECT_EQ(result.exitStatus, 0) << result.errorText;
  EXPECT_EQ(result.errorText, "");
}

TEST_F(UnattendedRunTest, MissingOrBrokenProjectExitsThree) {
  m_dir.WriteFile("broken.gmr", std::string("\0\1\2 no project", 14));
  for (const std::string& project : {m_dir / "missing.gmr", m_dir / "broken.gmr"}) {
    const RunResult result = Run({"-project:" + project, "-csv:out.csv", "-exit"});
    EXPECT_EQ(result.exitStatus, 3) << project;
    EXPECT_NE(result.errorText.find("geminor:"), std::string::npos) << result.errorText;
  }
  EXPECT_FALSE(CFileUtil::FileExists(m_dir / "out.csv"));
  ExpectStoredSettingsUnchanged();
}

TEST_F(UnattendedRunTest, BadCommandLineExitsTwo) {
  const std::string project = WriteProject("scan.gmr", true);
  const std::vector<std::vector<std::string>> lines = {{"-exit"},
                                                       {"-project", project, "-exit"},
                                                       {"-project:" + project, "-csv", "-exit"},
                                                       {"-project:" + project, "-bogus"}};
  for (const auto& line : lines) {
    const RunResult result = Run(line);
    EXPECT_EQ(result.exitStatus, 2) << line.back();
    EXPECT_NE(result.errorText.find("geminor:"), std::string::npos) << result.errorText;
  }
}

TEST_F(UnattendedRunTest, RefusedScanExitsFour) {
  const std::string project = WriteProject("empty.gmr", false);
  const RunResult result = Run({"-project:" + project, "-csv:out.csv", "-exit"});
  EXPECT_EQ(result.exitStatus, 4) << result.errorText;
  EXPECT_FALSE(CFileUtil::FileExists(m_dir / "out.csv"));
}

TEST_F(UnattendedRunTest, FailedScanExitsFourWithoutAReport) {
  const std::string project = WriteProject("scan.gmr", true);
  // Sorted runs that cannot be written, under a file-size limit smaller than they are, fail the scan.
  CProgramRun run(m_dir.Path());
  run.SetFileSizeLimit(16);
  const ProgramResult result = run.Run({"-project:" + project, "-csv:out.csv", "-exit"});
  EXPECT_TRUE(result.normalExit);
  EXPECT_EQ(result.exitStatus, 4) << result.errorText;
  EXPECT_NE(result.errorText.find("geminor:"), std::string::npos);
  EXPECT_FALSE(CFileUtil::FileExists(m_dir / "out.csv"));
  ExpectStoredSettingsUnchanged();
}

TEST_F(UnattendedRunTest, ReportThatCannotBeWrittenExitsFive) {
  const std::string project = WriteProject("scan.gmr", true);
  const RunResult result = Run({"-project:" + project, "-html:" + (m_dir / "no/such/folder/r.html"), "-exit"});
  EXPECT_EQ(result.exitStatus, 5) << result.errorText;
  EXPECT_NE(result.errorText.find("geminor:"), std::string::npos);
  ExpectStoredSettingsUnchanged();
}

TEST_F(UnattendedRunTest, AReportAimedAtAFifoExitsFiveAndLeavesIt) {
  const std::string project = WriteProject("scan.gmr", true);
  const std::string fifo = m_dir / "out.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::filesystem::create_symlink("out.csv", m_dir / "link.csv");
  for (const std::string& target : {fifo, m_dir / "link.csv"}) {
    // Nothing reads the FIFO: a program that opened it would wait for ever, and is killed after 20 s.
    const RunResult result = Run({"-project:" + project, "-csv:" + target, "-exit"}, 20000);
    EXPECT_EQ(result.exitStatus, 5) << target << "\n" << result.errorText;
    EXPECT_NE(result.errorText.find("不是普通文件（命名管道）"), std::string::npos) << result.errorText;
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
  }
  EXPECT_TRUE(std::filesystem::is_symlink(m_dir / "link.csv"));
  ExpectStoredSettingsUnchanged();
}

TEST_F(UnattendedRunTest, TheReportFollowsTheUmask) {
  const std::string project = WriteProject("scan.gmr", true);
  struct Case {
    mode_t mask;
    const char* name;
    mode_t mode;
  };
  for (const Case& c : {Case{077, "private.csv", 0600}, Case{022, "shared.csv", 0644}}) {
    const std::string report = m_dir / c.name;
    RunResult result;
    {
      CUmaskScope scope(c.mask);
      result = Run({"-project:" + project, "-csv:" + report, "-exit"});
    }
    EXPECT_EQ(result.exitStatus, 0) << result.errorText;
    struct stat st {};
    ASSERT_EQ(::stat(report.c_str(), &st), 0) << report;
    EXPECT_EQ(st.st_mode & 07777, c.mode) << report;
  }
}

}  // namespace
