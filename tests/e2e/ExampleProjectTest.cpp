// The example project the README's run example scans: it runs as a fresh clone has it, and it is a project file as
// the program itself writes one.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ProjectSettings.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace {

const std::string kExamples = std::string(GEMINOR_SOURCE_DIR) + "/examples";

/** The fields of one line of a CSV report: each quoted, a doubled quote standing for one. */
std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      field += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.push_back(field);
      field.clear();
    } else if (c != '\r') {
      field += c;
    }
  }
  fields.push_back(field);
  return fields;
}

// The README's example, run where run.sh runs it: in the top folder of the repository, which here holds a copy of
// examples/ as a clone has it.
TEST(ExampleProjectTest, TheReadmeRunReportsTheExampleDuplicates) {
  TempDir dir;
  std::filesystem::copy(kExamples, dir / "examples", std::filesystem::copy_options::recursive);
  CProgramRun run(dir.Path());
  const ProgramResult result = run.Run({"-project:examples/scan.gmr", "-csv:out.csv", "-exit"});
  ASSERT_EQ(result.exitStatus, 0) << result.errorText;
  EXPECT_EQ(result.errorText, "");

  std::istringstream report(TempDir::ReadFile(dir / "out.csv"));
  std::string line;
  ASSERT_TRUE(std::getline(report, line));
  const std::string byteOrderMark = "\xEF\xBB\xBF";  // the report begins with one, for spreadsheet programs
  if (line.starts_with(byteOrderMark)) line.erase(0, byteOrderMark.size());
  const std::vector<std::string> header = CsvFields(line);
  std::map<std::string, size_t> column;
  for (size_t i = 0; i < header.size(); ++i) column[header[i]] = i;
  for (const char* name : {"文件名", "文件夹", "文件 Hash"}) ASSERT_EQ(column.count(name), 1u) << line;

  // The files of each group, the groups told apart by their content hash.
  std::map<std::string, std::set<std::string>> groups;
  while (std::getline(report, line)) {
    if (line.empty() || line == "\r") continue;
    const std::vector<std::string> fields = CsvFields(line);
    ASSERT_EQ(fields.size(), header.size()) << line;
    groups[fields[column["文件 Hash"]]].insert(fields[column["文件夹"]] + "/" + fields[column["文件名"]]);
  }
  std::set<std::set<std::string>> found;
  for (const auto& [hash, files] : groups) found.insert(files);
  // Copies under other names count (contents are matched, names are not); two files of one name and size but other
  // contents do not.
  const std::set<std::set<std::string>> expected = {
      {"examples/files/文档/会议记录.txt", "examples/files/备份/会议记录.txt", "examples/files/备份/会议记录 副本.txt"},
      {"examples/files/文档/预算.csv", "examples/files/下载/预算.csv"}};
  EXPECT_EQ(found, expected);
}

TEST(ExampleProjectTest, TheExampleProjectIsWrittenAsTheProgramWritesProjects) {
  TempDir dir;
  CProjectSettings project;
  project.Read(kExamples + "/scan.gmr");
  project.Write(dir / "again.gmr");
  EXPECT_EQ(TempDir::ReadFile(dir / "again.gmr"), TempDir::ReadFile(kExamples + "/scan.gmr"));
}

}  // namespace
