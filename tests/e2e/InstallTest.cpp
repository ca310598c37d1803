// The installed program: `cmake --install` into a temporary prefix, then an unattended run of the installed
// binary, which finds its help, template and seed files in the prefix's share/geminor.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QProcessEnvironment>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ProjectSettings.h"
#include "reports/XmlParser.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace {

CommandResult RunProcess(const std::string& program, const std::vector<std::string>& args, const TempDir& dir) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("GEMINOR_CONFIG_DIR", QString::fromStdString(dir / "config"));
  env.insert("GEMINOR_HOME", QString::fromStdString(dir / "home"));
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir / "home"));
  return RunCommand(program, args, dir.Path(), env);
}

/** True when the module at `path` loads and gives its XML parser, which starts the XML library. */
bool XmlParserOfModule(const std::string& path, std::string& error) {
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    error = ::dlerror();
    return false;
  }
  const auto entry = reinterpret_cast<XmlParserEntry>(::dlsym(module, kXmlParserEntryName));
  if (entry == nullptr) {
    error = "no " + std::string(kXmlParserEntryName) + " in " + path;
    return false;
  }
  return entry()->Start();
}

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir.WriteFile("tree/a/photo.jpg", "same bytes\n");
    m_dir.WriteFile("tree/b/photo.jpg", "same bytes\n");
    m_dir.WriteFile("home/.keep", "");
    m_dir.WriteFile("out/.keep", "");
    CProjectSettings project;
    project.ScanPaths.Add(m_dir / "tree", 1);
    project.Write(m_dir / "scan.gmr");
  }

  TempDir m_dir;
};

TEST_F(InstallTest, InstalledProgramRunsUnattendedWithItsFilesFound) {
  const std::string prefix = m_dir / "prefix";
  const CommandResult install =
      RunProcess(GEMINOR_CMAKE_COMMAND, {"--install", GEMINOR_BUILD_DIR, "--prefix", prefix}, m_dir);
  ASSERT_EQ(install.exitStatus, 0) << install.output << install.errorText;

  for (const char* file : {"bin/geminor", GEMINOR_MODULE_DIR "/libgeminor_xmlparser.so",
                           "share/applications/geminor.desktop", "share/mime/packages/geminor.xml",
                           "share/icons/hicolor/48x48/apps/geminor.png", "share/geminor/help/index.html",
                           "share/geminor/template/style.css", "share/geminor/ReleaseNotes.htm",
                           "share/geminor/filetypes.ini", "share/geminor/protect.ini"})
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix + "/" + file)) << file;
  EXPECT_FALSE(std::filesystem::exists(prefix + "/bin/help"));
  EXPECT_NE(TempDir::ReadFile(prefix + "/share/mime/packages/geminor.xml").find("*.gmr"), std::string::npos);

  // The XML import's parser, a module of its own, loads from where the installed program looks for it.
  std::string moduleError;
  EXPECT_TRUE(XmlParserOfModule(prefix + "/bin/" + GEMINOR_MODULE_DIR_FROM_BIN + "/libgeminor_xmlparser.so", moduleError))
      << moduleError;

  const CommandResult run = RunProcess(
      prefix + "/bin/geminor", {"-project:" + (m_dir / "scan.gmr"), "-html:" + (m_dir / "out/r.html"), "-exit"}, m_dir);
  EXPECT_EQ(run.exitStatus, 0) << run.errorText;
  EXPECT_EQ(run.errorText.find("找不到程序文件"), std::string::npos) << run.errorText;
  EXPECT_NE(TempDir::ReadFile(m_dir / "out/r.html").find("photo.jpg"), std::string::npos);
  EXPECT_EQ(TempDir::ReadFile(m_dir / "out/style.css"), TempDir::ReadFile(prefix + "/share/geminor/template/style.css"));
}

// The program that the build makes (the one ./run.sh starts) finds beside it every file the installed one has in
// share/geminor, the seeds of the user's protected masks and file-type groups included.
TEST_F(InstallTest, TheBuiltProgramHasItsFilesBesideIt) {
  const std::string bin = std::string(GEMINOR_BUILD_DIR) + "/bin/";
  const std::string source = std::string(GEMINOR_SOURCE_DIR) + "/";
  const struct {
    const char* built;
    const char* shipped;
  } files[] = {{"help/index.html", "help/index.html"},
               {"template/style.css", "template/style.css"},
               {"ReleaseNotes.htm", "res/ReleaseNotes.htm"},
               {"filetypes.ini", "res/filetypes.ini"},
               {"protect.ini", "res/protect.ini"}};
  for (const auto& file : files) {
    ASSERT_TRUE(std::filesystem::is_regular_file(bin + file.built)) << file.built;
    EXPECT_EQ(TempDir::ReadFile(bin + file.built), TempDir::ReadFile(source + file.shipped)) << file.built;
  }
  std::string moduleError;
  EXPECT_TRUE(XmlParserOfModule(bin + "libgeminor_xmlparser.so", moduleError)) << moduleError;
}

TEST_F(InstallTest, AProgramWithoutItsFilesSaysWhichAreMissing) {
  const std::string lonely = m_dir / "lonely/bin/geminor";
  std::filesystem::create_directories(m_dir / "lonely/bin");
  std::filesystem::copy_file(std::string(GEMINOR_BUILD_DIR) + "/bin/geminor", lonely);
  std::filesystem::permissions(lonely, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
  const CommandResult run = RunProcess(lonely, {"-project:" + (m_dir / "scan.gmr"), "-exit"}, m_dir);
  EXPECT_EQ(run.exitStatus, 0) << run.errorText;
  for (const char* missing :
       {"help/index.html", "template/style.css", "ReleaseNotes.htm", "protect.ini", "filetypes.ini"})
    EXPECT_NE(run.errorText.find(std::string("找不到程序文件：") + m_dir.Path() + "/lonely/bin/" + missing),
              std::string::npos)
        << run.errorText;
}

}  // namespace
