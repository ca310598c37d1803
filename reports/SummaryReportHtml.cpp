// The one-page HTML summary of the last scan or import.
#include "reports/SummaryReportHtml.h"

#include "engine/DupList.h"
#include "engine/FolderEnumThread.h"
#include "engine/ProjectSettings.h"
#include "platform/FileTime.h"
#include "platform/NumberFormatter.h"
#include "reports/HtmlReportExporter.h"
#include "reports/MarkupText.h"
#include "settings/SizeDisplaySettings.h"

namespace {

// The bordered, centred table that holds the searched and excluded folders.
constexpr const char* kPathTableStart =
    "<table border=\"1\" align=\"center\" cellpadding=\"2\" cellspacing=\"0\" width=\"95%\">";

// An empty list adds nothing. Otherwise a heading and a table are always written, so a list whose
// entries are all disabled or empty shows its heading over an empty table.
void AppendPathTable(std::string& html, const char* heading, const CPathList& paths) {
  if (paths.GetSize() == 0) return;
  html.append("<b><font color=maroon>").append(heading).append("</font></b>");
  html.append(kPathTableStart);
  for (size_t i = 0; i < paths.GetSize(); ++i) {
    // Flags()[i] and Paths()[i] are read at the same index. Rows are kept only for a nonzero flag
    // and a non-empty path.
    if (paths.Flags()[i] == 0 || paths.Paths()[i].empty()) continue;
    html.append("<tr><td>");
    // The path is escaped, so characters such as `<` show as text.
    AppendMarkupText(html, paths.Paths()[i]);
    html.append("</td></tr>");
  }
  html.append("</table><br>");
}

// One label and value row, with a 40% and a 60% column; only the value is escaped.
void AppendFigure(std::string& html, const char* label, const std::string& value) {
  html.append("<tr><td width=\"40%\"><b>").append(label).append("</b></td><td width=\"60%\">");
  AppendMarkupText(html, value);
  html.append("</td></tr>");
}

// Digit grouping comes from the process-wide number formatter.
std::string Grouped(int64_t number) { return CNumberFormatter::GetInstance().Format(number); }

}  // namespace

// The figures are read from three process-wide objects at the time of the call. The path lists are
// assigned into the figures, so the page later shows this moment even if the project changes.
SummaryFigures SummaryFigures::FromProcess() {
  const CFolderEnumThread& scan = CFolderEnumThread::GetInstance();
  const CDupList& list = CDupList::GetInstance();
  const CProjectSettings& project = CProjectSettings::GetInstance();
  SummaryFigures figures;
  figures.endTime = scan.GetEndTime();
  figures.elapsedText = scan.GetElapsedText();
  figures.duplicateCount = list.GetDuplicateCount();
  figures.duplicateSize = list.GetTotalSize();
  figures.fileCount = scan.GetFileCount();
  figures.filteredCount = scan.GetFilteredCount();
  figures.folderCount = scan.GetFolderCount();
  figures.skippedCount = scan.GetSkippedCount();
  figures.scanPaths = project.ScanPaths;
  figures.excludedPaths = project.ExcludedPaths;
  return figures;
}

std::string BuildSummaryHtml(const SummaryFigures& figures, bool forPrint) {
  std::string html;
  // forPrint only decides the right-hand background colour; everything else is the same on screen
  // and in print.
  html.append("<body bgcolorleft=\"white\" bgcolorright=\"").append(forPrint ? "white" : "lightblue");
  html.append("\"><font face=\"arial\" size=+1>");
  html.append("<font color=darkblue size=4><b>重复文件摘要报告</b></font><br><br>");
  html.append("<font color=black size=3><b>创建 ");
  // The end time is formatted by FormatFileTime and escaped like any outside text.
  AppendMarkupText(html, FormatFileTime(figures.endTime));
  html.append("</b></font><br><br>");
  AppendPathTable(html, "搜索路径：", figures.scanPaths);
  AppendPathTable(html, "排除路径：", figures.excludedPaths);
  html.append("<b><font color=maroon>辅助摘要信息：</font></b>");
  html.append("<table border=\"0\" align=\"center\" cellpadding=\"2\" cellspacing=\"0\" width=\"95%\">");
  AppendFigure(html, "报告使用时间：", figures.elapsedText);
  AppendFigure(html, "重复文件：", Grouped(figures.duplicateCount));
  // The duplicate size goes through the size display settings; the other counts are digit-grouped.
  AppendFigure(html, "使用空间：", CSizeDisplaySettings::GetInstance().FormatSize(figures.duplicateSize));
  AppendFigure(html, "已扫描文件：", Grouped(figures.fileCount));
  AppendFigure(html, "跳过文件：", Grouped(figures.filteredCount));
  AppendFigure(html, "已扫描文件夹：", Grouped(figures.folderCount));
  AppendFigure(html, "跳过文件夹：", Grouped(figures.skippedCount));
  html.append("</table>");
  // The closing line links to CHtmlReportExporter::kProductWebPage.
  html.append("<br><i>生成由 <a href=\"").append(CHtmlReportExporter::kProductWebPage).append("\">Geminor</a></i>");
  html.append("</font>");
  return html;
}
