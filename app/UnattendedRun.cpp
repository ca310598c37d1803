// What the command line asks of a run: the project to scan, the report to write, whether to end.
#include "app/UnattendedRun.h"

#include <array>

#include "platform/FileUtil.h"

namespace {

// These arrays are parallel: the format at index i belongs to the option at index i. Their order
// decides which report is written when several are given.
constexpr std::array<const char*, 3> kReportOptions = {CUnattendedRun::kHtml, CUnattendedRun::kCsv,
                                                       CUnattendedRun::kXml};
constexpr std::array<EReportFormat, 3> kReportFormats = {EReportFormat::Html, EReportFormat::Csv,
                                                         EReportFormat::Xml};

bool IsKnownOption(const std::string& name) {
  for (const char* known : {CUnattendedRun::kProject, CUnattendedRun::kHtml, CUnattendedRun::kCsv,
                            CUnattendedRun::kXml, CUnattendedRun::kDate, CUnattendedRun::kExit})
    if (name == known) return true;
  return false;
}

}  // namespace

CUnattendedRun::CUnattendedRun(const CCmdLineParser& parser)
    : m_parser(parser), m_projectFlag(parser.HasOption(kProject)) {}

// The checks run in order, and only the first message is returned.
std::string CUnattendedRun::CheckCommandLine() const {
  for (const auto& [name, value] : m_parser.GetOptions())
    if (!IsKnownOption(name))
      return "未知的选项 -" + name + "（可用的选项：-project、-html、-csv、-xml、-date、-exit）";

  // `date` and `exit` are plain flags, so -date:x is refused.
  for (const char* flag : {kDate, kExit})
    if (m_parser.HasValue(flag)) return std::string("选项 -") + flag + " 不带值，请只写 -" + flag + "。";

  bool anyReportOption = false;
  bool anyReportPath = false;
  for (const char* option : kReportOptions) {
    anyReportOption = anyReportOption || m_parser.HasOption(option);
    anyReportPath = anyReportPath || m_parser.HasValue(option);
  }
  // Unlike AsksForActions, this counts report options without a value, so that -html alone still
  // needs -project.
  const bool asksForActions = anyReportOption || m_parser.HasOption(kDate) || m_parser.HasOption(kExit);
  if (asksForActions && !m_parser.HasOption(kProject))
    return "选项 -html、-csv、-xml、-date 和 -exit 只能与 -project:<工程文件> 一起使用。";
  // A project named after a blank (-project p.gmr) opens nothing: with actions asked for, that is a slip of the pen.
  if (asksForActions && !m_parser.HasValue(kProject) && !m_parser.GetFileToOpen().empty())
    return "选项 -project 需要一个工程文件：-project:<工程文件>";
  // A report option given only without a value, such as -html alone, names no file to write.
  if (anyReportOption && !anyReportPath) return "报告选项需要一个文件：-html:<文件>、-csv:<文件> 或 -xml:<文件>";
  return std::string();
}

bool CUnattendedRun::AsksForActions() const {
  if (ShouldExit()) return true;
  for (const char* option : kReportOptions)
    if (m_parser.HasValue(option)) return true;
  return false;
}

// `project` without a value opens nothing, so such a run stays attended.
bool CUnattendedRun::IsUnattended() const { return m_parser.HasValue(kProject) && AsksForActions(); }

bool CUnattendedRun::IsReportPending() const {
  // This stays false until the scan has completed, and again after ClearProjectFlag.
  if (!m_projectFlag || !m_scanCompleted) return false;
  for (const char* option : kReportOptions)
    if (m_parser.HasValue(option)) return true;
  return false;
}

std::string CUnattendedRun::GetProjectPath() const {
  const char* value = m_parser.GetOptionValue(kProject);
  return value != nullptr ? value : std::string();
}

bool CUnattendedRun::ShouldExit() const { return m_parser.HasOption(kExit); }

// The first option with a value wins: -csv:a.csv -xml:b.xml gives Csv with a.csv.
std::optional<ReportRequest> CUnattendedRun::GetReportRequest(std::time_t now) const {
  for (size_t i = 0; i < kReportOptions.size(); ++i) {
    if (!m_parser.HasValue(kReportOptions[i])) continue;
    ReportRequest request;
    request.format = kReportFormats[i];
    request.path = m_parser.GetOptionValue(kReportOptions[i]);
    // The date goes into request.path itself, using the time `now`.
    if (m_parser.HasOption(kDate)) CFileUtil::MakeDatedFileName(request.path, now);
    return request;
  }
  return std::nullopt;
}

void CUnattendedRun::SetExitStatus(EExitStatus status) {
  // The status changes only while it is still Done, so the first failure is kept and later calls
  // with Done do not clear it.
  if (m_status == EExitStatus::Done) m_status = status;
}

void CUnattendedRun::SetReportFailure(const std::string& reason) {
  // The first reason is kept; a later failure only tries to set the status, which is also ignored
  // once a failure is recorded.
  if (m_reportFailure.empty()) m_reportFailure = reason;
  SetExitStatus(EExitStatus::ReportNotWritten);
}
