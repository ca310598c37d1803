// The Debian package CPack makes of the build: lintian finds nothing to say of it, even pedantically; its program is
// stripped and the program in the build folder keeps its symbols; its copyright file names every library linked into
// it; it depends on the packages of what the program links and loads, and on nothing else.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <QLibraryInfo>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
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

/** The lines of lintian's report that name a tag of any kind: error, warning, information, pedantic, experimental. */
std::vector<std::string> Complaints(const std::string& report) {
  std::vector<std::string> complaints;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);)
    for (const char* kind : {"E: ", "W: ", "I: ", "P: ", "X: "})
      if (line.starts_with(kind)) complaints.push_back(line);
  return complaints;
}

/** The lines of a text. */
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

/** One paragraph of a machine-readable copyright file: each field's value, its continuation lines included. */
using Paragraph = std::map<std::string, std::string>;

/** The paragraphs of a machine-readable (DEP-5) copyright file. */
std::vector<Paragraph> CopyrightParagraphs(const std::string& text) {
  std::vector<Paragraph> paragraphs(1);
  std::string field;
  for (const std::string& line : Lines(text)) {
    if (line.find_first_not_of(" \t") == std::string::npos) {
      if (!paragraphs.back().empty()) paragraphs.emplace_back();
    } else if (line.front() == ' ' || line.front() == '\t') {
      paragraphs.back()[field] += "\n" + line.substr(1);
    } else if (const size_t colon = line.find(':'); colon != std::string::npos) {
      field = line.substr(0, colon);
      const size_t value = line.find_first_not_of(' ', colon + 1);
      paragraphs.back()[field] = value == std::string::npos ? std::string() : line.substr(value);
    }
  }
  if (paragraphs.back().empty()) paragraphs.pop_back();
  return paragraphs;
}

/** The text of a paragraph's field; empty when it has none. */
std::string Field(const Paragraph& paragraph, const std::string& name) {
  const auto found = paragraph.find(name);
  return found == paragraph.end() ? std::string() : found->second;
}

/** The short names of licence expression `expression` ("A and B or C"). */
std::vector<std::string> LicenseNames(const std::string& expression) {
  std::vector<std::string> names;
  std::istringstream words(expression.substr(0, expression.find('\n')));
  for (std::string word; words >> word;)
    if (word != "and" && word != "or") names.push_back(word);
  return names;
}

/** True when `text` holds `word` with no letter, digit or `+._-` right before or after it. */
bool NamesWord(const std::string& text, const std::string& word) {
  const auto isNamePart = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("+._-", c); };
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
    if ((at == 0 || !isNamePart(text[at - 1])) &&
        (at + word.size() == text.size() || !isNamePart(text[at + word.size()])))
      return true;
  return false;
}

/**
 * The archives (.a) outside the build folder that the build links into `output` (a path in the build folder such as
 * bin/geminor), as its link line in build.ninja names them.
 */
std::set<std::string> ThirdPartyArchivesLinkedInto(const std::string& output) {
  const std::string build = GEMINOR_BUILD_DIR;
  const std::vector<std::string> lines = Lines(TempDir::ReadFile(build + "/build.ninja"));
  const auto statement = std::find_if(
      lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with("build " + output + ":"); });
  EXPECT_NE(statement, lines.end()) << "no link statement of " << output << " in " << build << "/build.ninja";
  std::set<std::string> archives;
  if (statement == lines.end()) return archives;
  for (auto line = statement + 1; line != lines.end() && line->starts_with("  "); ++line) {
    if (!line->starts_with("  LINK_LIBRARIES = ")) continue;
    std::istringstream words(*line);
    for (std::string word; words >> word;)
      if (word.ends_with(".a") && word.starts_with("/") && !word.starts_with(build + "/")) archives.insert(word);
  }
  return archives;
}

/** The other name of a path under a merged /usr: /usr/lib/x for /lib/x and the reverse. */
std::string OtherName(const std::string& path) { return path.starts_with("/usr/") ? path.substr(4) : "/usr" + path; }

