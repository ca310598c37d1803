// The folder walk: what is reported, skipped, announced and entered; links, special files, loops, errors.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/FolderWalker.h"
#include "platform/RegularFile.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/DeepTree.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace {

/** Everything one walk reported, with paths relative to the tree. */
struct WalkRecord {
  std::vector<std::string> files;
  std::vector<std::string> folders;
  std::map<SkipReason, std::vector<std::string>> skipped;
  std::vector<ScanEvent> events;
};

class WalkRecorder {
 public:
  /** Records the walks of `root` by a scan whose pool has `threads` threads (0: the machine's). */
  explicit WalkRecorder(std::string root, unsigned threads = 0) : m_root(std::move(root)) {
    m_context.scan.settings.content.threads = threads;
  }

  /** A walker of this recorder's scan that reports here. */
  CFolderWalker Walker(const WalkOptions& options) { return CFolderWalker(m_context.scan, options, Hooks()); }

  CFolderWalker::Hooks Hooks() {
    CFolderWalker::Hooks hooks;
    hooks.onFile = [this](const std::string& folder, std::string_view name, const struct stat& st, uint32_t) {
      EXPECT_TRUE(S_ISREG(st.st_mode));
      m_record.files.push_back(Relative(folder + "/" + std::string(name)));
    };
    hooks.onFolder = [this](const std::string& path) { m_record.folders.push_back(Relative(path)); };
    hooks.onSkipped = [this](SkipReason reason, const std::string& folder, std::string_view name) {
      m_record.skipped[reason].push_back(Relative(folder + "/" + std::string(name)));
    };
    hooks.isExcluded = [](const std::string& path) { return path.size() >= 5 && path.substr(path.size() - 5) == "/excl"; };
    return hooks;
  }

  WalkRecord Sorted() {
    WalkRecord record = m_record;
    record.events = m_context.Events();
    std::sort(record.files.begin(), record.files.end());
    std::sort(record.folders.begin(), record.folders.end());
    for (auto& [reason, names] : record.skipped) std::sort(names.begin(), names.end());
    return record;
  }

 private:
  std::string Relative(std::string path) const {
    const std::string prefix = m_root + "/";
    if (path.compare(0, prefix.size(), prefix) == 0) path.erase(0, prefix.size());
    std::string::size_type doubled;
    while ((doubled = path.find("//")) != std::string::npos) path.erase(doubled, 1);
    return path;
  }

  std::string m_root;
  TestScanContext m_context;
  WalkRecord m_record;
};

using Names = std::vector<std::string>;

void MakeTree(const TempDir& dir) {
  dir.WriteFile("a.txt", "a");
  dir.WriteFile(".hidden", "h");
  dir.WriteFile("sub/b.txt", "b");
  dir.WriteFile("sub/deep/c.txt", "c");
  dir.WriteFile("excl/d.txt", "d");
  dir.WriteFile(".hdir/e.txt", "e");
}

/** The walk's tests with the walk reading every folder itself (a scan of one thread) and with helpers reading ahead
 *  of it (the scan's other threads). */
class FolderWalkerThreads : public ::testing::TestWithParam<unsigned> {};

INSTANTIATE_TEST_SUITE_P(ReadBy, FolderWalkerThreads, ::testing::Values(1u, 2u, 8u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                           return std::to_string(info.param) + "Threads";
                         });

TEST_P(FolderWalkerThreads, ReportsFilesAnnouncesFoldersAndSkipsHiddenAndExcluded) {
  TempDir dir;
  MakeTree(dir);
  WalkRecorder recorder(dir.Path(), GetParam());
  CFolderWalker walker = recorder.Walker(WalkOptions{});
  EXPECT_TRUE(walker.Walk(dir.Path()));
  const WalkRecord record = recorder.Sorted();
  EXPECT_EQ(record.files, (Names{"a.txt", "sub/b.txt", "sub/deep/c.txt"}));
  EXPECT_EQ(record.folders, (Names{"sub", "sub/deep"}));
  EXPECT_EQ(record.skipped.at(SkipReason::Hidden), (Names{".hdir", ".hidden"}));
  EXPECT_EQ(record.skipped.at(SkipReason::Excluded), (Names{"excl"}));
  EXPECT_TRUE(record.events.empty());
}

