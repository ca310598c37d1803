// The HTML report's blocks.
#include "reports/HtmlReportExporter.h"

#include <ctime>

#include "platform/FileTime.h"
#include "platform/FileUtil.h"
#include "reports/MarkupText.h"
#include "settings/SizeDisplaySettings.h"

namespace {

constexpr std::string_view kEol = CReportExporter::kLineEnd;

// Sizes are formatted by the process-wide size-display settings, so a page uses whatever those
// settings hold when it is written.
std::string SizeText(int64_t bytes) { return CSizeDisplaySettings::GetInstance().FormatSize(bytes); }

// Headings are emitted in the same kReportColumnOrder walk as the data cells in WriteGroup, so
// each heading sits above its column. A value outside the enum gives no cell.
const char* HeadingCell(ReportColumn column) {
  switch (column) {
    case ReportColumn::FileName: return "<th> 文件名 </th>";
    case ReportColumn::Size: return "<th>大小</th>";
    case ReportColumn::Allocated: return "<th> 已分配  </th>";
    case ReportColumn::Modified: return "<th>最后修改</th>";
    case ReportColumn::Hash: return "<th>文件 Hash</th>";
    case ReportColumn::Owner: return "<th>属主 </th>";
    case ReportColumn::Type: return "<th>类型</th>";
    case ReportColumn::Folder: return "<th>文件夹</th>";
  }
  return "";
}

}  // namespace

// Cells are built into m_line, the buffer that WriteLine puts out.
void CHtmlReportExporter::AppendCell(std::string_view text) {
  m_line += "<td>";
  AppendMarkupText(m_line, text);
  m_line += "</td>";
}

void CHtmlReportExporter::AppendPathCell(std::string_view path) {
  m_line += "<td class=\"path\">";
  size_t start = 0;
  // Each slash stays with the segment before it and is followed by <wbr>, where the browser may
  // break a long path. For example, "/a/b.txt" becomes "/<wbr>a/<wbr>b.txt".
  for (size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', start)) {
    AppendMarkupText(m_line, path.substr(start, slash + 1 - start));
    m_line += "<wbr>";
    start = slash + 1;
  }
  AppendMarkupText(m_line, path.substr(start));
  m_line += "</td>";
}

