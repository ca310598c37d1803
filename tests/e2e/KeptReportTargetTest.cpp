// The real program writing its report where the command line says: through symbolic links only where they may be
// followed, never beside a device or other file that is not a regular file, under a temporary name that fits
// whatever the report's name, and removing what runs that were killed left behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "reports/ReportFile.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/support/EnvironmentChange.h"
#include "tests/support/InterruptedWriter.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace {

constexpr const char* kSame = "the same bytes\n";
constexpr const char* kOld = "the file as it was\n";
constexpr uid_t kOtherUser = 65534;

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

struct stat StatusOf(const std::string& path, bool followLink) {
  struct stat st {};
  EXPECT_EQ(followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st), 0) << path;
  return st;
}

class KeptReportTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir.WriteFile("tree/a/dup.txt", kSame);
    m_dir.WriteFile("tree/b/dup.txt", kSame);
    m_project = m_dir.WriteFile("scan.gmr", ProjectText({m_dir / "tree"}, {}));
  }

  /** Runs the project with the report option `option` (such as "-csv:") aimed at `target`, and -exit. */
  ProgramResult RunReport(const std::string& option, const std::string& target) {
    return m_run.Run({"-project:" + m_project, option + target, "-exit"});
  }

  TempDir m_dir;
  CProgramRun m_run{m_dir.Path()};
  std::string m_project;
};

// The super-user's run aimed at a link in a sticky folder that everyone may write (as /tmp): the link another user
// planted there is refused whatever the system's own protection says, and the file behind it keeps its content,
// owner and mode; a link of the user's own there still leads the report into its file; a link to nothing is refused
// and stays a link.
TEST_F(KeptReportTargetTest, ALinkAnotherUserPlantedInASharedFolderIsRefusedAndTheFileBehindItStays) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the super-user can have another user plant a link";
  const std::string shared = m_dir / "shared";
  ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string secret = m_dir.WriteFile("private/secret", kOld);
  const std::string own = m_dir.WriteFile("private/own.csv", kOld);
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  for (const char* name : {"report.csv", "report.xml", "report.html"}) {
    const int planted = PlantLinkAsOrdinaryUser(shared, name, secret);
    if (planted == EPERM) GTEST_SKIP() << "the super-user cannot become an ordinary user here";
    ASSERT_EQ(planted, 0) << name;
  }
  ASSERT_EQ(::symlink(own.c_str(), (shared + "/own.csv").c_str()), 0);
  ASSERT_EQ(::symlink((m_dir / "private/missing.csv").c_str(), (shared + "/gone.csv").c_str()), 0);
  const std::vector<std::string> sharedNames = NamesIn(shared);

  struct Case {
    const char* option;
    const char* link;
    int exitStatus;
  };
  const Case cases[] = {
      {"-csv:", "report.csv", 5}, {"-xml:", "report.xml", 5}, {"-html:", "report.html", 5},
      {"-csv:", "gone.csv", 5},   {"-csv:", "own.csv", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    const std::string link = shared + "/" + c.link;
    const struct stat linkBefore = StatusOf(link, false);
    const ProgramResult result = RunReport(c.option, link);
    EXPECT_EQ(result.exitStatus, c.exitStatus) << result.errorText;
    if (c.exitStatus != 0) {
      EXPECT_NE(result.errorText.find("符号链接"), std::string::npos) << result.errorText;
      EXPECT_NE(result.errorText.find(link), std::string::npos) << result.errorText;
    }
    const struct stat linkAfter = StatusOf(link, false);
    EXPECT_TRUE(S_ISLNK(linkAfter.st_mode));
    EXPECT_EQ(linkAfter.st_ino, linkBefore.st_ino);
    EXPECT_EQ(linkAfter.st_uid, linkBefore.st_uid);
  }
  EXPECT_EQ(TempDir::ReadFile(secret), kOld);
  const struct stat secretStatus = StatusOf(secret, false);
  EXPECT_EQ(secretStatus.st_mode & 07777, 0600u);
  EXPECT_EQ(secretStatus.st_uid, 0u);
  EXPECT_NE(TempDir::ReadFile(own).find("dup.txt"), std::string::npos);
  EXPECT_EQ(NamesIn(shared), sharedNames);
  EXPECT_EQ(NamesIn(m_dir / "private"), (std::vector<std::string>{"own.csv", "secret"}));
}