TEST_P(FolderWalkerThreads, HiddenItemsWhenAllowedAndNoDescentWithoutRecursion) {
  TempDir dir;
  MakeTree(dir);
  WalkRecorder recorder(dir.Path(), GetParam());
  WalkOptions options;
  options.includeHidden = true;
  options.recurse = false;
  CFolderWalker walker = recorder.Walker(options);
  walker.Walk(dir.Path());
  const WalkRecord record = recorder.Sorted();
  EXPECT_EQ(record.files, (Names{".hidden", "a.txt"}));
  // Direct subfolders are still announced, but not entered.
  EXPECT_EQ(record.folders, (Names{".hdir", "sub"}));
}

TEST_P(FolderWalkerThreads, LinksAreNeverFollowedAndSpecialFilesNeverReported) {
  TempDir dir;
  dir.WriteFile("d/e.txt", "x");
  dir.WriteFile("f.txt", "x");
  std::filesystem::create_directory_symlink("..", dir / "d/loop");
  std::filesystem::create_symlink(dir / "f.txt", dir / "link.txt");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  WalkRecorder recorder(dir.Path(), GetParam());
  CFolderWalker walker = recorder.Walker(WalkOptions{});
  walker.Walk(dir.Path());
  const WalkRecord record = recorder.Sorted();
  EXPECT_EQ(record.files, (Names{"d/e.txt", "f.txt"}));
  EXPECT_EQ(record.skipped.at(SkipReason::SymbolicLink), (Names{"d/loop", "link.txt"}));
  EXPECT_EQ(record.skipped.at(SkipReason::SpecialFile), (Names{"pipe"}));
}

TEST_P(FolderWalkerThreads, EachFolderIsWalkedOnceAcrossOverlappingScanPaths) {
  TempDir dir;
  dir.WriteFile("sub/b.txt", "b");
  dir.WriteFile("a.txt", "a");
  WalkRecorder recorder(dir.Path(), GetParam());
  CFolderWalker walker = recorder.Walker(WalkOptions{});
  walker.Walk(dir / "sub/");
  walker.Walk(dir.Path());
  walker.Walk(dir.Path() + "/");
  const WalkRecord record = recorder.Sorted();
  EXPECT_EQ(record.files, (Names{"a.txt", "sub/b.txt"}));
  EXPECT_EQ(record.skipped.at(SkipReason::AlreadyWalked).size(), 2u);
}

TEST(FolderWalker, VirtualFileSystemsAreNotEntered) {
  TempDir dir;
  WalkRecorder recorder(dir.Path());
  CFolderWalker walker = recorder.Walker(WalkOptions{true, true, true});
  walker.Walk("/proc");
  walker.Walk("/sys");
  const WalkRecord record = recorder.Sorted();
  EXPECT_TRUE(record.files.empty());
  EXPECT_EQ(record.skipped.at(SkipReason::VirtualFileSystem).size(), 2u);
}

TEST(FolderWalker, SystemTreesAreSkippedUnlessAllowed) {
  TempDir dir;
  WalkRecorder recorder(dir.Path());
  WalkOptions options;
  options.recurse = false;
  CFolderWalker walker = recorder.Walker(options);
  walker.Walk("/etc");
  const WalkRecord record = recorder.Sorted();
  EXPECT_TRUE(record.files.empty());
  EXPECT_TRUE(record.folders.empty());
  EXPECT_FALSE(record.skipped.at(SkipReason::System).empty());
}

TEST_P(FolderWalkerThreads, CancelStopsAtTheNextEntry) {
  TempDir dir;
  for (char c = 'a'; c <= 't'; ++c) dir.WriteFile(std::string(1, c), "x");
  TestScanContext context;
  context.scan.settings.content.threads = GetParam();
  int files = 0;
  CFolderWalker::Hooks hooks;
  hooks.onFile = [&](const std::string&, std::string_view, const struct stat&, uint32_t) {
    ++files;
    context.scan.CancelToken().Cancel();
  };
  CFolderWalker walker(context.scan, WalkOptions{}, hooks);
  EXPECT_FALSE(walker.Walk(dir.Path()));
  EXPECT_EQ(files, 1);
}

/** How WalkInOrder walks. */
struct OrderedWalk {
  unsigned threads = 1;
  bool cancelled = false;
  /** The walk's shares of descriptors; none for those of the process. */
  std::optional<DescriptorShares> descriptors;
};

/** What WalkInOrder saw. */
struct WalkCalls {
  /** Every hook call and event, in the order they came. */
  std::vector<std::string> calls;
  /** The most folders under the root the process held open when a hook was called. */
  size_t mostOpenUnderRoot = 0;
  /** The most folders the walk itself held open, as it counts them. */
  size_t mostFoldersOpen = 0;
};