/**
 * The Debian packages that hold each of `paths`, as dpkg knows them: the file may be known under its other name
 * under a merged /usr (libc6 has /lib/x86_64-linux-gnu/libc.so.6, the loader finds /usr/lib/...). A file no package
 * holds has no entry.
 */
std::map<std::string, std::set<std::string>> PackagesHolding(const std::set<std::string>& paths) {
  std::vector<std::string> args = {"--search"};
  for (const std::string& path : paths) {
    args.push_back(std::filesystem::path(path).lexically_normal());
    args.push_back(OtherName(args.back()));
  }
  const CommandResult search = RunCommand("dpkg-query", args, "/");
  std::map<std::string, std::set<std::string>> holders;
  for (const std::string& line : Lines(search.output)) {
    const size_t separator = line.rfind(": ");
    if (line.starts_with("diversion ") || separator == std::string::npos) continue;
    std::set<std::string> packages;
    std::istringstream owners(line.substr(0, separator));
    for (std::string owner; std::getline(owners, owner, ',');) {
      owner.erase(0, owner.find_first_not_of(' '));
      packages.insert(owner.substr(0, owner.find(':')));
    }
    const std::string known = line.substr(separator + 2);
    for (const std::string& path : paths) {
      const std::string normal = std::filesystem::path(path).lexically_normal();
      if (known == normal || known == OtherName(normal)) holders[path].insert(packages.begin(), packages.end());
    }
  }
  return holders;
}

/** The shared libraries that the ELF file at `path` names as needed, each with the file the loader finds for it. */
std::map<std::string, std::string> NeededLibraries(const std::string& path) {
  const CommandResult dynamic = RunCommand("readelf", {"--dynamic", path}, "/");
  EXPECT_EQ(dynamic.exitStatus, 0) << dynamic.errorText;
  const CommandResult found = RunCommand("ldd", {path}, "/");
  EXPECT_EQ(found.exitStatus, 0) << found.errorText;
  std::map<std::string, std::string> loaded;
  const std::regex resolved(R"(^\s*(\S+) => (\S+) )"), loader(R"(^\s*(/\S+) \()");
  std::smatch match;
  for (const std::string& line : Lines(found.output)) {
    if (std::regex_search(line, match, resolved))
      loaded[match[1]] = match[2];
    else if (std::regex_search(line, match, loader))
      loaded[std::filesystem::path(match[1].str()).filename()] = match[1];
  }
  std::map<std::string, std::string> needed;
  const std::regex entry(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
  for (const std::string& line : Lines(dynamic.output))
    if (std::regex_search(line, match, entry)) {
      EXPECT_TRUE(loaded.contains(match[1])) << path << " needs " << match[1] << ", which the loader does not find";
      needed[match[1]] = loaded[match[1]];
    }
  return needed;
}

/** The file the loader takes for the library `soname`, loaded here as the program loads it at run time. */
std::string LoadedFileOf(const char* soname) {
  void* library = ::dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
  EXPECT_NE(library, nullptr) << soname << ": " << ::dlerror();
  if (library == nullptr) return std::string();
  link_map* map = nullptr;
  ::dlinfo(library, RTLD_DI_LINKMAP, &map);
  const std::string file = map != nullptr ? map->l_name : "";
  ::dlclose(library);
  return file;
}

/** The names of the packages a Debian package's relation field ("a (>= 1), b | c") lists, alternatives included. */
std::set<std::string> RelationNames(const std::string& field) {
  std::set<std::string> names;
  const std::regex name(R"((?:^|[,|])\s*([a-z0-9][a-z0-9+.-]+))");
  for (auto it = std::sregex_iterator(field.begin(), field.end(), name); it != std::sregex_iterator(); ++it)
    names.insert((*it)[1]);
  return names;
}

class PackageTest : public ::testing::Test {
 protected:
  /** Makes the Debian package of the build and unpacks it into the test's folder. */
  void SetUp() override {
#ifdef GEMINOR_SANITIZED
    GTEST_SKIP() << "a build instrumented by a sanitizer links the sanitizer's runtime, which no package depends on";
#endif
    const CommandResult pack = RunCommand(
        GEMINOR_CPACK_COMMAND,
        {"-G", "DEB", "-B", m_dir / "out", "--config", std::string(GEMINOR_BUILD_DIR) + "/CPackConfig.cmake"},
        m_dir.Path());
    ASSERT_EQ(pack.exitStatus, 0) << pack.output << pack.errorText;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "out"))
      if (entry.path().extension() == ".deb") m_package = entry.path();
    ASSERT_FALSE(m_package.empty()) << pack.output;
    const CommandResult unpack = RunCommand("dpkg-deb", {"-x", m_package, m_dir / "root"}, m_dir.Path());
    ASSERT_EQ(unpack.exitStatus, 0) << unpack.errorText;
  }

  /** The path of a file of the unpacked package, `file` relative to its root ("usr/bin/geminor"). */
  std::string Unpacked(const std::string& file) const { return m_dir / ("root/" + file); }

  /** The value of a field of the package's control file. */
  std::string ControlField(const std::string& name) const {
    const CommandResult field = RunCommand("dpkg-deb", {"--field", m_package, name}, m_dir.Path());
    EXPECT_EQ(field.exitStatus, 0) << field.errorText;
    return field.output;
  }

  TempDir m_dir;
  std::string m_package;
};

