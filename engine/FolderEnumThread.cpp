#include "engine/FolderEnumThread.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <new>

#include "engine/DateClass.h"
#include "engine/DupComparer.h"
#include "engine/DupList.h"
#include "engine/FileTypeStats.h"
#include "engine/FolderWalker.h"
#include "engine/GeneralSettings.h"
#include "engine/HubMessage.h"
#include "engine/KeySorter.h"
#include "engine/NotifyHub.h"
#include "engine/ProjectSettings.h"
#include "engine/ScanErrorLog.h"
#include "platform/FreeMemory.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"

namespace {

int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

// The birth time where the file system keeps one, else the change time. A path of any length is asked
// through its folder; without a descriptor or memory for that the scan fails, as the change time could let the
// wrong files through the filter.
int64_t CreationTime(CScanContext& scan, const std::string& folder, std::string_view name, const struct stat& st) {
  struct statx sx {};
  const std::string path = folder + (folder.empty() || folder.back() != '/' ? "/" : "") + std::string(name);
  const int error = StatxPath(path, STATX_BTIME, sx);
  if (error == 0 && (sx.stx_mask & STATX_BTIME)) return static_cast<int64_t>(sx.stx_btime.tv_sec);
  if (IsOutOfResources(error))
    scan.Fail("当扫描路径 " + folder + " 时发生错误。/" + std::string(name), WinErrorFromErrno(error));
  return static_cast<int64_t>(st.st_ctim.tv_sec);
}

MatchOptions MatchOptionsOf(const CFileMatchOptions& options) {
  MatchOptions match;
  match.names = options.MatchFileNames != 0;
  match.sizes = options.MatchFileSizes != 0;
  match.lastMod = options.MatchLastMod != 0;
  match.contents = options.MatchContents != 0;
  match.hashType = static_cast<HashType>(options.MatchHashType);
  return match;
}

}  // namespace

CFolderEnumThread& CFolderEnumThread::GetInstance() {
  static CFolderEnumThread instance(CProjectSettings::GetInstance(), CDupList::GetInstance());
  return instance;
}

CFolderEnumThread::CFolderEnumThread(CProjectSettings& project, CDupList& list)
    : m_project(project),
      m_list(list),
      m_scan(CNotifyHub::GetInstance(), CScanErrorLog::GetInstance(), CFileTypeStats::GetInstance()) {}

CFolderEnumThread::~CFolderEnumThread() { Shutdown(); }

bool CFolderEnumThread::CreateThread(uint32_t idleTimeoutMs) {
  if (IsRunning()) return IdleEvent().Wait(idleTimeoutMs) || m_scanning.load();
  return CWinThreadEx::CreateThread() && IdleEvent().Wait(idleTimeoutMs);
}

std::string CFolderEnumThread::CheckProject(CProjectSettings& project) {
  if (!project.Filter.Prepare()) return "文件名掩码为空：没有文件可以匹配。";
  const CFileMatchOptions& match = project.MatchOptions;
  if (match.MatchFileNames == 0 && match.MatchFileSizes == 0 && match.MatchContents == 0 && match.MatchLastMod == 0)
    return "没有选择匹配条件：名称、大小、内容和修改日期都没有选中。";
  if (project.ScanPaths.GetSize() == 0) return "工程中没有扫描路径。";
  return std::string();
}

bool CFolderEnumThread::WaitForScanEnd() {
  if (IsScanning()) return false;
  return !IsRunning() || IdleEvent().Wait(kEndWaitMs);
}

bool CFolderEnumThread::StartScan() {
  if (!IsRunning()) {
    m_refusal = "扫描线程没有运行。";
    return false;
  }
  // A scan has ended once the thread has sent its end and waits for work again: one about to send it is waited
  // for. What it sent to the windows of this thread reaches them before the next scan is announced to them,
  // which is at once; a window that handled the end may have started the next scan meanwhile.
  bool ended = WaitForScanEnd();
  if (ended) {
    m_scan.DeliverQueued();
    ended = !IsScanning();
  }
  if (!ended) {
    m_refusal = "扫描仍在进行。";
    return false;
  }
  m_refusal = CheckProject(m_project);
  if (!m_refusal.empty()) return false;
  ResetCounters();
  m_scan.Reset();
  m_scanning.store(true);
  // Windows on this thread drop their references to the old results before they are freed below.
  m_scan.Send(HubMessage::OperationStarted(EOperation::Scan));
  m_list.Reset();
  m_scan.Events().Clear();
  m_scan.Stats().Clear();
  StartWork();
  return true;
}

