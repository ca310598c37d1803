// The installed program: `cmake --install` into a temporary prefix, then an unattended run of the installed
// binary, which finds its help, template and seed files in the prefix's share/geminor; what the desktop reads of
// the prefix (the program's entry, the project's MIME type, the icon), and the manual page.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QProcessEnvironment>
#include <QXmlStreamReader>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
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

/** The rest of the first line of `text` that begins with `head`; empty when no line does. */
std::string LineAfter(const std::string& text, const std::string& head) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with(head)) return line.substr(head.size());
  return std::string();
}

/** The value of `key` in the desktop entry `entry` (the text of a .desktop file); empty when it has none. */
std::string DesktopEntryValue(const std::string& entry, const std::string& key) { return LineAfter(entry, key + "="); }

/**
 * The environment variables the program's sources read: those named to getenv and Qt's readers of the environment,
 * those of a list of names a loop reads in turn (`for (const char* variable : {"LANG", ...})`), and the XDG folders
 * behind the QStandardPaths locations they ask for. The tests and benchmarks are not the program.
 */
std::set<std::string> VariablesTheProgramReads() {
  const std::regex named(R"re((?:getenv|qgetenv|qEnvironmentVariable\w*)\(\s*"([A-Z][A-Z0-9_]*)")re");
  const std::regex list(R"re(for \(const char\* \w+ : \{([^}]*)\}\))re");
  const std::regex literal(R"re("([A-Z][A-Z0-9_]*)")re");
  const std::regex location(R"re(QStandardPaths::(\w+Location)\b)re");
  const std::map<std::string, std::string> folderOfLocation = {
      {"GenericConfigLocation", "XDG_CONFIG_HOME"}, {"ConfigLocation", "XDG_CONFIG_HOME"},
      {"AppConfigLocation", "XDG_CONFIG_HOME"},     {"GenericDataLocation", "XDG_DATA_HOME"},
      {"AppDataLocation", "XDG_DATA_HOME"},         {"AppLocalDataLocation", "XDG_DATA_HOME"},
      {"GenericCacheLocation", "XDG_CACHE_HOME"},   {"CacheLocation", "XDG_CACHE_HOME"},
      {"RuntimeLocation", "XDG_RUNTIME_DIR"},       {"TempLocation", "TMPDIR"}};
  const std::string source = GEMINOR_SOURCE_DIR;
  std::set<std::string> variables;
  for (auto entry = std::filesystem::recursive_directory_iterator(source);
       entry != std::filesystem::recursive_directory_iterator(); ++entry) {
    const std::string name = entry->path().filename();
    if (entry->is_directory() && entry.depth() == 0 &&
        (name.starts_with(".") || name.starts_with("build") || name == "tests" || name == "bench")) {
      entry.disable_recursion_pending();
      continue;
    }
    const std::string extension = entry->path().extension();
    if (!entry->is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
    const std::string text = TempDir::ReadFile(entry->path());
    for (auto it = std::sregex_iterator(text.begin(), text.end(), named); it != std::sregex_iterator(); ++it)
      variables.insert((*it)[1]);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), list); it != std::sregex_iterator(); ++it) {
      const std::string names = (*it)[1];
      for (auto n = std::sregex_iterator(names.begin(), names.end(), literal); n != std::sregex_iterator(); ++n)
        variables.insert((*n)[1]);
    }
    for (auto it = std::sregex_iterator(text.begin(), text.end(), location); it != std::sregex_iterator(); ++it)
      if (const auto folder = folderOfLocation.find((*it)[1]); folder != folderOfLocation.end())
        variables.insert(folder->second);
  }
  return variables;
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

  /** Installs the build into the prefix `under` in the test's folder and answers the prefix's path. */
  std::string Install(const std::string& under = "prefix") {
    const std::string prefix = m_dir / under;
    const CommandResult install =
        RunProcess(GEMINOR_CMAKE_COMMAND, {"--install", GEMINOR_BUILD_DIR, "--prefix", prefix}, m_dir);
    EXPECT_EQ(install.exitStatus, 0) << install.output << install.errorText;
    return prefix;
  }

  TempDir m_dir;
};

