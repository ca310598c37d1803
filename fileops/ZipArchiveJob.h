// One ZIP job: the marked files into a new archive under a temporary name, checked, named, then sources deleted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/CancelToken.h"
#include "fileops/MarkedFile.h"
#include "fileops/ShellFileOp.h"

struct CWriteTarget;

/** What one ZIP job did. */
struct CZipJobOutcome {
  bool cancelled = false;
  bool archiveWritten = false;   // the checked archive has taken its name
  std::string error;             // why the archive was not written (empty when it was, or when nothing was asked)
  size_t entries = 0;            // entries in the written archive
  size_t deleted = 0;            // sources deleted afterwards
  std::vector<CFileOpFailure> failures;  // files not zipped, or not deleted, and why

  /** 0 when everything asked was done, 1 when some files failed, 2 when no archive was written. */
  int ResultCode() const;
};

/**
 * Zips the marked files: the archive is written to a temporary file in the target's folder (CAtomicFileWriter), read
 * back and checked (entry count, names, sizes and CRCs of every entry), and only then renamed to the target (never over
 * an existing file unless `replaceExisting`). A symbolic link there is followed where every kept file's is
 * (CheckWriteTarget): the link stays and the archive replaces the file it points to. A target that is not a regular
 * file, or a link that may not be followed or leads to nothing, is refused without being opened; a replaced archive's
 * mode and owner stay, a new one gets the mode of any new file under the umask. A cancel or any failure before that
 * removes the temporary file and deletes nothing. With `deleteSources`, each source whose entry was checked and that is
 * still the file the scan saw is then deleted. A target that is one of the sources is refused.
 */
class CZipArchiveJob {
 public:
  /** Told before each non-empty path is added, with its index in the list. */
  using AddingFn = std::function<void(size_t index, const std::string& path)>;
  /** Called once the archive is checked, right before it takes its name; after it the job is not cancelled. */
  using CommitFn = std::function<void()>;

  CZipArchiveJob(std::string zipPath, std::vector<CMarkedFile> files, bool deleteSources, bool replaceExisting);

  void SetAddingHandler(AddingFn adding) { m_adding = std::move(adding); }
  void SetCommitHandler(CommitFn commit) { m_commit = std::move(commit); }

  /** Runs the job; the cancel token is looked at between files and between blocks of a file. */
  CZipJobOutcome Run(const CCancelToken& cancel);

 private:
  bool RefuseTarget(const CWriteTarget& target, CZipJobOutcome& outcome) const;
  void DeleteSources(const std::vector<size_t>& zipped, CZipJobOutcome& outcome) const;

  std::string m_zipPath;
  std::vector<CMarkedFile> m_files;
  bool m_deleteSources;
  bool m_replaceExisting;
  AddingFn m_adding;
  CommitFn m_commit;
};
