// The one writer of kept files: however a write ends, the target is the old file or the new one, whole, and no
// temporary file is left behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/AtomicFileWriter.h"
#include "platform/KeptFileCalls.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/KeptFileChecks.h"
#include "tests/support/TempDir.h"

namespace {

const std::string kOld = "the old content";
const std::string kNew = "the complete new content";

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

/** How one write ends. */
enum class EEnd {
  Commit,       ///< written, committed
  CloseCommit,  ///< written, closed, then put in place by the caller's own step (as the ZIP job does)
  Abort,        ///< written, then given up (a cancel)
  Destroy,      ///< written, then the writer goes without a commit (an exception, an early return)
  WriteFails,   ///< the disk fills up while writing
  PlaceFails,   ///< the complete file cannot take the target's name by the caller's own step
  RenameFails,  ///< the complete file cannot take the target's name by the writer's own rename
  CallerFails,  ///< the caller's own step between Close and Commit failed (a backup that cannot be made)
};

struct EndCase {
  const char* label;
  EEnd end;
  bool committed;  ///< the target holds the new content afterwards
  int error;       ///< ErrorNumber afterwards
};

const EndCase kEnds[] = {
    {"Commit", EEnd::Commit, true, 0},
    {"CloseCommit", EEnd::CloseCommit, true, 0},
    {"Abort", EEnd::Abort, false, 0},
    {"Destroy", EEnd::Destroy, false, 0},
    {"WriteFails", EEnd::WriteFails, false, EFBIG},
    {"PlaceFails", EEnd::PlaceFails, false, EXDEV},
    {"RenameFailsAcrossFileSystems", EEnd::RenameFails, false, EXDEV},
    {"RenameFailsOnAFullDisk", EEnd::RenameFails, false, ENOSPC},
    {"CallerFails", EEnd::CallerFails, false, ENOSPC},
};

// The complete file put in place by a step of the caller's own.
int RenameIntoPlace(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

/** While it lives, every rename of a kept file fails with the errno given, the file left under its old name. */
class CFailingRename {
 public:
  explicit CFailingRename(int error) : m_replaced(SetKeptFileCalls({GetKeptFileCalls().fsync, &Rename})) {
    s_error = error;
  }
  ~CFailingRename() { SetKeptFileCalls(m_replaced); }
  CFailingRename(const CFailingRename&) = delete;
  CFailingRename& operator=(const CFailingRename&) = delete;

 private:
  static int Rename(const char*, const char*) {
    errno = s_error;
    return -1;
  }

  static inline int s_error = 0;
  KeptFileCalls m_replaced;
};

/** Ends the write of `file` (open on the target) the way `c` says; answers the writer's last answer. */
bool EndWrite(CAtomicFileWriter& file, const EndCase& c) {
  switch (c.end) {
    case EEnd::Commit: return file.Write(kNew) && file.Commit();
    case EEnd::CloseCommit: return file.Write(kNew) && file.Close() && file.Commit(RenameIntoPlace);
    case EEnd::Abort:
      EXPECT_TRUE(file.Write(kNew));
      file.Abort();
      return true;
    case EEnd::Destroy: return file.Write(kNew);
    case EEnd::WriteFails: {
      const FileSizeLimit limit(4);
      EXPECT_TRUE(limit.IsSet());
      EXPECT_FALSE(file.Write(kNew));
      // The failed file is gone at once; nothing later can commit it.
      EXPECT_TRUE(file.TempPath().empty());
      return file.Commit();
    }
    case EEnd::PlaceFails:
      return file.Write(kNew) && file.Commit([](const std::string&, const std::string&) { return EXDEV; });
    case EEnd::RenameFails: {
      const CFailingRename failing(c.error);
      return file.Write(kNew) && file.Commit();
    }
    case EEnd::CallerFails:
      EXPECT_TRUE(file.Write(kNew) && file.Close());
      EXPECT_FALSE(file.TempPath().empty());
      return file.Fail(ENOSPC) || file.Commit();
  }
  return false;
}

TEST(AtomicFileWriter, TheTargetIsTheOldFileOrTheNewOneAndNoTemporaryFileIsLeft) {
  for (const bool replacing : {false, true}) {
    for (const EndCase& c : kEnds) {
      SCOPED_TRACE(std::string(c.label) + (replacing ? " replacing a file" : " of a new file"));
      TempDir dir;
      const std::string path = dir / "kept.txt";
      if (replacing) dir.WriteFile("kept.txt", kOld);
      bool answer = false;
      int error = -1;
      std::string errorText;
      {
        CAtomicFileWriter file;
        ASSERT_TRUE(file.Open(path, ".kept-", ".tmp")) << file.ErrorText();
        EXPECT_EQ(file.Target().exists, replacing);
        EXPECT_EQ(file.TempPath().rfind(dir / ".kept-", 0), 0u) << file.TempPath();
        // The temporary file is never handed down to a program started while it is open.
        const std::vector<SOpenDescriptor> open = DescriptorsOpenIn(dir.Path());
        ASSERT_EQ(open.size(), 1u);
        EXPECT_EQ(open[0].path, file.TempPath());
        EXPECT_TRUE(open[0].closedOnExec);
        answer = EndWrite(file, c);
        error = file.ErrorNumber();
        errorText = file.ErrorText();
        EXPECT_EQ(file.IsOpen(), c.end == EEnd::Destroy);
      }
      EXPECT_EQ(answer, c.committed || c.end == EEnd::Abort || c.end == EEnd::Destroy);
      EXPECT_EQ(error, c.error);
      EXPECT_EQ(errorText.empty(), c.error == 0) << errorText;
      if (c.error != 0) {
        EXPECT_EQ(errorText.rfind(path + ": ", 0), 0u) << errorText;
      }
      const bool present = c.committed || replacing;
      EXPECT_EQ(NamesIn(dir.Path()), present ? std::vector<std::string>{"kept.txt"} : std::vector<std::string>{});
      if (present) {
        EXPECT_EQ(TempDir::ReadFile(path), c.committed ? kNew : kOld);
      }
      EXPECT_TRUE(DescriptorsOpenIn(dir.Path()).empty());
    }
  }
}

/** The file or folder of a path or descriptor as "device:inode", which no rename changes. */
std::string Identity(const struct stat& st) { return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino); }

std::string IdentityOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return Identity(st);
}