TEST_F(InstallTest, InstalledProgramRunsUnattendedWithItsFilesFound) {
  const std::string prefix = Install();
  ASSERT_FALSE(HasFailure());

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

// The desktop entry passes desktop-file-validate and has keywords to be found by, in English and Chinese; the
// desktop's MIME database, made from the prefix, knows a project as a text file (so editors are offered for it)
// with a Chinese comment; the entry opens that type.
TEST_F(InstallTest, TheDesktopEntryIsValidAndAProjectIsATextFile) {
  const std::string prefix = Install();
  ASSERT_FALSE(HasFailure());
  const std::string entryPath = prefix + "/share/applications/geminor.desktop";
  const CommandResult validate = RunProcess("desktop-file-validate", {entryPath}, m_dir);
  EXPECT_EQ(validate.exitStatus, 0) << "desktop-file-validate (scripts/install-deps installs it): "
                                    << validate.errorText;
  EXPECT_EQ(validate.output + validate.errorText, "");
  const std::string entry = TempDir::ReadFile(entryPath);
  for (const char* key : {"Keywords", "Keywords[zh_CN]"})
    EXPECT_TRUE(DesktopEntryValue(entry, key).ends_with(";")) << key << " in\n" << entry;

  // The desktop is told to look in the prefix, as it would be in a session that uses it.
  QProcessEnvironment desktop = QProcessEnvironment::systemEnvironment();
  desktop.insert("XDG_DATA_DIRS", QString::fromStdString(prefix + "/share"));
  const CommandResult mime = RunCommand("update-mime-database", {prefix + "/share/mime"}, m_dir.Path(), desktop);
  ASSERT_EQ(mime.exitStatus, 0) << "update-mime-database (scripts/install-deps installs it): " << mime.errorText;
  EXPECT_EQ(mime.errorText, "");
  const std::string type = "application/x-geminor-project";
  EXPECT_EQ(DesktopEntryValue(entry, "MimeType"), type + ";");
  EXPECT_NE(TempDir::ReadFile(prefix + "/share/mime/subclasses").find(type + " text/plain\n"), std::string::npos);
  EXPECT_NE(TempDir::ReadFile(prefix + "/share/mime/globs2").find(":" + type + ":*.gmr"), std::string::npos);
  const std::string described = TempDir::ReadFile(prefix + "/share/mime/" + type + ".xml");
  EXPECT_NE(described.find("<comment xml:lang=\"zh_CN\">"), std::string::npos) << described;
}

// The icon the entry names, and the one the project's MIME type names, are in the icon theme as a scalable SVG and as
// pictures of the theme's common sizes, each in the folder of its size and of its kind (apps, mimetypes).
TEST_F(InstallTest, TheIconsAreInstalledScalableAndInTheThemesSizes) {
  const std::string prefix = Install();
  ASSERT_FALSE(HasFailure());
  const CommandResult mime = RunCommand("update-mime-database", {prefix + "/share/mime"}, m_dir.Path());
  ASSERT_EQ(mime.exitStatus, 0) << mime.errorText;
  const struct {
    std::string name;
    const char* kind;
  } icons[] = {
      {DesktopEntryValue(TempDir::ReadFile(prefix + "/share/applications/geminor.desktop"), "Icon"), "apps"},
      {LineAfter(TempDir::ReadFile(prefix + "/share/mime/icons"), "application/x-geminor-project:"), "mimetypes"},
  };
  EXPECT_EQ(icons[0].name, "geminor");
  EXPECT_EQ(icons[1].name, "application-x-geminor-project");
  const std::string theme = prefix + "/share/icons/hicolor/";
  for (const auto& [icon, kind] : icons) {
    SCOPED_TRACE(icon);
    ASSERT_FALSE(icon.empty());
    QFile svg(QString::fromStdString(theme + "scalable/" + kind + "/" + icon + ".svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly)) << "no scalable icon";
    QXmlStreamReader drawing(&svg);
    ASSERT_TRUE(drawing.readNextStartElement()) << drawing.errorString().toStdString();
    EXPECT_EQ(drawing.name().toString(), "svg");
    EXPECT_EQ(drawing.namespaceUri().toString(), "http://www.w3.org/2000/svg");
    EXPECT_FALSE(drawing.attributes().value("viewBox").isEmpty());
    while (!drawing.atEnd()) drawing.readNext();
    EXPECT_FALSE(drawing.hasError()) << drawing.errorString().toStdString();

    std::set<int> sizes;
    QDirIterator pictures(QString::fromStdString(theme), {QString::fromStdString(icon + ".png")}, QDir::Files,
                          QDirIterator::Subdirectories);
    while (pictures.hasNext()) {
      const std::string path = pictures.next().toStdString();
      const QSize size = QImageReader(QString::fromStdString(path)).size();
      EXPECT_EQ(size.width(), size.height()) << path;
      EXPECT_EQ(path, theme + std::to_string(size.width()) + "x" + std::to_string(size.height()) + "/" + kind + "/" +
                          icon + ".png");
      sizes.insert(size.width());
    }
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) EXPECT_TRUE(sizes.contains(size)) << size;
  }
}

/**
 * The commands the README's "Installing" section gives to run after an install, each split into its words with
 * `<prefix>` replaced by `prefix`.
 */
std::vector<std::vector<std::string>> ReadmeStepsAfterInstall(const std::string& prefix) {
  const std::string readme = TempDir::ReadFile(std::string(GEMINOR_SOURCE_DIR) + "/README.md");
  const size_t start = readme.find("\n## Installing\n");
  const std::string section = readme.substr(start, readme.find("\n## ", start + 1) - start);
  const std::regex command("`((?:update-mime-database|update-desktop-database|gtk-update-icon-cache) [^`]*)`");
  std::vector<std::vector<std::string>> steps;
  for (auto it = std::sregex_iterator(section.begin(), section.end(), command); it != std::sregex_iterator(); ++it) {
    std::istringstream words((*it)[1].str());
    std::vector<std::string> step;
    for (std::string word; words >> word;) {
      if (const size_t at = word.find("<prefix>"); at != std::string::npos) word.replace(at, 8, prefix);
      step.push_back(word);
    }
    steps.push_back(step);
  }
  return steps;
}

// After an install into a prefix in the user's home (~/.local) or one for every user (/usr/local), the steps the
// README gives run as written, and then the desktop knows what the README says: a .gmr file is a Geminor project,
// which the program's entry opens and which a file manager shows with its own icon (GIO names it first), found in
// the prefix's icon theme.
TEST_F(InstallTest, TheReadmesStepsAfterAnInstallLetTheDesktopShowAProjectWithItsIcon) {
  for (const bool inHome : {true, false}) {
    SCOPED_TRACE(inHome ? "~/.local" : "/usr/local");
    const std::string prefix = Install(inHome ? "home/.local" : "usr/local");
    QProcessEnvironment desktop = QProcessEnvironment::systemEnvironment();
    desktop.remove("XDG_DATA_HOME");
    desktop.insert("HOME", QString::fromStdString(m_dir / "home"));
    desktop.insert("XDG_DATA_DIRS", QString::fromStdString((inHome ? "" : prefix + "/share:") + "/usr/share"));
    const std::vector<std::vector<std::string>> steps = ReadmeStepsAfterInstall(prefix);
    ASSERT_EQ(steps.size(), 3u) << "the README names the three desktop steps";
    for (const std::vector<std::string>& step : steps) {
      const CommandResult run =
          RunCommand(step.front(), std::vector<std::string>(step.begin() + 1, step.end()), m_dir.Path(), desktop);
      EXPECT_EQ(run.exitStatus, 0) << step.front() << " (scripts/install-deps installs it): " << run.output
                                   << run.errorText;
    }
    const std::string type = "application/x-geminor-project";
    EXPECT_NE(TempDir::ReadFile(prefix + "/share/applications/mimeinfo.cache").find(type + "=geminor.desktop;"),
              std::string::npos);

    const CommandResult info = RunCommand(
        "gio", {"info", "-a", "standard::content-type,standard::icon", m_dir / "scan.gmr"}, m_dir.Path(), desktop);
    ASSERT_EQ(info.exitStatus, 0) << info.errorText;
    EXPECT_NE(info.output.find("standard::content-type: " + type + "\n"), std::string::npos) << info.output;
    const std::string icon = "application-x-geminor-project";
    EXPECT_NE(info.output.find("standard::icon: " + icon + ", "), std::string::npos) << info.output;
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix + "/share/icons/hicolor/48x48/mimetypes/" + icon + ".png"));
  }
}

