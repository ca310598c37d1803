// The run of one report: steps in order, cancel between them, the file put in place at the end.
#include "reports/ReportExporter.h"

#include <new>
#include <vector>

#include "engine/WorkerPool.h"
#include "platform/PathParts.h"

namespace {

size_t g_holdAfterGroups = 0;
std::function<void()> g_onHold;

}  // namespace

void CReportExporter::SetHoldAfterGroups(size_t groups, std::function<void()> onHold) {
  g_holdAfterGroups = groups;
  g_onHold = std::move(onHold);
}

CReportExporter::CReportExporter(const CDupList& list, const CProjectSettings& project)
    : m_list(list), m_project(project) {}

CReportExporter::~CReportExporter() = default;

std::string CReportExporter::GetTargetFolder() const {
  const CPathParts parts(m_targetPath);
  return parts.GetDrive() + parts.GetDir();
}

bool CReportExporter::Cancel() {
  std::lock_guard lock(m_cancelMutex);
  m_stopAsked = true;
  m_cancelled.notify_all();
  if (m_sealed) return false;
  m_cancel.Cancel();
  return true;
}

void CReportExporter::HoldWhenDue(size_t written, bool complete) {
  if (g_holdAfterGroups == 0 || (complete ? written >= g_holdAfterGroups : written != g_holdAfterGroups)) return;
  if (g_onHold) g_onHold();
  std::unique_lock lock(m_cancelMutex);
  m_cancelled.wait(lock, [this] { return m_stopAsked; });
}

bool CReportExporter::Seal() {
  std::lock_guard lock(m_cancelMutex);
  m_sealed = true;
  return !m_cancel.IsCancelled();
}

bool CReportExporter::Run() {
  {
    std::lock_guard lock(m_cancelMutex);
    if (m_started) {
      m_errorText = m_targetPath + ": 这个报告已经导出过";
      return false;
    }
    m_started = true;
  }
  if (m_cancel.IsCancelled()) return Finish(ExportOutcome::Cancelled);
  if (!m_file.Open(m_targetPath)) {
    m_errorText = m_file.ErrorText();
    return Finish(ExportOutcome::Failed);
  }
  bool written = false;
  try {
    written = RunSteps();
  } catch (const std::bad_alloc&) {
    m_file.Abort();
    m_errorText = m_targetPath + ": 内存不足，报告未能写完";
    return Finish(ExportOutcome::Failed);
  }
  if (!written) {
    m_file.Abort();
    DiscardReport();
    if (m_cancel.IsCancelled()) return Finish(ExportOutcome::Cancelled);
    m_errorText = m_file.ErrorText().empty() ? m_targetPath + ": 报告未能写完" : m_file.ErrorText();
    return Finish(ExportOutcome::Failed);
  }
  if (!m_file.Commit()) {
    DiscardReport();
    m_errorText = m_file.ErrorText();
    return Finish(ExportOutcome::Failed);
  }
  return Finish(ExportOutcome::Done);
}

bool CReportExporter::RunSteps() {
  if (!BeginReport() || m_cancel.IsCancelled()) return false;
  if (!WriteHeader() || m_cancel.IsCancelled()) return false;
  if (Shows(ReportColumn::Owner)) LookUpOwners();
  const auto& groups = m_list.GetGroups();
  const size_t count = groups.size();
  size_t written = 0;
  for (size_t index = 0; index < count; ++index) {
    if (!groups[index]) continue;
    if (!WriteGroup(*groups[index])) return false;
    HoldWhenDue(++written);
    if (m_cancel.IsCancelled()) return false;
  }
  if (!WriteFooter()) return false;
  if (!Seal()) return false;
  HoldWhenDue(written, true);
  // The text is whole on disk before anything is put beside it: a report that cannot be written leaves nothing.
  if (!m_file.Close()) return false;
  return EndReport();
}

void CReportExporter::LookUpOwners() {
  // Each owner is a look at its file, the account names come from a cache: the looks run side by side, folder by
  // folder, each file looked at through its folder, a share of the files at a time, so that a million files do not
  // need a million pointers at once.
  constexpr size_t kShare = 16384;
  std::vector<const CDupFileInfo*> files;
  files.reserve(kShare);
  const auto lookUp = [&] {
    CDupFileInfo::LookUpOwners(files, CWorkerPool::DefaultSize(), &m_cancel);
    files.clear();
  };
  for (const auto& group : m_list.GetGroups()) {
    if (!group) continue;
    for (const CDupFileInfo& file : group->GetFiles()) files.push_back(&file);
    if (files.size() >= kShare) lookUp();
    if (m_cancel.IsCancelled()) return;
  }
  lookUp();
}

bool CReportExporter::Finish(ExportOutcome outcome) {
  {
    std::lock_guard lock(m_cancelMutex);
    m_sealed = true;
  }
  if (outcome != ExportOutcome::Failed) m_errorText.clear();
  m_outcome = outcome;
  return outcome == ExportOutcome::Done;
}

bool CReportExporter::WriteLine() {
  if (!m_file.IsOpen()) return false;
  return m_file.Write(m_line) && m_file.Write(kLineEnd);
}
