// The target of a kept file and its temporary file, the writer built on them, and the two platform writers that
// use it: whole files (properties text, the scan event file) and INI files (projects, protect.ini, filetypes.ini).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/AtomicFileWriter.h"
#include "platform/IniFile.h"
#include "platform/WriteTarget.h"
#include "tests/support/InterruptedWriter.h"
#include "tests/support/KeptFileChecks.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace {

// Each case pairs a path with what CheckWriteTarget must report. That is the path after links are
// followed, whether a regular file is already there, and an errno-style code that is zero when a
// file may be written there. A missing path, even below missing folders, is accepted. A FIFO, a
// folder, a dangling link, a loop and a link pointing below a regular file each get a code.
TEST(WriteTarget, OnlyAMissingPathOrARegularFileMayTakeAFile) {
  TempDir dir;
  const std::string file = dir.WriteFile("file", "x");
  // The FIFO stands for an existing node that is neither a regular file nor a folder; the table
  // expects EINVAL for it and for the link to it.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_directories(dir / "folder");
  // These links are relative, so each resolves inside dir. "loop" points at itself, and
  // "link-to-folder-link" chains two links to reach the folder.
  std::filesystem::create_symlink("file", dir / "link-to-file");
  std::filesystem::create_symlink("fifo", dir / "link-to-fifo");
  std::filesystem::create_symlink("folder", dir / "link-to-folder");
  std::filesystem::create_symlink("gone", dir / "dangling");
  std::filesystem::create_symlink("link-to-file", dir / "link-to-link");
  std::filesystem::create_symlink("dangling", dir / "link-to-dangling");
  std::filesystem::create_symlink("loop", dir / "loop");
  std::filesystem::create_symlink("file/below", dir / "below-a-file");
  std::filesystem::create_symlink("link-to-folder", dir / "link-to-folder-link");
  // This absolute link inside folder leads back to folder, so folder/absolute-link-to-itself/new
  // must resolve to folder/new and not nest deeper.
  std::filesystem::create_symlink(dir / "folder", dir / "folder/absolute-link-to-itself");

  // resolved is what target.path must equal afterwards. exists is true only for the regular file,
  // and in that case its size is checked as well.
  struct Case {
    std::string path;
    std::string resolved;
    bool exists;
    int error;
  };
  const Case cases[] = {
      {dir / "missing", dir / "missing", false, 0},
      {dir / "no/folder/file", dir / "no/folder/file", false, 0},
      {file, file, true, 0},
      {dir / "link-to-file", file, true, 0},
      {dir / "link-to-link", file, true, 0},
      {dir / "dangling", dir / "dangling", false, ENOENT},
      {dir / "link-to-dangling", dir / "dangling", false, ENOENT},
      {dir / "below-a-file", dir / "below-a-file", false, ENOENT},
      {dir / "loop", dir / "loop", false, ELOOP},
      {dir / "fifo", dir / "fifo", false, EINVAL},
      {dir / "link-to-fifo", dir / "fifo", false, EINVAL},
      {dir / "folder", dir / "folder", false, EISDIR},
      {dir / "link-to-folder", dir / "folder", false, EISDIR},
      // Links for folders on the way are followed too: the file is written where they lead.
      {dir / "link-to-folder/new", dir / "folder/new", false, 0},
      {dir / "link-to-folder-link/new", dir / "folder/new", false, 0},
      {dir / "folder/absolute-link-to-itself/new", dir / "folder/new", false, 0},
      {dir / "link-to-folder/../file", dir / "folder/../file", true, 0},
      {dir / "link-to-folder/../link-to-file", dir / "folder/../file", true, 0},
      {dir / "dangling/new", dir / "gone/new", false, 0},
      {dir / "link-to-file/new", dir / "file/new", false, 0},
      {dir / "file/", dir / "file/", false, 0},
      {dir / "folder/", dir / "folder", false, EISDIR},
      {dir / "folder/.", dir / "folder/.", false, EISDIR},
      {dir / "loop/new", dir / "loop", false, ELOOP},
  };
  // The reason text must be empty exactly when error is zero, so an accepted target carries no
  // text and every refusal carries some.
  for (const Case& c : cases) {
    const CWriteTarget target = CheckWriteTarget(c.path);
    EXPECT_EQ(target.path, c.resolved) << c.path;
    EXPECT_EQ(target.exists, c.exists) << c.path;
    EXPECT_EQ(target.error, c.error) << c.path;
    EXPECT_EQ(target.reason.empty(), c.error == 0) << c.path << ": " << target.reason;
    // existing holds the stat of the file that was found. Size 1 matches the "x" written above,
    // which shows it describes the resolved file and not a link on the way.
    if (c.exists) {
      EXPECT_EQ(target.existing.st_size, 1) << c.path;
    }
  }
}