// The information tags and the pedantic ones count too: a Debian packager runs lintian so. The program and its module
// bind every symbol at start (no hardening-no-bindnow), and the package's program carries no compiler's note.
TEST_F(PackageTest, LintianFindsNothingEvenPedanticallyAndOnlyThePackagedProgramIsStripped) {
  const CommandResult lint = RunCommand("lintian", {"--pedantic", "--display-info", m_package}, m_dir.Path());
  ASSERT_GE(lint.exitStatus, 0) << "lintian did not run (scripts/install-deps installs it): " << lint.errorText;
  EXPECT_EQ(Complaints(lint.output), std::vector<std::string>{}) << lint.output;
  EXPECT_EQ(lint.exitStatus, 0) << lint.output << lint.errorText;

  for (const char* file :
       {"usr/share/man/man1/geminor.1.gz", "usr/share/doc/geminor/copyright", "usr/share/doc/geminor/changelog.gz"})
    EXPECT_TRUE(std::filesystem::is_regular_file(Unpacked(file))) << file;
  EXPECT_FALSE(HasSymbolTable(Unpacked("usr/bin/geminor")));
  EXPECT_TRUE(HasSymbolTable(std::string(GEMINOR_BUILD_DIR) + "/bin/geminor"));
}

// Debian's policy asks the copyright file to cover every library linked into a binary: each archive of another
// project that the link lines name has a paragraph of its own, for the packaged file it is linked into, with its
// copyright and the text of each of its licences; and an archive it names is one that is linked.
TEST_F(PackageTest, TheCopyrightFileNamesEveryLibraryLinkedInWithItsLicence) {
  const std::string copyright = TempDir::ReadFile(Unpacked("usr/share/doc/geminor/copyright"));
  ASSERT_FALSE(copyright.empty());
  const std::vector<Paragraph> paragraphs = CopyrightParagraphs(copyright);
  ASSERT_TRUE(Field(paragraphs.front(), "Format")
                  .starts_with("https://www.debian.org/doc/packaging-manuals/copyright-format/1.0"))
      << copyright;

  const std::map<std::string, std::string> installedAs = {
      {"bin/geminor", "usr/bin/geminor"},
      {"bin/libgeminor_xmlparser.so", "usr/" GEMINOR_MODULE_DIR "/libgeminor_xmlparser.so"}};
  std::set<std::string> linkedNames;
  for (const auto& [output, installed] : installedAs) {
    ASSERT_TRUE(std::filesystem::is_regular_file(Unpacked(installed))) << installed;
    for (const std::string& archive : ThirdPartyArchivesLinkedInto(output)) {
      const std::string name = std::filesystem::path(archive).filename();
      linkedNames.insert(name);
      const auto paragraph = std::find_if(paragraphs.begin(), paragraphs.end(), [&](const Paragraph& p) {
        return !Field(p, "Files").empty() && NamesWord(Field(p, "Comment") + "\n" + Field(p, "Files"), name);
      });
      ASSERT_NE(paragraph, paragraphs.end())
          << "no paragraph of the copyright file names " << name << ", which is linked into " << installed << ":\n"
          << copyright;
      EXPECT_TRUE(NamesWord(Field(*paragraph, "Files"), installed)) << name << " is linked into " << installed;
      EXPECT_FALSE(Field(*paragraph, "Copyright").empty()) << name;
      std::map<std::string, std::set<std::string>> holders = PackagesHolding({archive});
      for (const std::string& package : holders[archive])
        EXPECT_TRUE(NamesWord(Field(*paragraph, "Comment"), package)) << name << " comes from " << package;
      const std::string license = Field(*paragraph, "License");
      ASSERT_FALSE(LicenseNames(license).empty()) << name;
      for (const std::string& licenseName : LicenseNames(license)) {
        const bool textHere = LicenseNames(license).size() == 1 && license.find('\n') != std::string::npos;
        const bool textApart = std::any_of(paragraphs.begin(), paragraphs.end(), [&](const Paragraph& p) {
          const std::string text = Field(p, "License");
          return Field(p, "Files").empty() && text.starts_with(licenseName + "\n") &&
                 text.size() > licenseName.size() + 1;
        });
        EXPECT_TRUE(textHere || textApart) << "no text of the licence " << licenseName << " of " << name;
      }
    }
  }
  EXPECT_FALSE(linkedNames.empty()) << "the build links no archive of another project: is Crypto++ linked shared?";

  const std::regex archiveName(R"(lib[A-Za-z0-9_+.-]*\.a\b)");
  for (const Paragraph& paragraph : paragraphs) {
    const std::string text = Field(paragraph, "Comment");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), archiveName); it != std::sregex_iterator(); ++it)
      EXPECT_TRUE(linkedNames.contains(it->str()))
          << "the copyright file names " << it->str() << ", which is not linked";
  }
}

