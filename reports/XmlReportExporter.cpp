// The XML report's lines.
#include "reports/XmlReportExporter.h"

#include <charconv>
#include <string_view>

#include "platform/FileTime.h"
#include "platform/FileUtil.h"
#include "reports/MarkupText.h"
#include "reports/XmlText.h"
#include "settings/SizeDisplaySettings.h"

namespace {

constexpr std::string_view kEol = CReportExporter::kLineEnd;

// Appends "<indent><name>text</name>" with the text escaped, then a line end unless `last`.
void AppendTextElement(std::string& out, const char* indent, const char* name, std::string_view text,
                       bool last = false) {
  out.append(indent).append("<").append(name).append(">");
  AppendMarkupText(out, text);
  out.append("</").append(name).append(">");
  if (!last) out += kEol;
}

void AppendNumberElement(std::string& out, const char* indent, const char* name, int64_t value, bool last = false) {
  // std::to_string writes the value in plain decimal. Examples are "4096" and, for a negative
  // value, "-1".
  AppendTextElement(out, indent, name, std::to_string(value), last);
}

void AppendCDataElement(std::string& out, const char* indent, const char* name, std::string_view text) {
  out.append(indent).append("<").append(name).append(">");
  AppendXmlCData(out, text);
  out.append("</").append(name).append(">");
  out += kEol;
}

// Formatting follows the user's size display settings, so the *String elements depend on those
// settings while the number elements do not.
std::string SizeText(int64_t bytes) { return CSizeDisplaySettings::GetInstance().FormatSize(bytes); }

// Appends one value line of a Duplicate element: the opening tag, the value (in CDATA sections when it
// comes from outside the program, else as escaped text) and the closing tag with its line end.
void AppendValue(std::string& out, std::string_view open, std::string_view value, std::string_view close,
                 bool outside) {
  // A value from outside the program (names, folders, hashes, owners) goes into CDATA. Other
  // values are escaped as markup text.
  out.append(open);
  if (outside)
    AppendXmlCData(out, value);
  else
    AppendMarkupText(out, value);
  out.append(close);
}

void AppendNumber(std::string& out, std::string_view open, int64_t value, std::string_view close) {
  // Twenty-four characters are enough for any int64_t. The longest value is INT64_MIN,
  // "-9223372036854775808", which is 20 characters, so to_chars cannot run out of room here.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(open).append(digits, end).append(close);
}

}  // namespace

