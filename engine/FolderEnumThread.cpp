#include "engine/FolderEnumThread.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "engine/DateClass.h"
#include "engine/DupList.h"
#include "engine/FileHasher.h"
#include "engine/FileTypeStats.h"
#include "engine/FolderWalker.h"
#include "engine/GeneralSettings.h"
#include "engine/HubMessage.h"
#include "engine/NotifyHub.h"
#include "engine/ProjectSettings.h"
#include "engine/ScanErrorLog.h"
#include "platform/FileOwner.h"
#include "platform/RegularFile.h"

namespace {

int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

void Send(const HubMessage& message) { CNotifyHub::GetInstance().Broadcast(message); }

// The birth time where the file system keeps one, else the change time. A path of any length is asked
// through its folder.
int64_t CreationTime(const std::string& folder, std::string_view name, const struct stat& st) {
  struct statx sx {};
  const std::string path = folder + (folder.empty() || folder.back() != '/' ? "/" : "") + std::string(name);
  if (StatxPath(path, STATX_BTIME, sx) == 0 && (sx.stx_mask & STATX_BTIME))
    return static_cast<int64_t>(sx.stx_btime.tv_sec);
  return static_cast<int64_t>(st.st_ctim.tv_sec);
}

MatchOptions MatchOptionsOf(const CFileMatchOptions& options) {
  MatchOptions match;
  match.names = options.MatchFileNames != 0;
  match.sizes = options.MatchFileSizes != 0;
  match.lastMod = options.MatchLastMod != 0;
  match.contents = options.MatchContents != 0;
  match.hashType = options.MatchHashType;
  return match;
}

void LogEvent(const ScanEvent& event) {
  CScanErrorLog::GetInstance().Add(event.text, event.severity, static_cast<uint32_t>(event.errorCode), event.hasCode);
}

}  // namespace

CFolderEnumThread& CFolderEnumThread::GetInstance() {
  static CFolderEnumThread instance(CProjectSettings::GetInstance(), CDupList::GetInstance());
  return instance;
}

CFolderEnumThread::CFolderEnumThread(CProjectSettings& project, CDupList& list) : m_project(project), m_list(list) {}

CFolderEnumThread::~CFolderEnumThread() { Shutdown(); }

bool CFolderEnumThread::CreateThread(uint32_t idleTimeoutMs) {
  if (m_thread.joinable()) return m_idle.Wait(idleTimeoutMs) || m_scanning.load();
  m_quit.Reset();
  m_thread = std::thread([this] { Run(); });
  return m_idle.Wait(idleTimeoutMs);
}

std::string CFolderEnumThread::CheckProject(CProjectSettings& project) {
  if (!project.Filter.Prepare()) return "文件名掩码为空：没有文件可以匹配。";
  const CFileMatchOptions& match = project.MatchOptions;
  if (match.MatchFileNames == 0 && match.MatchFileSizes == 0 && match.MatchContents == 0 && match.MatchLastMod == 0)
    return "没有选择匹配条件：名称、大小、内容和修改日期都没有选中。";
  if (project.ScanPaths.GetSize() == 0) return "工程中没有扫描路径。";
  return std::string();
}

bool CFolderEnumThread::StartScan() {
  if (!m_thread.joinable() || m_scanning.load()) {
    m_refusal = m_thread.joinable() ? "扫描仍在进行。" : "扫描线程没有运行。";
    return false;
  }
  m_refusal = CheckProject(m_project);
  if (!m_refusal.empty()) return false;
  ResetCounters();
  m_cancel.store(false);
  m_scanning.store(true);
  // Windows on this thread drop their references to the old results before they are freed below.
  Send(HubMessage::OperationStarted(EOperation::Scan));
  m_list.Reset();
  CScanErrorLog::GetInstance().Clear();
  CFileTypeStats::GetInstance().Clear();
  CFileHasher::GetCancelFlag().store(false);
  m_start.Set();
  return true;
}

void CFolderEnumThread::CancelScan() {
  m_list.Cancel();
  CFileHasher::GetCancelFlag().store(true);
  if (m_scanning.load()) m_cancel.store(true);
  m_pause.Resume();
}

void CFolderEnumThread::Shutdown() {
  if (!m_thread.joinable()) return;
  CancelScan();
  m_quit.Set();
  m_thread.join();
  m_scanning.store(false);
}

void CFolderEnumThread::SetHoldAfterFiles(int32_t files, std::function<void()> onHold) {
  m_holdAfterFiles = files;
  m_onHold = std::move(onHold);
}

void CFolderEnumThread::PassPauseGate() {
  if (m_holdPending.load(std::memory_order_relaxed) && m_files.load(std::memory_order_relaxed) >= m_holdAfterFiles &&
      m_holdPending.exchange(false)) {
    m_pause.Pause();
    if (m_onHold) m_onHold();
  }
  m_pause.WaitWhilePaused(m_cancel);
}

void CFolderEnumThread::ResetCounters() {
  m_files.store(0);
  m_filtered.store(0);
  m_folders.store(0);
  m_skipped.store(0);
  const int64_t now = Now();
  m_startTime.store(now);
  m_endTime.store(now);
}