// The same rule for a link that stands for a folder of the report: one that another user planted in a sticky folder
// that everyone may write is refused, naming it, whatever the system's own protection says, and the super-user's
// private file in the folder it leads to keeps its content, owner and mode; the user's own link for a folder there
// still leads the report into its folder, as does a relative target through such a link.
TEST_F(KeptReportTargetTest, AFolderLinkAnotherUserPlantedInASharedFolderIsRefusedAndTheFolderBehindItStays) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the super-user can have another user plant a link";
  const std::string shared = m_dir / "shared";
  ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string secret = m_dir.WriteFile("private/report.csv", kOld);
  ASSERT_EQ(::chmod((m_dir / "private").c_str(), 0700), 0);
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  const int planted = PlantLinkAsOrdinaryUser(shared, "evildir", m_dir / "private");
  if (planted == EPERM) GTEST_SKIP() << "the super-user cannot become an ordinary user here";
  ASSERT_EQ(planted, 0);
  ASSERT_EQ(::mkdir((m_dir / "mine").c_str(), 0755), 0);
  ASSERT_EQ(::symlink((m_dir / "mine").c_str(), (shared + "/mydir").c_str()), 0);
  const std::vector<std::string> sharedNames = NamesIn(shared);

  struct Case {
    const char* option;
    std::string target;
    int exitStatus;
  };
  const Case cases[] = {
      {"-csv:", shared + "/evildir/report.csv", 5},   {"-xml:", shared + "/evildir/report.xml", 5},
      {"-html:", shared + "/evildir/report.html", 5}, {"-csv:", shared + "/mydir/report.csv", 0},
      {"-csv:", "shared/mydir/relative.csv", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const ProgramResult result = RunReport(c.option, c.target);
    EXPECT_EQ(result.exitStatus, c.exitStatus) << result.errorText;
    if (c.exitStatus != 0) {
      EXPECT_NE(result.errorText.find(shared + "/evildir: "), std::string::npos) << result.errorText;
      EXPECT_NE(result.errorText.find("符号链接"), std::string::npos) << result.errorText;
    }
  }
  EXPECT_EQ(TempDir::ReadFile(secret), kOld);
  const struct stat secretStatus = StatusOf(secret, false);
  EXPECT_EQ(secretStatus.st_mode & 07777, 0600u);
  EXPECT_EQ(secretStatus.st_uid, 0u);
  EXPECT_EQ(NamesIn(m_dir / "private"), std::vector<std::string>{"report.csv"});
  EXPECT_EQ(StatusOf(shared + "/evildir", false).st_uid, kOtherUser);
  EXPECT_EQ(NamesIn(shared), sharedNames);
  EXPECT_EQ(NamesIn(m_dir / "mine"), (std::vector<std::string>{"relative.csv", "report.csv"}));
  EXPECT_NE(TempDir::ReadFile(m_dir / "mine/relative.csv").find("dup.txt"), std::string::npos);
}