/**
 * While it lives, every flush and rename by which a kept file reaches the disk is made through it and recorded in
 * order ("fsync <identity of what was flushed>", "rename <from> <to>"), then made as the system makes it. A step of
 * the caller's own that puts a file in place can record itself too ("place <from> <to>").
 */
class CRecordedKeptFileCalls {
 public:
  CRecordedKeptFileCalls() : m_replaced(SetKeptFileCalls({&Fsync, &Rename})) { s_calls = &calls; }
  ~CRecordedKeptFileCalls() {
    SetKeptFileCalls(m_replaced);
    s_calls = nullptr;
  }
  CRecordedKeptFileCalls(const CRecordedKeptFileCalls&) = delete;
  CRecordedKeptFileCalls& operator=(const CRecordedKeptFileCalls&) = delete;

  /** The step of the caller's own that moves a file into place without replacing one, recorded. */
  static int Place(const std::string& from, const std::string& to) {
    s_calls->push_back("place " + from + " " + to);
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  }

  std::vector<std::string> calls;

 private:
  static int Fsync(int fd) {
    struct stat st {};
    EXPECT_EQ(::fstat(fd, &st), 0);
    s_calls->push_back("fsync " + Identity(st));
    return ::fsync(fd);
  }
  static int Rename(const char* from, const char* to) {
    s_calls->push_back(std::string("rename ") + from + " " + to);
    return ::rename(from, to);
  }

  static inline std::vector<std::string>* s_calls = nullptr;
  KeptFileCalls m_replaced;
};

// A kept file reaches the disk before it takes the target's name, and its folder after, so that a crash at any
// moment finds the old file or the new one whole, under the target's name: the writer's own rename, a step of the
// caller's own (as the ZIP archive puts itself in place), and a project rewritten with its backup.
TEST(AtomicFileWriter, TheFileIsFlushedThenNamedThenItsFolderIsFlushed) {
  struct Case {
    const char* label;
    /** Writes the file at `path`; answers the temporary name it had (empty when not known to the caller). */
    std::function<std::string(const std::string& path)> write;
    const char* step;
  };
  const auto writeAndCommit = [](const std::string& path, CAtomicFileWriter::PlaceFn place) {
    CAtomicFileWriter file;
    EXPECT_TRUE(file.Open(path, ".kept-", ".tmp")) << file.ErrorText();
    EXPECT_TRUE(file.Write(kNew));
    const std::string temporary = file.TempPath();
    EXPECT_TRUE(file.Commit(place)) << file.ErrorText();
    return temporary;
  };
  const Case cases[] = {
      {"its own rename", [&](const std::string& path) { return writeAndCommit(path, nullptr); }, "rename"},
      {"the caller's step",
       [&](const std::string& path) { return writeAndCommit(path, &CRecordedKeptFileCalls::Place); }, "place"},
      {"a project with its backup",
       [](const std::string& path) {
         std::string error;
         EXPECT_TRUE(WriteFileAtomically(path, kNew, BackupMode::KeepAsBak, &error)) << error;
         return std::string();
       },
       "rename"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string path = dir.WriteFile("kept.txt", kOld);
    CRecordedKeptFileCalls recorded;
    const std::string temporary = c.write(path);
    ASSERT_EQ(TempDir::ReadFile(path), kNew);
    ASSERT_EQ(recorded.calls.size(), 3u) << ::testing::PrintToString(recorded.calls);
    // The name the file had is the one it was renamed from: the writer's own prefix, in the target's folder.
    const std::string named = recorded.calls[1];
    const std::string from = named.substr(named.find(' ') + 1, named.rfind(' ') - named.find(' ') - 1);
    EXPECT_EQ(from.rfind(dir.Path() + "/.", 0), 0u) << named;
    if (!temporary.empty()) {
      EXPECT_EQ(from, temporary);
    }
    EXPECT_EQ(recorded.calls,
              (std::vector<std::string>{"fsync " + IdentityOf(path), std::string(c.step) + " " + from + " " + path,
                                        "fsync " + IdentityOf(dir.Path())}));
  }
}

TEST(AtomicFileWriter, AnEmptyPathNamesNoFile) {
  CAtomicFileWriter file;
  EXPECT_FALSE(file.Open(std::string(), ".kept-"));
  EXPECT_EQ(file.ErrorNumber(), ENOENT);
  EXPECT_TRUE(file.TempPath().empty());
  EXPECT_FALSE(file.Commit());
}

TEST(AtomicFileWriter, ANewFileCanFollowAFailedOne) {
  TempDir dir;
  CAtomicFileWriter file;
  EXPECT_FALSE(file.Open(dir / "missing/kept.txt", ".kept-"));
  EXPECT_EQ(file.ErrorNumber(), ENOENT);
  ASSERT_TRUE(file.Open(dir / "kept.txt", ".kept-")) << file.ErrorText();
  EXPECT_EQ(file.ErrorNumber(), 0);
  EXPECT_TRUE(file.ErrorText().empty());
  ASSERT_TRUE(file.Write(kNew) && file.Commit()) << file.ErrorText();
  EXPECT_EQ(TempDir::ReadFile(dir / "kept.txt"), kNew);
}

}  // namespace