// Temporary files are made twice for a missing target and twice for an existing one with mode
// 0604. Both calls must succeed and give different names within one process.
TEST(WriteTarget, TheTemporaryFileLiesBesideTheTargetIsNewAndClosedOnExec) {
  TempDir dir;
  const std::string old = dir.WriteFile("kept/old.txt", "old");
  ASSERT_EQ(::chmod(old.c_str(), 0604), 0);
  for (const std::string& target : {dir / "kept/new.txt", old}) {
    SCOPED_TRACE(target);
    std::string first;
    std::string second;
    const int a = CreateTempBeside(CheckWriteTarget(target), ".pre-", ".suf", first);
    const int b = CreateTempBeside(CheckWriteTarget(target), ".pre-", ".suf", second);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(first, second);
    // The name says whose it is: the kind, the target's name and the writer's process.
    const std::string head =
        ".pre-" + std::filesystem::path(target).filename().string() + "." + std::to_string(::getpid()) + "-";
    // Each name must be prefix, target name, ".", pid, "-", six characters, then the suffix. For
    // new.txt that is ".pre-new.txt.<pid>-" followed by six characters and ".suf".
    for (const std::string& temp : {first, second}) {
      const std::string name = std::filesystem::path(temp).filename();
      EXPECT_EQ(std::filesystem::path(temp).parent_path(), dir / "kept");
      EXPECT_EQ(name.rfind(head, 0), 0u) << name;
      EXPECT_EQ(name.size(), (head + "XXXXXX.suf").size()) << name;
      EXPECT_EQ(name.substr(name.size() - 4), ".suf") << name;
    }
    // Exactly the two descriptors just made may be open in the folder, and both must carry
    // close-on-exec, so a process started later does not inherit them.
    const std::vector<SOpenDescriptor> open = DescriptorsOpenIn(dir / "kept");
    ASSERT_EQ(open.size(), 2u);
    EXPECT_TRUE(open[0].closedOnExec && open[1].closedOnExec);
    // The replaced file's mode is there before a byte is written.
    struct stat st {};
    // fstat on descriptor a looks at the temporary file itself. Size 0 shows that nothing of the
    // old file was copied into it.
    ASSERT_EQ(::fstat(a, &st), 0);
    EXPECT_EQ(st.st_size, 0);
    if (target == old) {
      EXPECT_EQ(st.st_mode & 07777, 0604u);
    }
    ::close(a);
    ::close(b);
    ::unlink(first.c_str());
    ::unlink(second.c_str());
  }
}