/** Walks `root` as asked, recording every hook call and event in the order they came. */
WalkCalls WalkInOrder(const std::string& root, const OrderedWalk& walk) {
  WalkCalls result;
  std::vector<std::string>& calls = result.calls;
  TestScanContext context;
  context.scan.settings.content.threads = walk.threads;
  if (walk.descriptors) context.scan.settings.descriptors = *walk.descriptors;
  if (walk.cancelled) context.scan.CancelToken().Cancel();
  // The events logged since the last call go before it: the walk logs them on its own thread, in order.
  size_t eventsSeen = 0;
  const auto takeEvents = [&] {
    if (walk.descriptors) result.mostOpenUnderRoot = std::max(result.mostOpenUnderRoot, OpenDescriptorsUnder(root));
    if (context.log.Count() == eventsSeen) return;
    const std::vector<CScanErrorEntry> entries = context.log.Entries();
    for (; eventsSeen < entries.size(); ++eventsSeen) calls.push_back("event " + entries[eventsSeen].text);
  };
  CFolderWalker::Hooks hooks;
  hooks.onFile = [&](const std::string& folder, std::string_view name, const struct stat& st, uint32_t attributes) {
    takeEvents();
    calls.push_back("file " + folder + "/" + std::string(name) + " " + std::to_string(st.st_ino) + " " +
                    std::to_string(attributes));
  };
  hooks.onFolder = [&](const std::string& path) {
    takeEvents();
    calls.push_back("folder " + path);
  };
  hooks.onSkipped = [&](SkipReason reason, const std::string& folder, std::string_view name) {
    takeEvents();
    calls.push_back("skip " + std::to_string(static_cast<int>(reason)) + " " + folder + "/" + std::string(name));
  };
  hooks.isExcluded = [](const std::string& path) { return path.size() >= 5 && path.substr(path.size() - 5) == "/excl"; };
  CFolderWalker walker(context.scan, WalkOptions{}, hooks);
  walker.Walk(root);
  takeEvents();
  result.mostFoldersOpen = walker.GetMostFoldersOpen();
  return result;
}

/** Every hook call and event of a walk with `threads`, in the order they came (a cancelled walk when `cancelled`). */
std::vector<std::string> WalkInOrder(const std::string& root, unsigned threads, bool cancelled = false) {
  return WalkInOrder(root, OrderedWalk{threads, cancelled, std::nullopt}).calls;
}

TEST(FolderWalker, HelpersReadingAheadChangeNothingTheWalkReports) {
  TempDir dir;
  // Folders large enough to be read ahead, nested, beside small ones, links, hidden and excluded items.
  for (int f = 0; f < 12; ++f) {
    const std::string folder = "big" + std::to_string(f);
    for (int i = 0; i < 300; ++i) dir.WriteFile(folder + "/a-rather-long-file-name-" + std::to_string(i) + ".dat", "x");
    dir.WriteFile(folder + "/inner/deeper/z.txt", "z");
    for (int i = 0; i < 250; ++i) dir.WriteFile(folder + "/inner/a-rather-long-inner-name-" + std::to_string(i), "y");
  }
  MakeTree(dir);
  std::filesystem::create_directory_symlink(dir / "big0", dir / "big0/inner/loop");
  const std::vector<std::string> alone = WalkInOrder(dir.Path(), 1);
  EXPECT_GT(alone.size(), 6000u);
  for (const unsigned threads : {2u, 8u}) EXPECT_EQ(WalkInOrder(dir.Path(), threads), alone) << threads;

  // A cancel stops a walk with helpers as it stops one without.
  EXPECT_TRUE(WalkInOrder(dir.Path(), 8, true).empty());
}

TEST(FolderWalker, EveryFolderOpenedIsClosedOnceTheWalkerEnds) {
  // Many more folders than the helpers close at a time, in one level and nested.
  TempDir dir;
  for (int f = 0; f < 150; ++f) dir.WriteFile("flat" + std::to_string(f) + "/x/y/f.txt", "x");
  for (const unsigned threads : {1u, 2u, 8u}) {
    size_t files = 0;
    {
      TestScanContext context;
      context.scan.settings.content.threads = threads;
      CFolderWalker::Hooks hooks;
      hooks.onFile = [&files](const std::string&, std::string_view, const struct stat&, uint32_t) { ++files; };
      CFolderWalker walker(context.scan, WalkOptions{}, hooks);
      walker.Walk(dir.Path());
    }
    EXPECT_EQ(files, 150u) << threads;
    EXPECT_EQ(OpenDescriptorsUnder(dir.Path()), 0u) << threads;
  }
}

