// The XML report's lines.
#include "reports/XmlReportExporter.h"

#include "platform/FileTime.h"
#include "platform/FileUtil.h"
#include "reports/XmlText.h"

namespace {

constexpr std::string_view kEol = CReportExporter::kLineEnd;

// Appends "<indent><name>text</name>" with the text escaped, then a line end unless `last`.
void AppendTextElement(std::string& out, const char* indent, const char* name, std::string_view text,
                       bool last = false) {
  out.append(indent).append("<").append(name).append(">");
  AppendXmlText(out, text);
  out.append("</").append(name).append(">");
  if (!last) out += kEol;
}

void AppendNumberElement(std::string& out, const char* indent, const char* name, int64_t value, bool last = false) {
  AppendTextElement(out, indent, name, std::to_string(value), last);
}

void AppendCDataElement(std::string& out, const char* indent, const char* name, std::string_view text) {
  out.append(indent).append("<").append(name).append(">");
  AppendXmlCData(out, text);
  out.append("</").append(name).append(">");
  out += kEol;
}

std::string SizeText(int64_t bytes) { return CFileUtil::GetInstance().FormatSize(bytes); }

}  // namespace

void CXmlReportExporter::AppendPathList(const char* listElement, const char* itemElement, const CPathList& paths,
                                        bool alwaysWritten) {
  if (!alwaysWritten && paths.GetSize() == 0) return;
  m_line.append("\t<").append(listElement).append(">");
  m_line += kEol;
  for (size_t index = 0; index < paths.GetSize(); ++index) {
    if (paths.Flags()[index] != 0) AppendCDataElement(m_line, "\t\t", itemElement, paths.Paths()[index]);
  }
  m_line.append("\t</").append(listElement).append(">");
  m_line += kEol;
}

bool CXmlReportExporter::WriteHeader() {
  m_line.clear();
  m_line.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>").append(kEol);
  m_line.append("<Report>").append(kEol);
  m_line.append("\t<ReportTitle>Geminor XML Report</ReportTitle>").append(kEol);
  AppendPathList("ScanPaths", "ScanPath", Project().ScanPaths, true);
  AppendPathList("ExcludedPaths", "ExcludedPath", Project().ExcludedPaths, false);
  m_line.append("\t<Summary>").append(kEol);
  AppendNumberElement(m_line, "\t\t", "TotalCount", DupList().GetDuplicateCount());
  AppendNumberElement(m_line, "\t\t", "TotalSize", DupList().GetTotalSize());
  AppendTextElement(m_line, "\t\t", "TotalSizeString", SizeText(DupList().GetTotalSize()));
  m_line.append("\t</Summary>");
  return WriteLine();
}

void CXmlReportExporter::AppendDuplicate(const CDupFileInfo& file) {
  m_line.clear();
  m_line.append("\t\t<Duplicate>").append(kEol);
  const char* indent = "\t\t\t";
  for (const ReportColumn column : kReportColumnOrder) {
    if (!Shows(column)) continue;
    switch (column) {
      case ReportColumn::FileName: AppendCDataElement(m_line, indent, "FileName", file.GetName()); break;
      case ReportColumn::Size:
        AppendNumberElement(m_line, indent, "Size", file.GetSize());
        AppendTextElement(m_line, indent, "SizeString", SizeText(file.GetSize()));
        break;
      case ReportColumn::Allocated:
        AppendNumberElement(m_line, indent, "SizeOnDisk", file.GetSizeOnDisk());
        AppendTextElement(m_line, indent, "SizeOnDiskString", SizeText(file.GetSizeOnDisk()));
        break;
      case ReportColumn::Modified:
        AppendNumberElement(m_line, indent, "LastMod", file.GetLastWriteTime());
        AppendTextElement(m_line, indent, "LastModString", FormatFileTime(file.GetLastWriteTime(), true));
        break;
      case ReportColumn::Hash: AppendCDataElement(m_line, indent, "FileHash", file.GetContentHash()); break;
      case ReportColumn::Owner: AppendCDataElement(m_line, indent, "Owner", file.GetOwner()); break;
      case ReportColumn::Type: AppendCDataElement(m_line, indent, "FileType", file.GetFileTypeName()); break;
      case ReportColumn::Folder: AppendCDataElement(m_line, indent, "Folder", file.GetFolder()); break;
    }
  }
  m_line.append("\t\t</Duplicate>");
}

bool CXmlReportExporter::WriteGroup(const CDupGroup& group) {
  m_line.clear();
  m_line.append("\t<DuplicateGroup>").append(kEol);
  AppendNumberElement(m_line, "\t\t", "GroupCount", static_cast<int64_t>(group.GetFileCount()));
  AppendNumberElement(m_line, "\t\t", "GroupSize", group.GetTotalSize());
  AppendTextElement(m_line, "\t\t", "GroupSizeString", SizeText(group.GetTotalSize()));
  AppendNumberElement(m_line, "\t\t", "GroupSizeOnDisk", group.GetTotalSizeOnDisk());
  AppendTextElement(m_line, "\t\t", "GroupSizeOnDiskString", SizeText(group.GetTotalSizeOnDisk()), true);
  if (!WriteLine()) return false;
  for (const CDupFileInfo& file : group.GetFiles()) {
    AppendDuplicate(file);
    if (!WriteLine()) return false;
  }
  m_line = "\t</DuplicateGroup>";
  return WriteLine();
}

bool CXmlReportExporter::WriteFooter() {
  m_line = "</Report>";
  return WriteLine();
}