// With the target's folder missing, CreateTempBeside must return -1, leave errno at ENOENT and
// leave the name empty, so the caller has nothing to remove.
TEST(WriteTarget, ATemporaryFileInAMissingFolderIsAnErrorAndNothing) {
  TempDir dir;
  std::string temp;
  // errno is cleared first, so the ENOENT checked below can only come from this call.
  errno = 0;
  EXPECT_EQ(CreateTempBeside(CheckWriteTarget(dir / "missing/x"), ".t-", "", temp), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(temp.empty());
}

// The rule of the system's protected links, applied whatever the system's setting: a link in a sticky folder that
// everyone may write is followed only when it is this process's user's or the folder owner's.
TEST(WriteTarget, ALinkInASharedFolderIsFollowedOnlyWhenItsOwnerMayBeTrusted) {
  // chown and lchown to another user need the super-user, so the test is skipped for anyone else.
  if (::geteuid() != 0) GTEST_SKIP() << "only the super-user can make links of other users";
  // kOther is a user id other than root. The cases hand folders and links to it.
  constexpr uid_t kOther = 65534;
  // folderMode, folderOwner and linkOwner set up one folder. followed says whether
  // CheckWriteTarget may go through the link placed in it.
  struct Case {
    const char* label;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    bool followed;
  };
  // Only the first case is refused. Its folder is sticky and writable by everyone, and the link
  // belongs neither to the process's user (root) nor to the folder's owner. Dropping either the
  // sticky bit or the others' write bit makes the link followed again.
  const Case cases[] = {
      {"another user's link in a sticky folder everyone may write", 01777, 0, kOther, false},
      {"own link there", 01777, 0, 0, true},
      {"the folder owner's link there", 01777, kOther, kOther, true},
      {"another user's link in a folder everyone may write, not sticky", 0777, 0, kOther, true},
      {"another user's link in a sticky folder only its group may write", 01775, 0, kOther, true},
  };
  TempDir dir;
  const std::string file = dir.WriteFile("file", "x");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case gets its own folder, named by the case's index (0 to 4), because modes and owners
    // differ from case to case.
    const std::string folder = dir / std::to_string(&c - cases);
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
    const std::string link = folder + "/link";
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    // lchown changes the owner of the link itself rather than of the file it points to, and the
    // rule looks at the link's owner.
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    // The link is followed alike when reached through a link of the process's own, and a link there that stands
    // for the file's folder alike.
    const std::string own = folder + "-own-link";
    ASSERT_EQ(::symlink(link.c_str(), own.c_str()), 0);
    const std::string folderLink = folder + "/folder-link";
    // folderLink points at dir, so folderLink/file names the same file as link. Here the link is a
    // folder on the way rather than the last part of the path.
    ASSERT_EQ(::symlink(dir.Path().c_str(), folderLink.c_str()), 0);
    ASSERT_EQ(::lchown(folderLink.c_str(), c.linkOwner, c.linkOwner), 0);
    const std::string ownFolderLink = folder + "-own-folder-link";
    ASSERT_EQ(::symlink(folderLink.c_str(), ownFolderLink.c_str()), 0);
    // Each pair holds a path to check and the link that target.path must report when refused. That
    // is the link in the shared folder where following stopped, not the path that was asked for.
    const std::pair<std::string, std::string> paths[] = {
        {link, link},
        {own, link},
        {folderLink + "/file", folderLink},
        {ownFolderLink + "/file", folderLink},
    };
    for (const auto& [path, refused] : paths) {
      const CWriteTarget target = CheckWriteTarget(path);
      EXPECT_EQ(target.error, c.followed ? 0 : EACCES) << path;
      EXPECT_EQ(target.exists, c.followed) << path;
      EXPECT_EQ(target.path, c.followed ? file : refused) << path;
      // The reason must contain the phrase 符号链接 exactly when the link is refused.
      EXPECT_EQ(target.reason.find("符号链接") != std::string::npos, !c.followed) << target.reason;
    }
  }
}