void CXmlReportExporter::AppendPathList(const char* listElement, const char* itemElement, const CPathList& paths,
                                        bool alwaysWritten) {
  // ScanPaths is written even when it is empty. ExcludedPaths is left out when there are no paths.
  if (!alwaysWritten && paths.GetSize() == 0) return;
  m_line.append("\t<").append(listElement).append(">");
  m_line += kEol;
  for (size_t index = 0; index < paths.GetSize(); ++index) {
    // Only paths whose flag is nonzero are listed. If every flag is zero, the list element is
    // written with nothing in it.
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
  // Like the other chunks passed to WriteLine here, it ends without a line end.
  m_line.append("\t</Summary>");
  return WriteLine();
}

// The text is formatted and escaped again only when the size differs from the previous call. Two
// files of 4096 bytes in a row are formatted once, and the second call returns the cached text.
const std::string& CXmlReportExporter::SizeTextOf(LastText<int64_t>& last, int64_t bytes) {
  if (!last.known || last.value != bytes) {
    last.known = true;
    last.value = bytes;
    last.text.clear();
    AppendMarkupText(last.text, SizeText(bytes));
  }
  return last.text;
}

void CXmlReportExporter::AppendDuplicate(const CDupFileInfo& file) {
  using namespace std::string_view_literals;
  m_line.clear();
  m_line.append("\t\t<Duplicate>\r\n"sv);
  // Columns are written in the fixed kReportColumnOrder, and only those that Shows reports as
  // shown. This means a record can lack any of its value elements.
  for (const ReportColumn column : kReportColumnOrder) {
    if (!Shows(column)) continue;
    switch (column) {
      case ReportColumn::FileName:
        AppendValue(m_line, "\t\t\t<FileName>"sv, file.GetName(), "</FileName>\r\n"sv, true);
        break;
      case ReportColumn::Size:
        AppendNumber(m_line, "\t\t\t<Size>"sv, file.GetSize(), "</Size>\r\n"sv);
        m_line.append("\t\t\t<SizeString>"sv).append(SizeTextOf(m_size, file.GetSize())).append("</SizeString>\r\n"sv);
        break;
      case ReportColumn::Allocated: {
        const int64_t onDisk = file.GetSizeOnDisk();
        AppendNumber(m_line, "\t\t\t<SizeOnDisk>"sv, onDisk, "</SizeOnDisk>\r\n"sv);
        m_line.append("\t\t\t<SizeOnDiskString>"sv).append(SizeTextOf(m_sizeOnDisk, onDisk));
        m_line.append("</SizeOnDiskString>\r\n"sv);
        break;
      }
      case ReportColumn::Modified:
        AppendNumber(m_line, "\t\t\t<LastMod>"sv, file.GetLastWriteTime(), "</LastMod>\r\n"sv);
        if (!m_time.known || m_time.value != file.GetLastWriteTime()) {
          // The cached text is cleared by this assignment and then filled once with the escaped,
          // formatted time.
          m_time = {true, file.GetLastWriteTime(), {}};
          AppendMarkupText(m_time.text, FormatFileTime(file.GetLastWriteTime()));
        }
        m_line.append("\t\t\t<LastModString>"sv).append(m_time.text).append("</LastModString>\r\n"sv);
        break;
      case ReportColumn::Hash:
        AppendValue(m_line, "\t\t\t<FileHash>"sv, file.GetContentHashText(), "</FileHash>\r\n"sv, true);
        break;
      case ReportColumn::Owner: AppendValue(m_line, "\t\t\t<Owner>"sv, file.GetOwner(), "</Owner>\r\n"sv, true); break;
      case ReportColumn::Type:
        // The cache is keyed by extension, not by type name. A file with the same extension as the
        // previous one reuses the cached CDATA text of that earlier file's type name.
        if (!m_type.known || m_type.value != file.GetExtension()) {
          m_type = {true, file.GetExtension(), {}};
          AppendXmlCData(m_type.text, file.GetFileTypeName());
        }
        m_line.append("\t\t\t<FileType>"sv).append(m_type.text).append("</FileType>\r\n"sv);
        break;
      case ReportColumn::Folder:
        AppendValue(m_line, "\t\t\t<Folder>"sv, file.GetFolder(), "</Folder>\r\n"sv, true);
        break;
    }
  }
  m_line.append("\t\t</Duplicate>"sv);
}

bool CXmlReportExporter::WriteGroup(const CDupGroup& group) {
  m_line.clear();
  m_line.append("\t<DuplicateGroup>").append(kEol);
  // The file count is cast from size_t to int64_t for AppendNumberElement.
  AppendNumberElement(m_line, "\t\t", "GroupCount", static_cast<int64_t>(group.GetFileCount()));
  AppendNumberElement(m_line, "\t\t", "GroupSize", group.GetTotalSize());
  AppendTextElement(m_line, "\t\t", "GroupSizeString", SizeText(group.GetTotalSize()));
  AppendNumberElement(m_line, "\t\t", "GroupSizeOnDisk", group.GetTotalSizeOnDisk());
  // last is true, so the group header chunk ends without a line end before WriteLine.
  AppendTextElement(m_line, "\t\t", "GroupSizeOnDiskString", SizeText(group.GetTotalSizeOnDisk()), true);
  // A failed write stops the group at once. The closing tag is then never written, and the caller
  // gets false.
  if (!WriteLine()) return false;
  for (const CDupFileInfo& file : group.GetFiles()) {
    AppendDuplicate(file);
    if (!WriteLine()) return false;
  }
  // Assignment replaces the last Duplicate's text, so m_line holds only the closing tag.
  m_line = "\t</DuplicateGroup>";
  return WriteLine();
}

bool CXmlReportExporter::WriteFooter() {
  // The footer closes the root element opened in WriteHeader.
  m_line = "</Report>";
  return WriteLine();
}