// What the program loads at run time besides the libraries it links: the platforms it draws on (X11 for its window,
// offscreen for an unattended run), the JPEG image format (a chart saved as JPEG; PNG and BMP are built into Qt),
// the printing through CUPS, and GIO (the trash, the desktop's opener).
TEST_F(PackageTest, ItDependsOnThePackagesOfWhatTheProgramLinksAndLoadsAndNothingElse) {
  const std::string plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString();
  std::map<std::string, std::string> used;  // file, and what uses it
  for (const char* plugin : {"platforms/libqxcb.so", "platforms/libqoffscreen.so", "imageformats/libqjpeg.so",
                             "printsupport/libcupsprintersupport.so"})
    used[plugins + "/" + plugin] = "the program";
  used[LoadedFileOf("libgio-2.0.so.0")] = "the program";
  for (const char* installed : {"usr/bin/geminor", "usr/" GEMINOR_MODULE_DIR "/libgeminor_xmlparser.so"})
    for (const auto& [soname, file] : NeededLibraries(Unpacked(installed))) used[file] = installed;

  const std::set<std::string> depends = RelationNames(ControlField("Depends"));
  std::set<std::string> files;
  for (const auto& [file, user] : used) files.insert(file);
  const std::map<std::string, std::set<std::string>> holders = PackagesHolding(files);
  std::set<std::string> providers;
  for (const auto& [file, user] : used) {
    const auto held = holders.find(file);
    ASSERT_NE(held, holders.end()) << "no package holds " << file;
    EXPECT_TRUE(std::any_of(held->second.begin(), held->second.end(),
                            [&](const std::string& p) { return depends.contains(p); }))
        << file << " (used by " << user << ") comes from " << *held->second.begin() << ", which is not a dependency";
    providers.insert(held->second.begin(), held->second.end());
  }
  for (const std::string& dependency : depends)
    EXPECT_TRUE(providers.contains(dependency))
        << "the package depends on " << dependency << ", which holds nothing the program links or loads";
}

}  // namespace
