// Moves never replace a file, keep both copies of a shared name, cross file systems safely and leave
// changed files alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "fileops/NoReplaceMove.h"
#include "fileops/ShellFileOp.h"
#include "tests/fileops/FileOpsFixture.h"

namespace {

/** A folder on another file system than the temporary folder (/dev/shm), removed afterwards. */
class OtherFileSystemDir {
 public:
  // Leaves the path empty if either stat fails or both paths share st_dev; tests skip on an empty
  // path. mkdtemp fills in the XXXXXX in place, so pattern then holds the folder's name.
  explicit OtherFileSystemDir(const std::string& sameFsPath) {
    struct stat shm {}, here {};
    if (::stat("/dev/shm", &shm) != 0 || ::stat(sameFsPath.c_str(), &here) != 0 || shm.st_dev == here.st_dev) return;
    std::string pattern = "/dev/shm/geminor-move-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
  }
  ~OtherFileSystemDir() {
    // Runs only when a folder was made.
    if (!m_path.empty()) std::system(("rm -rf '" + m_path + "'").c_str());
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

// On a stat failure this records a test failure and returns the zeroed struct, so later checks
// fail on zeros.
struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

}  // namespace

// target already holds an unrelated a.txt, so the first move takes "a (2).txt" and the second "a
// (3).txt". No file is replaced, and both sources are gone.
TEST(FileMoveTest, SameNamesFromTwoFoldersAndAnUnrelatedFileAllSurvive) {
  TempDir dir;
  const std::string x = dir.WriteFile("x/a.txt", "content of x");
  const std::string y = dir.WriteFile("y/a.txt", "content of y");
  dir.WriteFile("target/a.txt", "unrelated");

  const CMoveResult first = MoveFileIntoFolder(ScannedFile(x), dir / "target");
  const CMoveResult second = MoveFileIntoFolder(ScannedFile(y), dir / "target");

  ASSERT_TRUE(first.Succeeded());
  ASSERT_TRUE(second.Succeeded());
  EXPECT_EQ(first.finalPath, dir / "target/a (2).txt");
  EXPECT_EQ(second.finalPath, dir / "target/a (3).txt");
  EXPECT_EQ(TempDir::ReadFile(dir / "target/a.txt"), "unrelated");
  EXPECT_EQ(TempDir::ReadFile(first.finalPath), "content of x");
  EXPECT_EQ(TempDir::ReadFile(second.finalPath), "content of y");
  EXPECT_FALSE(Exists(x));
  EXPECT_FALSE(Exists(y));
}

TEST(FileMoveTest, MoveWithoutRenameOnCollisionLeavesBothFiles) {
  TempDir dir;
  const std::string source = dir.WriteFile("x/a.txt", "mine");
  dir.WriteFile("target/a.txt", "theirs");
  // false turns off renaming: the move fails with EEXIST and both files keep their content.
  const CMoveResult result = MoveFileIntoFolder(ScannedFile(source), dir / "target", false);
  EXPECT_EQ(result.error, EEXIST);
  EXPECT_EQ(TempDir::ReadFile(source), "mine");
  EXPECT_EQ(TempDir::ReadFile(dir / "target/a.txt"), "theirs");
}

TEST(FileMoveTest, FileAlreadyInTheTargetFolderStaysAsItIs) {
  TempDir dir;
  const std::string source = dir.WriteFile("t/a.txt", "here");
  // Moving a file into its own folder succeeds with the path unchanged and makes no "a (2).txt".
  const CMoveResult result = MoveFileIntoFolder(ScannedFile(source), dir / "t");
  EXPECT_TRUE(result.Succeeded());
  EXPECT_EQ(result.finalPath, source);
  EXPECT_EQ(TempDir::ReadFile(source), "here");
  EXPECT_FALSE(Exists(dir / "t/a (2).txt"));
}

TEST(FileMoveTest, FileReplacedAfterTheScanIsLeftAlone) {
  TempDir dir;
  const std::string source = dir.WriteFile("x/a.txt", "scanned");
  const CMarkedFile scanned = ScannedFile(source);
  // The content changes after the scan, so the move must refuse with a reason, keep the new
  // content, and put nothing in target.
  ReplaceFile(dir, "x/a.txt", "swapped");
  ::mkdir((dir / "target").c_str(), 0755);
  const CMoveResult result = MoveFileIntoFolder(scanned, dir / "target");
  EXPECT_FALSE(result.Succeeded());
  EXPECT_FALSE(result.reason.empty());
  EXPECT_EQ(TempDir::ReadFile(source), "swapped");
  EXPECT_FALSE(Exists(dir / "target/a.txt"));
}

TEST(FileMoveTest, OddNamesMoveByteForByte) {
  TempDir dir;
  ::mkdir((dir / "dst").c_str(), 0755);
  // These names hold a newline and a bar, start with a dash, or contain bytes that are not valid
  // UTF-8. Each must land as dst/name with its content intact.
  for (const std::string& name : {std::string("new\nline|x"), std::string("-lead"), std::string("bad\xff\xfe.bin")}) {
    const std::string source = dir.WriteFile("src/" + name, name);
    const CMoveResult moved = MoveFileIntoFolder(ScannedFile(source), dir / "dst");
    ASSERT_TRUE(moved.Succeeded()) << name;
    EXPECT_EQ(moved.finalPath, dir / ("dst/" + name));
    EXPECT_EQ(TempDir::ReadFile(moved.finalPath), name);
  }
}

TEST(FileMoveTest, AcrossFileSystemsKeepsContentModeAndTimeAndTakesAFreeName) {
  TempDir dir;
  OtherFileSystemDir other(dir.Path());
  if (other.Path().empty()) GTEST_SKIP() << "no second file system at /dev/shm";
  const std::string source = dir.WriteFile("src/a.txt", "crossing over");
  ::chmod(source.c_str(), 0640);
  // Mode 0640 and an mtime of 1200000000 s are set so the checks at 728 and 729 can show both
  // survive the copy. A blocking a.txt in the other folder forces "a (2).txt".
  const struct timespec times[2] = {{1200000000, 0}, {1200000000, 0}};
  ::utimensat(AT_FDCWD, source.c_str(), times, 0);
  { std::FILE* taken = std::fopen((other.Path() + "/a.txt").c_str(), "w"); std::fputs("taken", taken); std::fclose(taken); }

  const CMoveResult result = MoveFileIntoFolder(ScannedFile(source), other.Path());

  ASSERT_TRUE(result.Succeeded()) << result.error;
  EXPECT_EQ(result.finalPath, other.Path() + "/a (2).txt");
  EXPECT_FALSE(Exists(source));
  EXPECT_EQ(TempDir::ReadFile(result.finalPath), "crossing over");
  EXPECT_EQ(TempDir::ReadFile(other.Path() + "/a.txt"), "taken");
  const struct stat moved = StatOf(result.finalPath);
  EXPECT_EQ(moved.st_mode & 07777, 0640u);
  EXPECT_EQ(moved.st_mtim.tv_sec, 1200000000);

  // The file moving back is already named "a (2).txt" and keeps that name, because src/a.txt was
  // removed at 724.
  const CMoveResult back = MoveFileIntoFolder(ScannedFile(result.finalPath), dir / "src");
  ASSERT_TRUE(back.Succeeded());
  EXPECT_EQ(TempDir::ReadFile(dir / "src/a (2).txt"), "crossing over");
}

TEST(FileMoveTest, FailedCopyAcrossFileSystemsKeepsTheSourceAndLeavesNoPartialFile) {
  TempDir dir;
  OtherFileSystemDir other(dir.Path());
  if (other.Path().empty()) GTEST_SKIP() << "no second file system at /dev/shm";
  // 256 KiB is far beyond the 4096-byte file-size cap set below, so the copy must fail partway
  // through.
  const std::string source = dir.WriteFile("src/big.bin", std::string(256 * 1024, 'x'));
  const CMarkedFile scanned = ScannedFile(source);

  // Writes beyond 4 KiB fail with EFBIG while the limit holds.
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // Ignoring SIGXFSZ makes an over-limit write fail with EFBIG instead of ending the process.
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 4096;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // The limit and the handler are restored right after this call, so later writes in the process
  // are not capped.
  const CMoveResult result = MoveFileIntoFolder(scanned, other.Path());
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(result.error, EFBIG);
  EXPECT_EQ(TempDir::ReadFile(source), std::string(256 * 1024, 'x'));
  // A failed copy must leave no partial file under the destination name.
  EXPECT_FALSE(Exists(other.Path() + "/big.bin"));
}

TEST(ShellFileOpTest, SetUpRulesAndMultipleDestinations) {
  const struct {
    size_t sources;
    size_t destinations;
    bool runs;
  } cases[] = {{1, 1, true}, {3, 1, true}, {2, 2, true}, {2, 3, false}, {2, 0, false}};
  TempDir dir;
  for (const auto& c : cases) {
    CShellFileOp op;
    for (size_t i = 0; i < c.sources; ++i) op.AddSource(dir / ("missing" + std::to_string(i)));
    for (size_t i = 0; i < c.destinations; ++i) op.AddDestination(dir.Path());
    op.SetOperation(FO_COPY, 0);
    int started = -1;
    op.Execute(&started, nullptr, nullptr);
    EXPECT_EQ(started, c.runs ? 1 : 0) << c.sources << "/" << c.destinations;
  }
  // Without SetOperation, Execute returns false and reports it never started.
  CShellFileOp notReady;
  notReady.AddSource(dir / "a");
  int started = -1;
  EXPECT_FALSE(notReady.Execute(&started, nullptr, nullptr));
  EXPECT_EQ(started, 0);
}

TEST(ShellFileOpTest, OneDestinationPerSourceTakesEachSourceToItsOwn) {
  TempDir dir;
  const std::string a = dir.WriteFile("s/a.txt", "a");
  const std::string b = dir.WriteFile("s/b.txt", "b");
  ::mkdir((dir / "t").c_str(), 0755);
  CShellFileOp op;
  op.AddSource(a);
  op.AddSource(b);
  // With two destinations for two sources, each source is copied to its own file name rather than
  // into a folder.
  op.AddDestination(dir / "t/first.txt");
  op.AddDestination(dir / "t/second.txt");
  op.SetOperation(FO_COPY, 0);
  EXPECT_TRUE(op.Execute(nullptr, nullptr, nullptr));
  EXPECT_EQ(TempDir::ReadFile(dir / "t/first.txt"), "a");
  EXPECT_EQ(TempDir::ReadFile(dir / "t/second.txt"), "b");
}

TEST(ShellFileOpTest, PartialFailureListsExactlyTheFilesLeftAlone) {
  TempDir dir;
  const std::string a = dir.WriteFile("s/a.txt", "a");
  const std::string b = dir.WriteFile("s/b.txt", "b");
  const std::string c = dir.WriteFile("s/c.txt", "c");
  ::mkdir((dir / "t").c_str(), 0755);
  CShellFileOp op;
  op.AddSource(ScannedFile(a));
  const CMarkedFile scannedB = ScannedFile(b);
  op.AddSource(scannedB);
  op.AddSource(ScannedFile(c));
  op.AddDestination(dir / "t");
  op.SetOperation(FO_MOVE, FOF_RENAMEONCOLLISION);
  // Only b changes after its scan. The move therefore starts, returns false with result 1 and no
  // abort, lists b as its only failure, and still moves a and c.
  ReplaceFile(dir, "s/b.txt", "B");

  int started = 0, result = 0, aborted = 1;
  EXPECT_FALSE(op.Execute(&started, &result, &aborted));
  EXPECT_EQ(started, 1);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(aborted, 0);
  ASSERT_EQ(op.GetFailures().size(), 1u);
  EXPECT_EQ(op.GetFailures()[0].path, b);
  EXPECT_TRUE(Exists(dir / "t/a.txt"));
  EXPECT_TRUE(Exists(dir / "t/c.txt"));
  EXPECT_EQ(TempDir::ReadFile(b), "B");
  EXPECT_FALSE(Exists(dir / "t/b.txt"));
}

TEST(ShellFileOpTest, ProgressHandlerAbortsTheRestAndTouchesNothingMore) {
  TempDir dir;
  const std::string a = dir.WriteFile("a", "1");
  const std::string b = dir.WriteFile("b", "2");
  CShellFileOp op;
  op.AddSource(ScannedFile(a));
  op.AddSource(ScannedFile(b));
  op.SetOperation(FO_DELETE, FOF_NOCONFIRMATION);
  // The handler returns false for the second item, so the delete stops before touching b and
  // reports an abort, while a is already gone.
  op.SetProgressHandler([](size_t index, size_t, const std::string&) { return index == 0; });
  int started = 0, result = 0, aborted = 0;
  op.Execute(&started, &result, &aborted);
  EXPECT_EQ(aborted, 1);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(Exists(a));
  EXPECT_TRUE(Exists(b));
}
