// Shared pieces of the report tests.
#include "tests/support/ReportTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "engine/DupFileInfo.h"
#include "engine/DupGroup.h"
#include "platform/FileUtil.h"
#include "settings/SizeDisplaySettings.h"

namespace {

// A function-level static created on first use, so the owner look-up installed below and
// AddModelGroup share one table without depending on the order in which static objects are built.
std::map<std::string, std::string>& Owners() {
  static std::map<std::string, std::string> owners;
  return owners;
}

}  // namespace

void ResetReportEnvironment() {
  // A POSIX time zone 8 hours ahead of UTC with no daylight rule. tzset makes the C time functions
  // read it at once, so local times in reports do not depend on the machine.
  setenv("TZ", "CST-8", 1);
  tzset();
  SetClusterSize(4096);
  CSizeDisplaySettings::GetInstance().SetFileSizeDisplayType(ESizeDisplay::Automatic);
  Owners().clear();
  // The look-up reads the table on each call, so owners registered later by AddModelGroup are
  // found. A path missing from the table has no owner.
  CDupFileInfo::SetOwnerLookup([](const std::string& path) -> std::optional<std::string> {
    const auto it = Owners().find(path);
    if (it == Owners().end()) return std::nullopt;
    return it->second;
  });
  CDupList::GetInstance().Reset();
  CProjectSettings::GetInstance().ScanPaths.RemoveAll();
  CProjectSettings::GetInstance().ExcludedPaths.RemoveAll();
}

void AddModelGroup(CDupList& list, const std::vector<ModelFile>& files) {
  auto group = std::make_unique<CDupGroup>();
  for (const ModelFile& file : files) {
    CDupFileInfo record(file.name, file.folder, file.size, file.time);
    if (!file.hash.empty()) record.SetContentHash(file.hash);
    // Owners are keyed by full path, so files of the same name in different folders keep separate
    // owners. An empty owner registers nothing.
    if (!file.owner.empty()) Owners()[record.GetFullPath()] = file.owner;
    group->AddFile(std::move(record));
  }
  list.AppendGroup(std::move(group));
}

void BuildGoldenModel(CDupList& list, CProjectSettings& project) {
  project.ScanPaths.Add("/data", 1);
  project.ScanPaths.Add("/mnt/off", 0);
  project.ScanPaths.Add("/srv/图片 & 音乐", 1);
  project.ExcludedPaths.Add("/data/tmp", 1);
  project.ExcludedPaths.Add("/data/cache", 0);
  // One group of two files with equal size and hash, and one group of three empty files without
  // hashes, one of which has no owner.
  AddModelGroup(list, {{"report.qqz", "/data/docs", 1536, 1124700000, "0A1B2C3D", "alice"},
                       {"报告 副本.qqz", "/data/备份", 1536, 1124786400, "0A1B2C3D", "bob"}});
  AddModelGroup(list, {{"empty", "/data", 0, 1000000000, "", "alice"},
                       {"empty copy", "/data/old", 0, 1000003600, "", ""},
                       {"空.zzq", "/srv/图片 & 音乐", 0, 1200000000, "", "carol"}});
}

std::optional<std::string> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool AllLinesEndInCrLf(const std::string& text) {
  for (size_t pos = text.find('\n'); pos != std::string::npos; pos = text.find('\n', pos + 1)) {
    // An LF at the very start has no CR before it and fails. A text with no LF at all passes.
    if (pos == 0 || text[pos - 1] != '\r') return false;
  }
  return true;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  // Sorted because readdir gives no fixed order. A folder that cannot be opened gives an empty
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::vector<std::vector<std::string>>> ReadCsv(const std::string& input) {
  std::string_view text = input;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  // The input a,"b""c" CR LF d gives two records, [a, b"c] and [d]. A final record without CR LF
  // is kept by the check after the loop, and empty input gives no records.
  size_t pos = 0;
  while (pos < text.size()) {
    std::string field;
    if (text[pos] == '"') {
      ++pos;
      for (;;) {
        if (pos >= text.size()) return std::nullopt;
        if (text[pos] == '"') {
          // A doubled quote inside quotes stands for one quote; a single quote closes the field.
          if (pos + 1 < text.size() && text[pos + 1] == '"') {
            field += '"';
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        field += text[pos++];
      }
    } else {
      while (pos < text.size() && text[pos] != ',' && text[pos] != '\r' && text[pos] != '\n') {
        if (text[pos] == '"') return std::nullopt;
        field += text[pos++];
      }
    }
    record.push_back(field);
    if (pos < text.size() && text[pos] == ',') {
      ++pos;
      continue;
    }
    // After a field only a comma or CR LF may follow. A bare LF, a lone CR or text after a closing
    // quote gives nullopt.
    if (text.substr(pos, 2) == "\r\n") {
      pos += 2;
    } else if (pos < text.size()) {
      return std::nullopt;
    }
    records.push_back(std::move(record));
    record.clear();
  }
  if (!record.empty()) records.push_back(std::move(record));
  return records;
}

std::vector<std::vector<std::string>> HtmlFileRows(const std::string& html) {
  std::vector<std::vector<std::string>> rows;
  // Rows are searched for only after the end of the table's heading row. Each file row starts at a
  // line break followed by <tr><td.
  const size_t table = html.find("</th></tr>");
  if (table == std::string::npos) return rows;
  for (size_t pos = html.find("\r\n<tr><td", table); pos != std::string::npos; pos = html.find("\r\n<tr><td", pos + 1)) {
    const size_t end = html.find("</tr>", pos);
    // Sixteen is the length of "<tr><td colspan=", so a group heading row is skipped.
    if (html.compare(pos + 2, 16, "<tr><td colspan=") == 0) continue;
    std::vector<std::string> cells;
    for (size_t cell = html.find("<td", pos); cell < end; cell = html.find("<td", cell + 1)) {
      const size_t open = html.find('>', cell) + 1;
      std::string text = html.substr(open, html.find("</td>", open) - open);
      // The search continues from the same index, since erasing pulls the following text into it.
      for (size_t hint = text.find("<wbr>"); hint != std::string::npos; hint = text.find("<wbr>", hint)) text.erase(hint, 5);
      cells.push_back(std::move(text));
    }
    rows.push_back(std::move(cells));
  }
  return rows;
}

SummaryFigures SampleSummaryFigures() {
  SummaryFigures figures;
  figures.endTime = 1124700000;
  figures.elapsedText = "01:02:03";
  figures.duplicateCount = 1234;
  // 3 MiB, 3145728 bytes.
  figures.duplicateSize = 3 * 1024 * 1024;
  figures.fileCount = 1234567;
  figures.filteredCount = 12;
  figures.folderCount = 4321;
  figures.skippedCount = 2;
  figures.scanPaths.Add("/data", 1);
  figures.scanPaths.Add("/off", 0);
  figures.scanPaths.Add("", 1);
  figures.excludedPaths.Add("/data/tmp", 1);
  return figures;
}