// Target names of many byte lengths, up to the folder's name limit, must each get a temporary name
// within that limit. The commit must still land on the full target name.
TEST(WriteTarget, EveryTargetNameGetsATemporaryNameWithinTheLongestNameOfItsFolder) {
  TempDir dir;
  // pathconf gives the longest name, in bytes, that the folder's file system takes.
  const long longest = ::pathconf(dir.Path().c_str(), _PC_NAME_MAX);
  ASSERT_GT(longest, 0);
  std::string cjk;
  // 85 three-byte characters make 255 bytes, and 82 of them plus ".zip" make 250. The "x"…"y" name
  // is 1 + 252 + 1 = 254 bytes and shifts every character boundary by one byte.
  for (int i = 0; i < 85; ++i) cjk += "\xE9\x87\x8D";  // "重", three bytes
  std::string faces;
  // 63 four-byte characters make 252 bytes; with "abc" added the name is 255 bytes.
  for (int i = 0; i < 63; ++i) faces += "\xF0\x9F\x98\x80";  // four bytes each
  const std::string names[] = {
      std::string(static_cast<size_t>(longest), 'a'),      cjk,           cjk.substr(0, 82 * 3) + ".zip",
      std::string("x").append(cjk, 0, 84 * 3).append("y"), faces + "abc", "short.zip",
  };
  // prefix and tail are what the temporary name adds around the target's name. tail is ".", the
  // pid and "-XXXXXX.tmp", and only its length is used.
  const std::string prefix = ".gmr-zip-";
  const std::string tail = std::string(".").append(std::to_string(::getpid())).append("-XXXXXX.tmp");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    CAtomicFileWriter file;
    ASSERT_TRUE(file.Open(dir / name, prefix, ".tmp")) << file.ErrorText();
    const std::string temp = std::filesystem::path(file.TempPath()).filename();
    EXPECT_LE(temp.size(), static_cast<size_t>(longest));
    // The target's name, shortened no more than it must be and never inside a character.
    ASSERT_GT(temp.size(), prefix.size() + tail.size());
    // part is what is left of the target's name once prefix and tail are removed. It must be a
    // leading piece of the name.
    const std::string part = temp.substr(prefix.size(), temp.size() - prefix.size() - tail.size());
    EXPECT_EQ(name.compare(0, part.size(), part), 0) << part;
    // The name may be cut only as far as the limit needs, plus at most three bytes so that no
    // character is split. With limit 255, a 255-byte name, prefix 9 and a 5-digit pid (tail 17),
    // part must keep at least 226 bytes.
    EXPECT_GE(part.size() + prefix.size() + tail.size() + 3,
              std::min(name.size() + prefix.size() + tail.size(), static_cast<size_t>(longest)));
    if (part.size() < name.size()) {
      // A byte of the form 10xxxxxx continues a UTF-8 character, so the byte right after the cut
      // must not be one.
      EXPECT_NE(static_cast<unsigned char>(name[part.size()]) & 0xC0, 0x80) << part;
    }
    // Writing and committing shows that the shortened temporary name still leads to the full
    // target name.
    ASSERT_TRUE(file.Write("kept") && file.Commit()) << file.ErrorText();
    EXPECT_EQ(TempDir::ReadFile(dir / name), "kept");
  }
}

// A write that was killed leaves its temporary file; the next write of the same target removes it, and nothing that
// another writer, another target, another user or the user made.
TEST(WriteTarget, AWriteRemovesWhatKilledWritersOfItsTargetLeftAndNothingElse) {
  // A folder where another user may write too, and reach.
  TempDir dir(::geteuid() == 0 ? OrdinaryUserTemporaryFolder() : std::filesystem::temp_directory_path().string());
  // Mode 0777 lets the writer running as another user create its temporary file in this folder
  // too.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
  const std::string target = dir / "kept.txt";
  // writerOf builds the job for a CInterruptedWriter. The job opens a temporary file for path with
  // the given prefix, writes part of it, and passes the temporary path to hold without committing.
  const auto writerOf = [](const std::string& path, const std::string& prefix) {
    return [path, prefix](const CInterruptedWriter::HoldFn& hold) {
      CAtomicFileWriter file;
      if (file.Open(path, prefix, ".tmp") && file.Write("half")) hold(file.TempPath());
    };
  };
  // Each writer leaves one temporary file. They differ in what must keep it: running stays alive,
  // otherTarget writes other.txt, otherKind uses another prefix, and the names of madeLink and
  // madeFolder are taken over below.
  CInterruptedWriter killed(writerOf(target, ".kept-"), ::geteuid());
  CInterruptedWriter killedAgain(writerOf(target, ".kept-"), ::geteuid());
  CInterruptedWriter running(writerOf(target, ".kept-"), ::geteuid());
  CInterruptedWriter otherTarget(writerOf(dir / "other.txt", ".kept-"), ::geteuid());
  CInterruptedWriter otherKind(writerOf(target, ".gmr-write-"), ::geteuid());
  CInterruptedWriter madeLink(writerOf(target, ".kept-"), ::geteuid());
  CInterruptedWriter madeFolder(writerOf(target, ".kept-"), ::geteuid());
  std::vector<CInterruptedWriter*> writers = {&killed,    &killedAgain, &running,   &otherTarget,
                                              &otherKind, &madeLink,    &madeFolder};
  std::optional<CInterruptedWriter> otherUser;
  // When run as root, one more writer runs as another user id, and its temporary file must stay
  // too.
  if (::geteuid() == 0) writers.push_back(&otherUser.emplace(writerOf(target, ".kept-"), 65534));
  // Every writer except running is killed, so only running's process is alive when the final write
  // begins.
  for (CInterruptedWriter* writer : writers) {
    ASSERT_FALSE(writer->TempPath().empty());
    if (writer != &running) writer->Kill();
  }
  // Names of a killed writer's pattern that the user made: a link (to a file that must stay) and a folder.
  const std::string linked = dir.WriteFile("linked.txt", "the user's");
  // The killed writer's name now holds a link to linked.txt. It matches the pattern but is not the
  // regular file that writer made.
  ASSERT_EQ(::unlink(madeLink.TempPath().c_str()), 0);
  ASSERT_EQ(::symlink(linked.c_str(), madeLink.TempPath().c_str()), 0);
  ASSERT_EQ(::unlink(madeFolder.TempPath().c_str()), 0);
  ASSERT_EQ(::mkdir(madeFolder.TempPath().c_str(), 0755), 0);

  // This write of the same target with the same prefix is the one expected to clear the leftovers.
  CAtomicFileWriter file;
  ASSERT_TRUE(file.Open(target, ".kept-", ".tmp") && file.Write("whole") && file.Commit()) << file.ErrorText();
  EXPECT_EQ(TempDir::ReadFile(target), "whole");
  // Only the files of killed and killedAgain must be gone. lstat checks each name itself, so a
  // link is seen even when its target exists.
  for (const CInterruptedWriter* writer : writers) {
    const bool removed = writer == &killed || writer == &killedAgain;
    struct stat st {};
    EXPECT_EQ(::lstat(writer->TempPath().c_str(), &st) != 0, removed) << writer->TempPath();
  }
  // The link was not followed: the file it pointed to keeps its text.
  EXPECT_EQ(TempDir::ReadFile(linked), "the user's");
}