TEST(FolderWalker, AChainOfTwentyThousandFoldersIsWalkedToItsEndAndItsDuplicatesFound) {
  // One chain in memory for both: its folders take seconds to remove from a disk.
  constexpr size_t kLevels = 20000;
  const TempDir dir(FolderForManyFolders());
  dir.WriteFile("same.txt", "x");
  const std::string bottom = MakeFolderChain(dir.Path(), kLevels);
  WriteFileAt(bottom, "same.txt", "x");

  CDupList list;
  TestScan scan;
  scan.root = dir.Path();
  scan.scanPaths = {dir.Path()};
  scan.walk.includeSystem = true;
  const TestScanResult result = scan.Run(list);
  EXPECT_TRUE(result.completed);
  EXPECT_TRUE(result.events.empty());
  // The deep one's path, relative to the tree, is longer than the system's limit on paths.
  const std::string deep = bottom.substr(dir.Path().size() + 1) + "/same.txt";
  ASSERT_GT(deep.size(), size_t{PATH_MAX});
  EXPECT_EQ(result.groupCount, 1u);
  EXPECT_TRUE(result.groups == (std::vector<Names>{{deep, "same.txt"}}));

  for (const unsigned threads : {1u, 8u}) {
    SCOPED_TRACE(threads);
    TestScanContext context;
    context.scan.settings.content.threads = threads;
    // Only counts of the folders: their paths together would fill hundreds of megabytes.
    Names files;
    size_t folders = 0;
    CFolderWalker::Hooks hooks;
    hooks.onFile = [&files](const std::string& folder, std::string_view name, const struct stat&, uint32_t) {
      files.push_back(folder + "/" + std::string(name));
    };
    hooks.onFolder = [&folders](const std::string&) { ++folders; };
    WalkOptions options;
    options.includeSystem = true;
    CFolderWalker walker(context.scan, options, hooks);
    EXPECT_TRUE(walker.Walk(dir.Path()));
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files.size(), 2u);
    EXPECT_TRUE(files == (Names{bottom + "/same.txt", dir / "same.txt"}));
    EXPECT_EQ(folders, kLevels);
    EXPECT_TRUE(context.Events().empty());
    // A few folders of the path at a time were held open, however deep it went.
    EXPECT_LE(walker.GetMostFoldersOpen(), context.scan.settings.descriptors.folders);
  }
}

TEST(FolderWalker, FoldersClosedToKeepWithinTheShareChangeNothingTheWalkReports) {
  TempDir dir;
  // Chains deeper than the share, with files at their ends and, part of the way down, more subfolders to go
  // back for once a chain is done; small folders that come listed together; links, hidden and excluded items.
  for (int chain = 0; chain < 12; ++chain) {
    std::string path = Numbered("c", chain);
    dir.WriteFile(path + "/top.txt", "t");
    for (int level = 0; level < 30; ++level) {
      path += "/d";
      if (level % 7 == 3)
        for (int side = 0; side < 3; ++side) dir.WriteFile(path + "/" + Numbered("side", side) + "/s.txt", "s");
    }
    dir.WriteFile(path + "/bottom.txt", "b");
  }
  // The same beyond the system's limit on paths: folders opened again there go name by name.
  std::filesystem::create_directory(dir / "long");
  const std::string deep = MakeDeepFolder(dir / "long", PATH_MAX + 1000);
  for (std::string level = deep; level.size() > PATH_MAX - 1000; level.resize(level.rfind('/'))) {
    const CPathAt side(level + "/side");
    ASSERT_EQ(::mkdirat(side.Folder(), side.Name(), 0700), 0);
    WriteFileAt(level + "/side", "s.txt", "s");
  }
  WriteFileAt(deep, "bottom.txt", "b");
  MakeTree(dir);
  std::filesystem::create_directory_symlink(dir / "c0", dir / "c1/d/loop");
  const std::vector<std::string> alone = WalkInOrder(dir.Path(), 1);
  ASSERT_GT(alone.size(), 400u);
  DescriptorShares tiny;
  tiny.folders = DescriptorShares::kFewestFolders;
  tiny.ahead = 3;
  for (const unsigned threads : {1u, 2u, 8u}) {
    SCOPED_TRACE(threads);
    const WalkCalls walk = WalkInOrder(dir.Path(), OrderedWalk{threads, false, tiny});
    EXPECT_EQ(walk.calls, alone);
    EXPECT_LE(walk.mostFoldersOpen, tiny.folders);
    EXPECT_LE(walk.mostOpenUnderRoot, tiny.folders + tiny.ahead);
  }
}

