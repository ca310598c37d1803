// The one writer of kept files: however a write ends, the target is the old file or the new one, whole, and no
// temporary file is left behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/AtomicFileWriter.h"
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
  PlaceFails,   ///< the complete file cannot take the target's name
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
    {"CallerFails", EEnd::CallerFails, false, ENOSPC},
};

// The complete file put in place by a step of the caller's own.
int RenameIntoPlace(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

/** Ends the write of `file` (open on the target) the way `end` says; answers the writer's last answer. */
bool EndWrite(CAtomicFileWriter& file, EEnd end) {
  switch (end) {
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
        answer = EndWrite(file, c.end);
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