// The manual page's ENVIRONMENT section names every environment variable the program reads.
TEST_F(InstallTest, TheManualPageNamesEveryVariableTheProgramReads) {
  const std::string prefix = Install();
  ASSERT_FALSE(HasFailure());
  const CommandResult page = RunProcess("gzip", {"-dc", prefix + "/share/man/man1/geminor.1.gz"}, m_dir);
  ASSERT_EQ(page.exitStatus, 0) << page.errorText;
  const size_t start = page.output.find("\n.SH ENVIRONMENT\n");
  ASSERT_NE(start, std::string::npos) << page.output;
  const std::string environment = page.output.substr(start, page.output.find("\n.SH ", start + 1) - start);
  const std::set<std::string> variables = VariablesTheProgramReads();
  for (const char* known : {"GEMINOR_HOME", "GEMINOR_CONFIG_DIR", "TMPDIR", "TERMINAL", "XDG_CONFIG_HOME"})
    ASSERT_TRUE(variables.contains(known)) << known << " is not found in the sources: the search misses it";
  for (const std::string& variable : variables)
    EXPECT_TRUE(std::regex_search(environment, std::regex("(^|[^A-Z0-9_])" + variable + "($|[^A-Z0-9_])")))
        << variable << " is read by the program but not in the manual page's ENVIRONMENT:\n"
        << environment;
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
