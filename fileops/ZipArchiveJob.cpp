// One ZIP job: written under a temporary name, checked, named, then the sources deleted when asked.
#include "fileops/ZipArchiveJob.h"

#include <sys/stat.h>

#include "fileops/NoReplaceMove.h"
#include "fileops/ScannedFileCheck.h"
#include "fileops/ZipArchiveVerifier.h"
#include "fileops/ZipArchiveWriter.h"
#include "fileops/ZipEntryName.h"
#include "platform/AtomicFileWriter.h"
#include "platform/RegularFile.h"

// A job error outweighs file failures: an error with failures still answers 2.
int CZipJobOutcome::ResultCode() const {
  if (!error.empty()) return 2;
  return failures.empty() ? 0 : 1;
}

CZipArchiveJob::CZipArchiveJob(std::string zipPath, std::vector<CMarkedFile> files, bool deleteSources,
                               bool replaceExisting)
    : m_zipPath(std::move(zipPath)),
      m_files(std::move(files)),
      m_deleteSources(deleteSources),
      m_replaceExisting(replaceExisting) {}

// True means refused, with the reason in `outcome.error`. Sources are compared with an existing
// target by path and, following links, by device and inode, so a hard link or a link to a source
// is caught; that test comes before the replace choice, so replacing a source is refused even when
// replacing is allowed.
bool CZipArchiveJob::RefuseTarget(const CWriteTarget& target, CZipJobOutcome& outcome) const {
  if (m_zipPath.empty() || m_zipPath.front() != '/') {
    outcome.error = "请提供有效的 ZIP 文件目标路径。";
    return true;
  }
  if (target.error != 0) {
    outcome.error = "ZIP 目标" + target.reason + "：" + m_zipPath;
    return true;
  }
  // No existing file means nothing can be replaced and no source can be the target.
  if (!target.exists) return false;
  for (const CMarkedFile& file : m_files) {
    struct stat source {};
    if (file.path == m_zipPath || (StatPath(file.path, source, true) == 0 && source.st_dev == target.existing.st_dev &&
                                   source.st_ino == target.existing.st_ino)) {
      outcome.error = "ZIP 目标文件是要压缩的文件之一：" + m_zipPath;
      return true;
    }
  }
  if (!m_replaceExisting) {
    outcome.error = "ZIP 目标文件已存在：" + m_zipPath;
    return true;
  }
  return false;
}

