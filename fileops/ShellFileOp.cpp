// One file operation on a list of files, file by file, never replacing and never losing a file.
#include "fileops/ShellFileOp.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "engine/DupFileInfo.h"
#include "fileops/NoReplaceMove.h"
#include "fileops/ScannedFileCheck.h"
#include "fileops/TrashBin.h"
#include "platform/FileTime.h"
#include "platform/FileUtil.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"

// Shared by the file operations and the ZIP code, so a stale-handle error reads as the
// changed-since-scan text everywhere instead of the system's wording.
std::string ErrnoText(int err) {
  if (err == ESTALE) return ScannedFileStateText(EScannedFileState::Changed);
  return GetErrnoText(err);
}

// Starting through Reset gives a new operation exactly the state a reset one has: not ready, no
// sources, no destinations, no results.
CShellFileOp::CShellFileOp() { Reset(); }

// The false flag, kept at the same index as the source, makes Execute stat the path at run time
// and take what is there then as its identity.
bool CShellFileOp::AddSource(const std::string& path) {
  CMarkedFile file;
  file.path = path;
  m_sources.push_back(file);
  m_sourceHasIdentity.push_back(false);
  return true;
}

// The true flag makes Execute hand this recorded identity to RunOne as it is, so any difference
// from the file now at the path leaves it alone.
bool CShellFileOp::AddSource(const CMarkedFile& file) {
  m_sources.push_back(file);
  m_sourceHasIdentity.push_back(true);
  return true;
}

// Only the pointer is kept; while it is set Sources() answers this list and the added sources are
// ignored, and Reset drops it.
void CShellFileOp::SetSourceList(const std::vector<CMarkedFile>& files) { m_sourceList = &files; }

bool CShellFileOp::AddDestination(const std::string& path) {
  m_destinations.push_back(path);
  return true;
}

// The function is not checked here; IsRunnable refuses anything outside FO_MOVE to FO_RENAME.
void CShellFileOp::SetOperation(uint32_t function, uint16_t flags) {
  m_function = function;
  m_flags = flags;
  m_ready = true;
}

// The progress handler survives a reset.
void CShellFileOp::Reset() {
  m_ready = false;
  m_started = false;
  m_aborted = false;
  m_function = 0;
  m_flags = 0;
  m_sources.clear();
  m_sourceHasIdentity.clear();
  m_sourceList = nullptr;
  m_attempted = 0;
  m_destinations.clear();
  m_failures.clear();
}

// Destination count example: 3 sources run with 1 destination (all into it) or 3 (one each), and
// are refused with 2; FO_DELETE ignores destinations.
bool CShellFileOp::IsRunnable() const {
  if (!m_ready || m_function < FO_MOVE || m_function > FO_RENAME || Sources().empty()) return false;
  if (m_function == FO_DELETE) return true;
  return m_destinations.size() == 1 || m_destinations.size() == Sources().size();
}

// m_started is cleared before the check so a refused call reports not started, while the last
// run's failures stay readable.
bool CShellFileOp::Execute(int* started, int* result, int* aborted) {
  m_started = false;
  if (started != nullptr) *started = 0;
  if (!IsRunnable()) return false;
  m_failures.clear();
  m_aborted = false;
  m_started = true;
  if (started != nullptr) *started = 1;

  const std::vector<CMarkedFile>& sources = Sources();
  m_attempted = 0;
  for (size_t i = 0; i < sources.size(); ++i) {
    // The handler is asked before file i is touched, so an abort at i leaves m_attempted at i and
    // file i untouched.
    if (m_progress && !m_progress(i, sources.size(), sources[i].path)) {
      m_aborted = true;
      break;
    }
    m_attempted = i + 1;
    // With a caller's list the flag vector is not indexed; it is sized by the added sources, not
    // by that list.
    if (m_sourceList != nullptr || m_sourceHasIdentity[i]) {
      RunOne(sources[i], i);
      continue;
    }
    // Known by path alone: it is taken as it is now, but it must be a regular file.
    CMarkedFile file = sources[i];
    struct stat st {};
    // A failed stat leaves only the path, and the check in RunOne then reports the file; a
    // symbolic link is examined itself, so it shows up as not a regular file.
    if (StatPath(file.path, st, false) == 0) {
      file.device = st.st_dev;
      file.inode = st.st_ino;
      file.size = st.st_size;
      file.lastWriteTime = TimeFromTimespec(st.st_mtim);
      file.changeStamp = CDupFileInfo::ChangeStampOf(st);
    }
    RunOne(file, i);
  }
  // Sources not reached after an abort are not counted as failures.
  if (result != nullptr) *result = static_cast<int>(m_failures.size());
  if (aborted != nullptr) *aborted = m_aborted ? 1 : 0;
  return m_failures.empty() && !m_aborted;
}

void CShellFileOp::Fail(const std::string& path, std::string reason) { m_failures.push_back({path, std::move(reason)}); }

void CShellFileOp::RunOne(const CMarkedFile& file, size_t index) {
  // Deletion re-checks the file right before touching it; any state but Unchanged leaves it in
  // place with that state's text.
  if (m_function == FO_DELETE) {
    const EScannedFileState state = CheckScannedFile(file);
    if (state != EScannedFileState::Unchanged) {
      Fail(file.path, ScannedFileStateText(state));
      return;
    }
    // When the trash refuses, the file is left and listed; it is never unlinked instead.
    if ((m_flags & FOF_ALLOWUNDO) != 0) {
      std::string error;
      if (!MoveFileToTrash(file.path, &error)) Fail(file.path, "无法移到回收站，文件保留原处：" + error);
      return;
    }
    if (const int err = UnlinkPath(file.path); err != 0) Fail(file.path, ErrnoText(err));
    return;
  }
  // With one destination every source shares it; otherwise source i goes to destination i, for
  // example source 1 of two goes to the second.
  const std::string& destination = m_destinations.size() == 1 ? m_destinations.front() : m_destinations[index];
  const bool renameOnCollision = (m_flags & FOF_RENAMEONCOLLISION) != 0;
  const bool keepSource = m_function == FO_COPY;
  CMoveResult moved;
  struct stat st {};
  // The stat follows links, so a link to a folder counts as a folder; FO_RENAME always takes the
  // destination as the full new path.
  const bool intoFolder = m_function != FO_RENAME && StatPath(destination, st, true) == 0 && S_ISDIR(st.st_mode);
  if (intoFolder) {
    moved = PlaceFile(file, destination, CFileUtil::GetFileNamePart(file.path), keepSource, renameOnCollision);
  } else {
    // A destination with no folder part is placed in ".", under its own name.
    const std::string folder = CFileUtil::GetFolderPart(destination);
    moved = PlaceFile(file, folder.empty() ? std::string(".") : folder, CFileUtil::GetFileNamePart(destination),
                      keepSource, renameOnCollision);
  }
  // PlaceFile's own reason wins; only without one is its errno turned into text.
  if (!moved.Succeeded()) Fail(file.path, moved.reason.empty() ? ErrnoText(moved.error) : moved.reason);
}