// The system follows at most 40 links for one path, those that stand for its folders included, and the report's
// target is walked alike: 40 links are followed, whether for the file, for its folders or both, and the 41st is
// refused as a loop with nothing written.
TEST_F(KeptReportTargetTest, FortyLinksOnTheWayToTheReportAreFollowedAndTheFortyFirstIsRefused) {
  constexpr int kLinks = 41;
  const std::string chain = m_dir / "chain";
  const std::string real = m_dir / "real";
  ASSERT_EQ(::mkdir(chain.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(real.c_str(), 0755), 0);
  // f1.csv -> f2.csv -> ... -> f41.csv -> the report in `real`; dir1 -> ... -> dir41 -> `real`; in `real`,
  // r1.csv -> ... -> r21.csv -> the report there.
  for (int i = 1; i <= kLinks; ++i) {
    const std::string name = std::to_string(i);
    const std::string next = std::to_string(i + 1);
    ASSERT_EQ(::symlink((i < kLinks ? "f" + next + ".csv" : "../real/report.csv").c_str(),
                        (chain + "/f" + name + ".csv").c_str()),
              0);
    ASSERT_EQ(::symlink((i < kLinks ? "dir" + next : "../real").c_str(), (chain + "/dir" + name).c_str()), 0);
    if (i <= 21) {
      ASSERT_EQ(::symlink((i < 21 ? "r" + next + ".csv" : "report.csv").c_str(), (real + "/r" + name + ".csv").c_str()),
                0);
    }
  }
  struct Case {
    std::string target;
    bool followed;
  };
  const Case cases[] = {
      {chain + "/f2.csv", true},          {chain + "/f1.csv", false},           // 40 and 41 links for the file
      {chain + "/dir2/report.csv", true}, {chain + "/dir1/report.csv", false},  // for its folder
      {chain + "/dir22/r2.csv", true},    {chain + "/dir21/r2.csv", false},     // 20 + 20, and 21 + 20
      {chain + "/dir22/r1.csv", false},                                         // 20 + 21
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    m_dir.WriteFile("real/report.csv", kOld);
    const ProgramResult result = RunReport("-csv:", c.target);
    EXPECT_EQ(result.exitStatus, c.followed ? 0 : 5) << result.errorText;
    if (c.followed) {
      EXPECT_NE(TempDir::ReadFile(real + "/report.csv").find("dup.txt"), std::string::npos);
    } else {
      EXPECT_NE(result.errorText.find("循环的符号链接"), std::string::npos) << result.errorText;
      EXPECT_EQ(TempDir::ReadFile(real + "/report.csv"), kOld);
    }
    EXPECT_EQ(NamesIn(real).size(), 22u);
    EXPECT_EQ(NamesIn(chain).size(), 2u * kLinks);
  }
}

// The same rule for a run of an ordinary user: a link in a shared folder of a third user that neither the user nor
// that folder's owner made is refused, and the user's own file it points to stays as it was.
TEST_F(KeptReportTargetTest, AnOrdinaryUsersRunRefusesALinkAnotherUserPutInASharedFolder) {
  constexpr const char* kPreparedLink = "GEMINOR_TEST_SHARED_LINK";
  if (::geteuid() == 0) {
    const std::string base = OrdinaryUserTemporaryFolder();
    ASSERT_FALSE(base.empty()) << "no temporary folder that user " << kOtherUser << " can enter";
    const TempDir fixture(base);
    ASSERT_EQ(::chmod(fixture.Path().c_str(), 0755), 0);
    // The user's own file, in a folder of the user's own: a followed link would let the report replace it.
    const std::string mine = fixture.WriteFile("mine/report.csv", kOld);
    ASSERT_EQ(::chown((fixture / "mine").c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(::chown(mine.c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(::chmod(mine.c_str(), 0600), 0);
    // A sticky folder that everyone may write, of a third user, and in it a link of the super-user's.
    const std::string shared = fixture / "shared";
    ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(::chown(shared.c_str(), kOtherUser - 1, kOtherUser - 1), 0);
    ASSERT_EQ(::symlink(mine.c_str(), (shared + "/report.csv").c_str()), 0);
    {
      CEnvironmentChange environment;
      environment.Set(kPreparedLink, shared + "/report.csv");
      ASSERT_TRUE(RunAsOrdinaryUser());
    }
    EXPECT_EQ(TempDir::ReadFile(mine), kOld);
    EXPECT_EQ(StatusOf(mine, false).st_uid, kOtherUser);
    EXPECT_TRUE(S_ISLNK(StatusOf(shared + "/report.csv", false).st_mode));
    EXPECT_EQ(NamesIn(fixture / "mine"), std::vector<std::string>{"report.csv"});
    EXPECT_EQ(NamesIn(shared), std::vector<std::string>{"report.csv"});
    return;
  }
  ASSERT_FALSE(RunAsOrdinaryUser());
  const char* link = std::getenv(kPreparedLink);
  if (link == nullptr) GTEST_SKIP() << "only the super-user can put another user's link in place";
  const ProgramResult result = RunReport("-csv:", link);
  EXPECT_EQ(result.exitStatus, 5) << result.errorText;
  EXPECT_NE(result.errorText.find("符号链接"), std::string::npos) << result.errorText;
}

// A target that names a device, a FIFO or a folder is refused as it stands, in every format: the format's extension
// is not put on to make it name a new file beside it.
TEST_F(KeptReportTargetTest, ATargetThatIsNotARegularFileIsRefusedRatherThanGivenTheFormatsExtension) {
  const std::string targets = m_dir / "targets";
  ASSERT_EQ(::mkdir(targets.c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo((targets + "/pipe").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir((targets + "/folder").c_str(), 0755), 0);
  struct Target {
    const char* name;
    const char* kind;
  };
  std::vector<Target> kinds = {{"pipe", "命名管道"}, {"folder", "文件夹"}};
  // A node of the null device of our own: the test never names the system's device files.
  if (::geteuid() == 0 && ::mknod((targets + "/null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0)
    kinds.push_back({"null", "设备"});
  const std::vector<std::string> names = NamesIn(targets);
  for (const char* option : {"-csv:", "-xml:", "-html:"}) {
    for (const Target& target : kinds) {
      SCOPED_TRACE(std::string(option) + target.name);
      const ProgramResult result = RunReport(option, targets + "/" + target.name);
      EXPECT_EQ(result.exitStatus, 5) << result.errorText;
      EXPECT_NE(result.errorText.find(std::string("不是普通文件（") + target.kind + "）"), std::string::npos)
          << result.errorText;
      EXPECT_EQ(NamesIn(targets), names);
    }
  }
  EXPECT_TRUE(NamesIn(targets + "/folder").empty());
}

// However long the report's name (up to the longest a name may be), its temporary file's name fits beside it.
TEST_F(KeptReportTargetTest, AReportWithTheLongestNameIsWritten) {
  std::string name;
  for (int i = 0; i < 83; ++i) name += "\xE9\x87\x8D";  // "重": 249 bytes, 253 with ".csv"
  ASSERT_EQ(::mkdir((m_dir / "out").c_str(), 0755), 0);
  for (const std::string& stem : {name, std::string(251, 'r')}) {
    const ProgramResult result = RunReport("-csv:", m_dir / ("out/" + stem));
    EXPECT_EQ(result.exitStatus, 0) << result.errorText;
    EXPECT_NE(TempDir::ReadFile(m_dir / ("out/" + stem + ".csv")).find("dup.txt"), std::string::npos);
  }
  EXPECT_EQ(NamesIn(m_dir / "out"), (std::vector<std::string>{std::string(251, 'r') + ".csv", name + ".csv"}));
}

// A report whose writer was killed leaves its temporary file beside the report; the next run that writes that report
// removes it, and leaves the temporary file of a writer that still runs, and those of other reports.
TEST_F(KeptReportTargetTest, TheTemporaryFileOfAKilledRunIsRemovedByTheNextRun) {
  const std::string out = m_dir / "out";
  ASSERT_EQ(::mkdir(out.c_str(), 0755), 0);
  const auto writerOf = [](const std::string& path) {
    return [path](const CInterruptedWriter::HoldFn& hold) {
      CReportFile report;
      if (report.Open(path) && report.Write("half a report")) hold(report.TempPath());
    };
  };
  CInterruptedWriter killed(writerOf(out + "/report.csv"), ::geteuid());
  CInterruptedWriter running(writerOf(out + "/report.csv"), ::geteuid());
  CInterruptedWriter otherReport(writerOf(out + "/other.csv"), ::geteuid());
  for (CInterruptedWriter* writer : {&killed, &running, &otherReport}) ASSERT_FALSE(writer->TempPath().empty());
  killed.Kill();
  otherReport.Kill();

  ProgramResult result = RunReport("-csv:", out + "/report.csv");
  EXPECT_EQ(result.exitStatus, 0) << result.errorText;
  EXPECT_NE(TempDir::ReadFile(out + "/report.csv").find("dup.txt"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(killed.TempPath()));
  EXPECT_TRUE(std::filesystem::exists(running.TempPath()));
  EXPECT_TRUE(std::filesystem::exists(otherReport.TempPath()));

  running.Kill();
  for (const char* report : {"report.csv", "other.csv"}) {
    result = RunReport("-csv:", out + "/" + report);
    EXPECT_EQ(result.exitStatus, 0) << result.errorText;
  }
  EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"other.csv", "report.csv"}));
}

}  // namespace