CZipJobOutcome CZipArchiveJob::Run(const CCancelToken& cancel) {
  CZipJobOutcome outcome;
  bool anyPath = false;
  // With no non-empty path the job returns at once, with an empty error and result 0.
  for (const CMarkedFile& file : m_files) anyPath = anyPath || !file.path.empty();
  // A symbolic link at the name is followed as for every kept file: the archive replaces the file it leads to.
  const CWriteTarget target = CheckWriteTarget(m_zipPath);
  if (!anyPath || RefuseTarget(target, outcome)) return outcome;

  CAtomicFileWriter archive;
  // The temporary file is created beside the target, so the later rename stays within one folder.
  if (!archive.Open(target, ".gmr-zip-", ".tmp")) {
    outcome.error = "无法创建临时 ZIP 文件：" + ErrnoText(archive.ErrorNumber());
    return outcome;
  }

  CZipArchiveWriter writer;
  std::vector<CZipExpectedEntry> entries;
  std::vector<size_t> zipped;
  bool archiveOk = writer.Open(archive.Descriptor());
  if (!archiveOk) outcome.error = writer.LastError();
  // The loop ends at the first archive failure or a cancel; a source failure is only listed and
  // the next file is tried.
  for (size_t i = 0; archiveOk && i < m_files.size() && !cancel.IsCancelled(); ++i) {
    const CMarkedFile& file = m_files[i];
    if (file.path.empty()) continue;
    if (m_adding) m_adding(i, file.path);
    const std::string entryName = ZipEntryName(file.path);
    // A file skipped here is not in `zipped`, so it is never deleted afterwards.
    if (entryName.empty() || file.path.front() != '/') {
      outcome.failures.push_back({file.path, "该路径不能作为 ZIP 条目名称，未压缩"});
      continue;
    }
    const CZipAddOutcome added = writer.AddFile(file, entryName, cancel);
    switch (added.result) {
      case EZipAddResult::Added:
        entries.push_back({entryName, added.crc, added.size});
        // `zipped` keeps the list index of each entry in the order `entries` holds them, so only
        // checked entries can lead to a deletion.
        zipped.push_back(i);
        break;
      case EZipAddResult::SourceFailed:
        outcome.failures.push_back({file.path, "未压缩：" + added.error});
        break;
      // A cancel records nothing; the loop condition ends the run.
      case EZipAddResult::Cancelled:
        break;
      case EZipAddResult::ArchiveFailed:
        outcome.error = added.error + "：" + file.path;
        archiveOk = false;
        break;
    }
  }
  // Close runs even after a failure so minizip lets go of the stream; its error counts only when
  // none came before, keeping the first reason.
  if (!writer.Close() && archiveOk) {
    outcome.error = writer.LastError();
    archiveOk = false;
  }
  // Example: every source failed, so the archive would be empty; it is refused and removed instead
  // of being named.
  if (archiveOk && !cancel.IsCancelled() && entries.empty()) {
    outcome.error = "没有文件能被压缩";
    archiveOk = false;
  }
  // Closing the writer here is what finishes the temporary file on disk before it is read back.
  if (archiveOk && !cancel.IsCancelled() && !archive.Close()) {
    outcome.error = "无法写入 ZIP 文件：" + ErrnoText(archive.ErrorNumber());
    archiveOk = false;
  }
  // The read-back check compares against the names, CRCs and sizes gathered while the sources were
  // read.
  if (archiveOk && !cancel.IsCancelled())
    archiveOk = VerifyZipArchive(archive.TempPath(), entries, &cancel, &outcome.error);
  // The commit handler runs only for an archive that passed the check.
  if (archiveOk && m_commit) m_commit();
  // Any failure or cancel removes the temporary file before anything is named or deleted; for a
  // cancel the error is cleared so the outcome reports a cancel rather than a failure.
  if (!archiveOk || cancel.IsCancelled()) {
    archive.Abort();
    outcome.cancelled = cancel.IsCancelled();
    if (outcome.cancelled) outcome.error.clear();
    return outcome;
  }

  // Unless the user chose to replace it, the archive takes its name only when no file has taken it meanwhile.
  if (!archive.Commit(m_replaceExisting ? nullptr : MoveFileNoReplace)) {
    // A failed rename leaves archiveWritten false and deletes no source.
    outcome.error = "无法命名 ZIP 文件：" + ErrnoText(archive.ErrorNumber());
    return outcome;
  }
  outcome.archiveWritten = true;
  outcome.entries = entries.size();
  // Deletion starts only after the archive holds its final name.
  if (m_deleteSources) DeleteSources(zipped, outcome);
  return outcome;
}

// Each zipped source is checked again right before unlinking; a file changed after it was zipped
// stays and is listed with that state's text.
void CZipArchiveJob::DeleteSources(const std::vector<size_t>& zipped, CZipJobOutcome& outcome) const {
  for (const size_t index : zipped) {
    const CMarkedFile& file = m_files[index];
    const EScannedFileState state = CheckScannedFile(file);
    if (state != EScannedFileState::Unchanged) {
      outcome.failures.push_back({file.path, "未删除：" + ScannedFileStateText(state)});
    } else if (const int err = UnlinkPath(file.path); err != 0) {
      outcome.failures.push_back({file.path, "未删除：" + ErrnoText(err)});
    } else {
      ++outcome.deleted;
    }
  }
}