std::string CFolderEnumThread::FormatElapsed(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

std::string CFolderEnumThread::GetElapsedText() const { return FormatElapsed(m_endTime.load() - m_startTime.load()); }

void CFolderEnumThread::Run() {
  for (;;) {
    m_idle.Set();
    const int signalled = CWinEvent::WaitAny({&m_quit, &m_start});
    m_start.Reset();
    m_idle.Reset();
    if (signalled == 0) break;
    RunScan();
  }
  m_scanning.store(false);
}

void CFolderEnumThread::RunScan() {
  m_scanning.store(true);
  m_holdPending = m_holdAfterFiles > 0;
  const EScanOutcome outcome = WalkAndCompare();
  m_list.DeleteTempStorages();
  m_list.DeleteStreamFile();
  m_outcome.store(outcome);
  m_endTime.store(Now());
  m_scanning.store(false);
  Send(HubMessage::OperationFinished(EOperation::Scan, outcome));
}

EScanOutcome CFolderEnumThread::WalkAndCompare() {
  m_list.SetMatchOptions(MatchOptionsOf(m_project.MatchOptions));
  m_list.SetEventSink(LogEvent);
  m_list.SetGroupFoundHandler([this](CDupGroup&) {
    Send(HubMessage::DupGroupFound(m_list.GetGroupCount() - 1, EOperation::Scan));
  });
  m_list.SetProgressHandler([](int32_t duplicates) { Send(HubMessage::ScanCompareProgress(duplicates)); },
                            CGeneralSettings::GetInstance().ScanProgressStep());
  m_list.SetPauseGate([this] { PassPauseGate(); });

  CFolderWalker walker = MakeWalker();
  for (size_t i = 0; i < m_project.ScanPaths.GetSize() && !Cancelled(); ++i) {
    std::string path;
    uint32_t flag = 0;
    if (!m_project.ScanPaths.GetAt(i, path, flag) || flag == 0 || path.empty()) continue;
    Send(HubMessage::ScanPathStarted(i));
    walker.Walk(path);
  }
  if (m_list.HasFailed()) return EScanOutcome::Failed;
  if (Cancelled() || m_list.IsCancelled()) return EScanOutcome::Cancelled;
  if (walker.GetScanPathsWalked() == 0) {
    Send(HubMessage::ScanEnumDone());
    return EScanOutcome::NothingScanned;
  }

  Send(HubMessage::ScanEnumDone());
  if (m_list.GetRunCount() == 0 && m_list.GetPendingKeyCount() == 0) return EScanOutcome::Completed;
  if (!m_list.FinishRuns()) return m_list.HasFailed() ? EScanOutcome::Failed : EScanOutcome::Cancelled;

  const int32_t files = m_files.load();
  Send(HubMessage::ScanCompareStarted(files));
  if (!m_list.CompareSortedStream(files)) return m_list.HasFailed() ? EScanOutcome::Failed : EScanOutcome::Cancelled;
  if (m_list.IsCancelled() || Cancelled()) return EScanOutcome::Cancelled;

  CFileTypeStats& stats = CFileTypeStats::GetInstance();
  for (const auto& group : m_list.GetGroups())
    for (const CDupFileInfo& file : group->GetFiles()) stats.AddDuplicate(CFileTypeStats::LowerAscii(file.GetExtension()), file.GetSize(), 1);
  return EScanOutcome::Completed;
}

CFolderWalker CFolderEnumThread::MakeWalker() {
  const CFilterCriteria& filter = m_project.Filter;
  const bool needsCreationTime = DateClassTime(filter.DateMatchType) == EFileTimeKind::Creation;
  WalkOptions options;
  options.includeHidden = filter.SearchHiddenFilesFolders != 0;
  options.includeSystem = filter.SearchSystemFolders != 0;
  options.recurse = filter.SearchSubFolders != 0;

  CFolderWalker::Hooks hooks;
  hooks.onFolder = [this](const std::string& folder) {
    m_folders.fetch_add(1, std::memory_order_relaxed);
    Send(HubMessage::ScanFolder(folder));
  };
  hooks.onFile = [this, &filter, needsCreationTime](const std::string& folder, std::string_view name, const struct stat& st, uint32_t attributes) {
    const int64_t created = needsCreationTime ? CreationTime(folder, name, st) : static_cast<int64_t>(st.st_ctim.tv_sec);
    if (!filter.TestFile(name, st, created, attributes)) {
      m_filtered.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    m_files.fetch_add(1, std::memory_order_relaxed);
    if (!m_list.AddFoundFile(name, folder, st)) {
      m_cancel.store(true);
      return;
    }
    CFileTypeStats::GetInstance().AddFile(name, static_cast<int64_t>(st.st_size));
  };
  hooks.isExcluded = [this](const std::string& folder) { return m_project.IsExcludedFolder(folder); };
  hooks.onSkipped = [this](SkipReason, const std::string&, std::string_view) {
    m_skipped.fetch_add(1, std::memory_order_relaxed);
  };
  hooks.onEvent = LogEvent;
  hooks.pauseGate = [this] { PassPauseGate(); };
  hooks.cancel = &m_cancel;

  CFolderWalker walker(options, std::move(hooks));
  // An excluded folder that exists is left out by its identity, however the walk reaches it.
  for (size_t i = 0; i < m_project.ExcludedPaths.GetSize(); ++i) {
    struct stat st {};
    if (m_project.ExcludedPaths.Flags()[i] != 0 && !m_project.ExcludedPaths.Paths()[i].empty() &&
        StatPath(m_project.ExcludedPaths.Paths()[i], st, true) == 0 && S_ISDIR(st.st_mode))
      walker.ExcludeFolder(st.st_dev, st.st_ino);
  }
  return walker;
}