void CFolderEnumThread::CancelScan() {
  // The cancel comes before the gate opens, so a paused walk never runs on.
  m_scan.CancelToken().Cancel();
  m_scan.PauseGate().Resume();
}

void CFolderEnumThread::Shutdown() {
  if (!IsRunning()) return;
  CancelScan();
  Stop();
  m_scanning.store(false);
}

void CFolderEnumThread::SetHoldAfterFiles(int32_t files, std::function<void()> onHold) {
  m_holdAfterFiles = files;
  m_onHold = std::move(onHold);
}

void CFolderEnumThread::SetEndingHook(std::function<void()> onEnding) { m_onEnding = std::move(onEnding); }

void CFolderEnumThread::HoldWhenDue(int32_t files) {
  if (!m_holdPending || files < m_holdAfterFiles) return;
  m_holdPending = false;
  m_scan.PauseGate().Pause();
  if (m_onHold) m_onHold();
}

void CFolderEnumThread::ResetCounters() {
  m_files.store(0);
  m_filtered.store(0);
  m_folders.store(0);
  m_skipped.store(0);
  m_virtualScanPaths.store(0);
  m_unopenedScanPaths.store(0);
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

std::string CFolderEnumThread::GetNothingScannedReason() const {
  if (m_virtualScanPaths.load() == 0) return "没有启用的扫描路径可以打开。";
  if (m_unopenedScanPaths.load() == 0) return "扫描路径位于虚拟文件系统上，没有扫描。";
  return "扫描路径位于虚拟文件系统上或者无法打开。";
}

std::string CFolderEnumThread::GetElapsedText() const { return FormatElapsed(m_endTime.load() - m_startTime.load()); }

int64_t CFolderEnumThread::RunJob() {
  m_scanning.store(true);
  m_holdPending = m_holdAfterFiles > 0;
  return static_cast<int64_t>(WalkAndCompare());
}

int64_t CFolderEnumThread::OnJobOutOfMemory() {
  // A stage found no memory: what the stages held is freed by now, the results found so far stay.
  m_scan.FailOutOfMemory();
  return static_cast<int64_t>(EScanOutcome::Failed);
}

void CFolderEnumThread::OnJobDone(bool, int64_t outcome) {
  m_scan.ReleasePool();
  // A failure whose reason found no memory is logged now that the stages have freed what they held.
  m_scan.LogUnloggedReason();
  m_outcome.store(static_cast<EScanOutcome>(outcome));
  m_endTime.store(Now());
  // Windows that handle the end see the scan over; StartScan waits for the thread to be idle, after the send.
  m_scanning.store(false);
  if (m_onEnding) m_onEnding();
  try {
    m_scan.Send(HubMessage::OperationFinished(EOperation::Scan, static_cast<EScanOutcome>(outcome)));
  } catch (const std::bad_alloc&) {
    // Not told for want of memory: the windows end a scan whose thread is idle without its message.
  }
}

// The stages of a scan, one after another on the one context: walk, sorted runs and their merge, blocks of
// equal keys, content stages, groups.
EScanOutcome CFolderEnumThread::WalkAndCompare() {
  m_scan.settings.match = MatchOptionsOf(m_project.MatchOptions);
  m_scan.settings.progressStep = CGeneralSettings::GetInstance().ScanProgressStep();
  m_scan.settings.descriptors = DescriptorShares::OfThisProcess();

  CKeySorter sorter(m_scan);
  const size_t walked = Walk(sorter);
  // A stage that failed has sent its reason to the event log and stopped the scan as a cancel would.
  if (m_scan.HasFailed()) return EScanOutcome::Failed;
  if (m_scan.IsCancelled()) return EScanOutcome::Cancelled;
  m_scan.Send(HubMessage::ScanEnumDone());
  if (walked == 0) return EScanOutcome::NothingScanned;

  const std::unique_ptr<CDupFileTempStorage> stream = sorter.Finish();
  if (!stream) {
    if (m_scan.HasFailed()) return EScanOutcome::Failed;
    return m_scan.IsCancelled() ? EScanOutcome::Cancelled : EScanOutcome::Completed;
  }

  // The walk's listings and the sort's buffers are gone: their pages serve the groups' records, not the heap.
  ReturnFreeMemory();
  const int32_t files = m_files.load();
  m_scan.Send(HubMessage::ScanCompareStarted(files));
  CDupComparer comparer(m_scan, m_list);
  comparer.Compare(*stream, files);
  // Nor are the comparison's read state and blocks kept as the results are shown or reported.
  ReturnFreeMemory();
  // The statistics count the duplicates of the groups the results show, those of a stopped scan too.
  for (const auto& group : m_list.GetGroups())
    for (const CDupFileInfo& file : group->GetFiles())
      m_scan.Stats().AddDuplicate(CFileTypeStats::ExtensionKey(file.GetName()), file.GetSize(), 1);
  if (m_scan.HasFailed()) return EScanOutcome::Failed;
  if (m_scan.IsCancelled()) return EScanOutcome::Cancelled;
  return EScanOutcome::Completed;
}

size_t CFolderEnumThread::Walk(CKeySorter& sorter) {
  CFolderWalker walker = MakeWalker(sorter);
  size_t tried = 0;
  for (size_t i = 0; i < m_project.ScanPaths.GetSize() && !m_scan.IsCancelled(); ++i) {
    std::string path;
    uint32_t flag = 0;
    if (!m_project.ScanPaths.GetAt(i, path, flag) || flag == 0 || path.empty()) continue;
    m_scan.Send(HubMessage::ScanPathStarted(i));
    ++tried;
    walker.Walk(path);
  }
  const size_t walked = walker.GetScanPathsWalked();
  const size_t onVirtual = walker.GetVirtualScanPaths();
  m_virtualScanPaths.store(static_cast<int32_t>(onVirtual));
  m_unopenedScanPaths.store(static_cast<int32_t>(tried - walked - onVirtual));
  return walked;
}

CFolderWalker CFolderEnumThread::MakeWalker(CKeySorter& sorter) {
  const CFilterCriteria& filter = m_project.Filter;
  const bool needsCreationTime = DateClassTime(filter.DateMatchType) == EFileTimeKind::Creation;
  WalkOptions options;
  options.includeHidden = filter.SearchHiddenFilesFolders != 0;
  options.includeSystem = filter.SearchSystemFolders != 0;
  options.recurse = filter.SearchSubFolders != 0;

  CFolderWalker::Hooks hooks;
  hooks.onFolder = [this](const std::string& folder) {
    m_folders.fetch_add(1, std::memory_order_relaxed);
    m_scan.Send(HubMessage::ScanFolder(folder));
  };
  hooks.onFile = [this, &filter, &sorter, needsCreationTime](const std::string& folder, std::string_view name,
                                                             const struct stat& st, uint32_t attributes) {
    const int64_t created =
        needsCreationTime ? CreationTime(m_scan, folder, name, st) : static_cast<int64_t>(st.st_ctim.tv_sec);
    if (!filter.TestFile(name, st, created, attributes)) {
      m_filtered.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    HoldWhenDue(m_files.fetch_add(1, std::memory_order_relaxed) + 1);
    // A run that cannot be written has failed the scan, which ends the walk.
    if (!sorter.Add(name, folder, st)) return;
    m_scan.Stats().AddFile(name, static_cast<int64_t>(st.st_size));
  };
  hooks.isExcluded = [this](const std::string& folder) { return m_project.IsExcludedFolder(folder); };
  hooks.onSkipped = [this](SkipReason, const std::string&, std::string_view) {
    m_skipped.fetch_add(1, std::memory_order_relaxed);
  };

  CFolderWalker walker(m_scan, options, std::move(hooks));
  // An excluded folder that exists is left out by its identity, however the walk reaches it.
  for (size_t i = 0; i < m_project.ExcludedPaths.GetSize(); ++i) {
    struct stat st {};
    if (m_project.ExcludedPaths.Flags()[i] != 0 && !m_project.ExcludedPaths.Paths()[i].empty() &&
        StatPath(m_project.ExcludedPaths.Paths()[i], st, true) == 0 && S_ISDIR(st.st_mode))
      walker.ExcludeFolder(st.st_dev, st.st_ino);
  }
  return walker;
}
