// Finding and loading the XML parser module: a missing or foreign module is a message the import shows, never a
// crash, and an installed program finds the module in its library folder.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <string>
#include <vector>

#include "reports/XmlParser.h"
#include "reports/XmlParserModule.h"
#include "tests/support/TempDir.h"

namespace {

/** The path of a shared library this process has loaded, that is no XML parser module. */
std::string ForeignLibraryPath() {
  void* handle = ::dlopen("libz.so.1", RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return {};
  link_map* map = nullptr;
  const bool found = ::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr;
  const std::string path = found ? map->l_name : "";
  ::dlclose(handle);
  return path;
}

/** The module the build puts beside the programs, as the import loads it. */
std::string BuiltModulePath() { return CXmlParserModule::SearchPaths().front(); }

TEST(XmlParserModuleTest, AMissingOrForeignModuleIsAMessageThatNamesTheFile) {
  TempDir dir;
  const std::string beside = dir / "bin/libgeminor_xmlparser.so";
  const std::string installed = dir / "lib/geminor/libgeminor_xmlparser.so";
  const std::string foreign = ForeignLibraryPath();
  ASSERT_FALSE(foreign.empty());
  struct Case {
    const char* name;
    std::string besideContent;  // empty: no file
    std::string installedSource;
    std::vector<std::string> expectedParts;
  };
  std::error_code ec;
  const std::vector<Case> cases = {
      {"no module anywhere",
       "",
       "",
       {"找不到 XML 解析模块 libgeminor_xmlparser.so", beside, installed, "请重新安装本程序"}},
      {"a file that is no library", "not a library", "", {"无法载入 XML 解析模块 " + beside, "请重新安装本程序"}},
      {"a library of another program", "", foreign, {"文件 " + installed + " 不是本程序的 XML 解析模块"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir / "bin", ec);
    std::filesystem::remove_all(dir / "lib", ec);
    if (!c.besideContent.empty()) dir.WriteFile("bin/libgeminor_xmlparser.so", c.besideContent);
    if (!c.installedSource.empty()) {
      std::filesystem::create_directories(dir / "lib/geminor");
      std::filesystem::copy_file(c.installedSource, installed);
    }
    std::string error;
    EXPECT_EQ(CXmlParserModule::Load({beside, installed}, error), nullptr);
    for (const std::string& part : c.expectedParts) EXPECT_NE(error.find(part), std::string::npos) << error;
  }
}

TEST(XmlParserModuleTest, TheModuleInTheLibraryFolderLoadsWhenNoneIsBesideTheProgram) {
  TempDir dir;
  const std::string installed = dir / "lib/geminor/libgeminor_xmlparser.so";
  std::filesystem::create_directories(dir / "lib/geminor");
  std::filesystem::copy_file(BuiltModulePath(), installed);
  std::string error = "left from before";
  IXmlParser* parser = CXmlParserModule::Load({dir / "bin/libgeminor_xmlparser.so", installed}, error);
  ASSERT_NE(parser, nullptr) << error;
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_TRUE(parser->Start());
}

// A build finds the module beside its programs; the installed program one folder up, in its library folder.
TEST(XmlParserModuleTest, TheProgramLooksBesideItselfThenInItsLibraryFolder) {
  const std::vector<std::string> paths = CXmlParserModule::SearchPaths();
  ASSERT_EQ(paths.size(), 2u);
  const std::filesystem::path bin = std::filesystem::path(paths[0]).parent_path();
  EXPECT_EQ(std::filesystem::path(paths[0]).filename(), kXmlParserModuleName);
  EXPECT_EQ(paths[1], (bin / GEMINOR_MODULE_DIR_FROM_BIN / kXmlParserModuleName).lexically_normal().string());
  std::string error;
  EXPECT_NE(CXmlParserModule::Parser(error), nullptr) << error;
}

}  // namespace