bool CHtmlReportExporter::WriteHeader() {
  // A time given to SetReportTime wins, so a page's date can be fixed. Otherwise the current time
  // when the header is written is used.
  const int64_t now = m_reportTime ? *m_reportTime : static_cast<int64_t>(std::time(nullptr));
  // The whole head is built as one block and written by a single WriteLine, which adds the final
  // line end itself.
  m_line.clear();
  m_line.append("<!DOCTYPE html>").append(kEol);
  m_line.append("<html>").append(kEol);
  m_line.append("<head>").append(kEol);
  m_line.append("<meta charset=\"utf-8\">").append(kEol);
  m_line.append("<title> Geminor HTML 报告 </title>").append(kEol);
  m_line.append("<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">").append(kEol);
  m_line.append("</head>").append(kEol);
  m_line.append("<body>").append(kEol);
  m_line.append("<h1>Geminor</h1>").append(kEol);
  m_line.append("<h2> 重复文件报告 - ");
  AppendMarkupText(m_line, FormatFileTime(now));
  m_line.append("        </h2>").append(kEol);
  m_line.append("<h3> ").append(std::to_string(DupList().GetDuplicateCount())).append(" 文件  -  合计 ");
  AppendMarkupText(m_line, SizeText(DupList().GetTotalSize()));
  m_line.append("   </h3>").append(kEol);

  const CPathList& scanPaths = Project().ScanPaths;
  if (scanPaths.GetSize() > 0) {
    m_line.append("<b> 扫描路径：</b>").append(kEol).append("<table>").append(kEol);
    for (size_t index = 0; index < scanPaths.GetSize(); ++index) {
      const std::string& path = scanPaths.Paths()[index];
      // Only entries with a nonzero flag and a nonempty path get a row, so the table can be empty
      // when every entry is skipped.
      if (scanPaths.Flags()[index] == 0 || path.empty()) continue;
      m_line += "<tr>";
      AppendPathCell(path);
      m_line.append("</tr>").append(kEol);
    }
    m_line.append("</table><br>").append(kEol);
  }

  // This table stays open through every group row and is closed by WriteFooter.
  m_line.append("<b> 重复文件：     </b><table>").append(kEol);
  m_line += "<tr>";
  for (const ReportColumn column : kReportColumnOrder) {
    if (Shows(column)) m_line += HeadingCell(column);
  }
  m_line += "</tr>";
  return WriteLine();
}

bool CHtmlReportExporter::WriteGroup(const CDupGroup& group) {
  // The group header spans as many cells as the mask shows known columns. For example, mask 0x0B
  // (name, size, modified) gives colspan 3.
  m_line = "<tr><td colspan=\"" + std::to_string(CountReportColumns(GetColumnMask())) + "\" class=\"groupheader\">";
  m_line.append(" 重复文件组 - ").append(std::to_string(group.GetFileCount())).append(" 文件，合计大小：");
  AppendMarkupText(m_line, SizeText(group.GetTotalSize()));
  m_line += "，合计磁盘大小：";
  AppendMarkupText(m_line, SizeText(group.GetTotalSizeOnDisk()));
  m_line.append(17, ' ').append("</td></tr>");
  // A failed write stops the group before any of its file rows, and RunSteps then abandons the
  // report.
  if (!WriteLine()) return false;

  for (const CDupFileInfo& file : group.GetFiles()) {
    m_line = "<tr>";
    for (const ReportColumn column : kReportColumnOrder) {
      if (!Shows(column)) continue;
      // Columns follow kReportColumnOrder, not bit order, so Type comes before Folder, matching
      // the headings.
      switch (column) {
        // The name and the folder are the two cells that get path break points. Every other cell
        // is plain escaped text.
        case ReportColumn::FileName: AppendPathCell(file.GetName()); break;
        case ReportColumn::Size: AppendCell(SizeText(file.GetSize())); break;
        case ReportColumn::Allocated: AppendCell(SizeText(file.GetSizeOnDisk())); break;
        case ReportColumn::Modified: AppendCell(FormatFileTime(file.GetLastWriteTime())); break;
        case ReportColumn::Hash: AppendCell(file.GetContentHash()); break;
        case ReportColumn::Owner: AppendCell(file.GetOwner()); break;
        case ReportColumn::Type: AppendCell(file.GetFileTypeName()); break;
        case ReportColumn::Folder: AppendPathCell(file.GetFolder()); break;
      }
    }
    m_line += "</tr>";
    if (!WriteLine()) return false;
  }
  return true;
}

bool CHtmlReportExporter::WriteFooter() {
  m_line.clear();
  m_line.append("</table>").append(kEol);
  m_line.append("<h5>报告由 Geminor 生成 - <a href=\"").append(kProductWebPage).append("\">");
  m_line.append(kProductWebPage).append("</a></h5>").append(kEol);
  m_line.append("</body>").append(kEol);
  m_line.append("</html>");
  return WriteLine();
}

StyleSheetCopyResult CHtmlReportExporter::CopyStyleSheet() {
  const std::string source =
      m_styleSheetSource.empty() ? CFileUtil::GetAppFilePath("template/style.css") : m_styleSheetSource;
  // m_styleSheetMade receives the stat of a file the copy made, which DiscardReport later hands to
  // RemoveStyleSheetCopy.
  return CopyStyleSheetBeside(source, GetTargetFolder(), &m_styleSheetMade);
}

bool CHtmlReportExporter::EndReport() {
  // EndReport runs after the text is closed but before Commit. Any copy result, missing or failed,
  // is only kept for GetStyleSheetResult.
  m_styleSheetResult = CopyStyleSheet();
  return true;
}

void CHtmlReportExporter::DiscardReport() {
  // Run calls this when writing or Commit fails. Only a sheet whose copy this run reported as
  // Copied is removed, identified by the stat kept at copy time.
  if (m_styleSheetResult == StyleSheetCopyResult::Copied) RemoveStyleSheetCopy(GetTargetFolder(), m_styleSheetMade);
}