/** True when every thread of this process but the calling one is asleep: waiting for something, not running. */
bool OtherThreadsAsleep() {
  const std::string self = std::to_string(::gettid());
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    if (task.path().filename() == self) continue;
    std::ifstream stat(task.path() / "stat");
    std::string line;
    // A thread that ended meanwhile has nothing to read.
    if (!std::getline(stat, line)) continue;
    // The state follows the thread's name, which is in parentheses and may hold anything.
    const size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) return false;
    if (line[close + 2] != 'S') return false;
  }
  return true;
}

TEST(FolderWalker, HelpersListingAheadNeverHoldMoreFoldersThanTheirShare) {
  // Folders each with a large subfolder: a helper lists a folder and the subfolders that come with it, holding both
  // while it reads the large one, long enough for a descriptor beyond the share to be seen.
  constexpr int kFolders = 4;
  constexpr int kBigEntries = 3000;
  TempDir dir;
  for (int folder = 0; folder < kFolders; ++folder) {
    const std::string big = dir / Numbered("s", folder) + "/big";
    std::filesystem::create_directories(big);
    for (int i = 0; i < kBigEntries; ++i) {
      const int fd = ::open((big + "/" + Numbered("f", i)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      ASSERT_GE(fd, 0);
      ::close(fd);
    }
  }
  // A process with few descriptors to spare gives the helpers a share smaller than the folders waiting.
  const DescriptorLimit limit(22);
  ASSERT_TRUE(limit.IsSet());
  TestScanContext context;
  context.scan.settings.content.threads = 3;
  const size_t share = context.scan.settings.descriptors.ahead;
  ASSERT_GT(share, 0u);
  ASSERT_LT(share, static_cast<size_t>(kFolders));

  // The walk waits as it comes to its first subfolder, holding only the scan folder: the descriptors open below
  // it are the helpers'. They are counted until the helpers have settled, asleep with the share full.
  size_t most = 0;
  size_t settledAt = 0;
  bool settled = false;
  bool waited = false;
  int files = 0;
  CFolderWalker::Hooks hooks;
  hooks.onFile = [&files](const std::string&, std::string_view, const struct stat&, uint32_t) { ++files; };
  hooks.onFolder = [&](const std::string&) {
    if (std::exchange(waited, true)) return;
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    size_t last = SIZE_MAX;
    for (int calm = 0; calm < 3 && std::chrono::steady_clock::now() < guard;) {
      const size_t held = OpenDescriptorsUnder(dir.Path() + "/");
      most = std::max(most, held);
      calm = OtherThreadsAsleep() && held == last ? calm + 1 : 0;
      last = held;
    }
    settled = std::chrono::steady_clock::now() < guard;
    settledAt = last;
  };
  CFolderWalker walker(context.scan, WalkOptions{}, hooks);
  EXPECT_TRUE(walker.Walk(dir.Path()));
  ASSERT_TRUE(settled);
  EXPECT_EQ(settledAt, share) << "the helpers filled their share while the walk waited";
  EXPECT_LE(most, share);
  EXPECT_EQ(files, kFolders * kBigEntries);
  EXPECT_TRUE(context.Events().empty());
}

/** Walks a tree with a folder that cannot be opened; answers what went wrong, or "". */
std::string WalkPastLockedFolder(const std::string& root) {
  WalkRecorder recorder(root);
  CFolderWalker walker = recorder.Walker(WalkOptions{});
  walker.Walk(root);
  const WalkRecord record = recorder.Sorted();
  if (record.files != Names{"open/a.txt", "z.txt"}) return "files";
  if (record.events.size() != 1) return "event count";
  const ScanEvent& event = record.events[0];
  std::string expected = "当扫描路径 ";
  expected += root;
  expected += " 时发生错误。/locked";
  if (event.text != expected) return "event text: " + event.text;
  if (event.severity != kScanEventWarning || !event.hasCode || event.errorCode != 5) return "event code";
  return "";
}

TEST(FolderWalker, UnreadableFolderIsAnEventAndTheWalkGoesOn) {
  if (RunAsOrdinaryUser()) return;  // the super-user reads every folder
  TempDir dir;
  dir.WriteFile("open/a.txt", "a");
  dir.WriteFile("locked/secret.txt", "s");
  dir.WriteFile("z.txt", "z");
  std::filesystem::permissions(dir / "locked", std::filesystem::perms::none);
  EXPECT_EQ(WalkPastLockedFolder(dir.Path()), "");
}

}  // namespace