/** One writer of this library, called as the program calls it. */
struct PlatformWriter {
  // label names the parameterized case. write takes a path and an error string and returns whether
  // the file was written.
  const char* label;
  KeptFileWriter write;
};

// Each entry copies its writer's own error text into error, so the shared checks below run
// unchanged against all three writers.
const PlatformWriter kWriters[] = {
    {"AtomicFileWriter",
     [](const std::string& path, std::string& error) {
       CAtomicFileWriter file;
       // && stops at the first failing step, so ErrorText holds that step's reason and the later
       // steps never run.
       const bool written = file.Open(path, ".kept-") && file.Write("kept\n") && file.Commit();
       error = file.ErrorText();
       return written;
     }},
    {"WholeFile",
     [](const std::string& path, std::string& error) {
       return WriteFileAtomically(path, "Name: a.txt\r\n", BackupMode::None, &error);
     }},
    {"IniFile",
     [](const std::string& path, std::string& error) {
       CIniDocument doc;
       doc.SetValue("General", "Version", "1.0");
       CIniFile file(path);
       const bool saved = file.Save(doc, true);
       error = file.LastError();
       return saved;
     }},
};

// gtest calls PrintTo to show a parameter, and printing the label keeps failure messages readable.
void PrintTo(const PlatformWriter& writer, std::ostream* out) { *out << writer.label; }

class PlatformKeptFileTest : public ::testing::TestWithParam<PlatformWriter> {};

TEST_P(PlatformKeptFileTest, TargetsThatAreNotFilesAreRefusedWithoutBeingOpened) {
  // Each shared check from KeptFileChecks runs this writer against a target named "kept.ini".
  ExpectNonRegularTargetsRefused(GetParam().write, "kept.ini");
}

TEST_P(PlatformKeptFileTest, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode) {
  ExpectModesOfNewAndReplacedFiles(GetParam().write, "kept.ini");
}

TEST_P(PlatformKeptFileTest, AFailedWriteLeavesTheEarlierFileWholeAndNoTemporaryFile) {
  ExpectFailedWritesLeaveNothingBehind(GetParam().write, "kept.ini");
}

TEST_P(PlatformKeptFileTest, LinksAreFollowedOnlyWhereAllowed) {
  ExpectLinksFollowedOnlyWhereAllowed(GetParam().write, "kept.ini");
}

TEST_P(PlatformKeptFileTest, AReplacedFileKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the super-user can give a file to another user";
  ExpectReplacedFileKeepsItsOwner(GetParam().write, "kept.ini");
}

// The name generator turns each label into the test's suffix, for example
// Writers/PlatformKeptFileTest.LinksAreFollowedOnlyWhereAllowed/IniFile.
INSTANTIATE_TEST_SUITE_P(Writers, PlatformKeptFileTest, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
