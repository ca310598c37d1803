// The folder walk: what is reported, skipped, announced and entered; links, special files, loops, errors.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/FolderWalker.h"
#include "tests/engine/EngineTestSupport.h"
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
  explicit WalkRecorder(std::string root) : m_root(std::move(root)) {}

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

TEST(FolderWalker, ReportsFilesAnnouncesFoldersAndSkipsHiddenAndExcluded) {
  TempDir dir;
  MakeTree(dir);
  WalkRecorder recorder(dir.Path());
  CFolderWalker walker = recorder.Walker(WalkOptions{});
  EXPECT_TRUE(walker.Walk(dir.Path()));
  const WalkRecord record = recorder.Sorted();
  EXPECT_EQ(record.files, (Names{"a.txt", "sub/b.txt", "sub/deep/c.txt"}));
  EXPECT_EQ(record.folders, (Names{"sub", "sub/deep"}));
  EXPECT_EQ(record.skipped.at(SkipReason::Hidden), (Names{".hdir", ".hidden"}));
  EXPECT_EQ(record.skipped.at(SkipReason::Excluded), (Names{"excl"}));
  EXPECT_TRUE(record.events.empty());
}

TEST(FolderWalker, HiddenItemsWhenAllowedAndNoDescentWithoutRecursion) {
  TempDir dir;
  MakeTree(dir);
  WalkRecorder recorder(dir.Path());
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

TEST(FolderWalker, LinksAreNeverFollowedAndSpecialFilesNeverReported) {
  TempDir dir;
  dir.WriteFile("d/e.txt", "x");
  dir.WriteFile("f.txt", "x");
  std::filesystem::create_directory_symlink("..", dir / "d/loop");
  std::filesystem::create_symlink(dir / "f.txt", dir / "link.txt");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  WalkRecorder recorder(dir.Path());
  CFolderWalker walker = recorder.Walker(WalkOptions{});
  walker.Walk(dir.Path());
  const WalkRecord record = recorder.Sorted();
  EXPECT_EQ(record.files, (Names{"d/e.txt", "f.txt"}));
  EXPECT_EQ(record.skipped.at(SkipReason::SymbolicLink), (Names{"d/loop", "link.txt"}));
  EXPECT_EQ(record.skipped.at(SkipReason::SpecialFile), (Names{"pipe"}));
}

TEST(FolderWalker, EachFolderIsWalkedOnceAcrossOverlappingScanPaths) {
  TempDir dir;
  dir.WriteFile("sub/b.txt", "b");
  dir.WriteFile("a.txt", "a");
  WalkRecorder recorder(dir.Path());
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

TEST(FolderWalker, CancelStopsAtTheNextEntry) {
  TempDir dir;
  for (char c = 'a'; c <= 't'; ++c) dir.WriteFile(std::string(1, c), "x");
  TestScanContext context;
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

/** Every hook call and event of a walk with `threads`, in the order they came (a cancelled walk when `cancelled`). */
std::vector<std::string> WalkInOrder(const std::string& root, unsigned threads, bool cancelled = false) {
  std::vector<std::string> calls;
  TestScanContext context;
  if (cancelled) context.scan.CancelToken().Cancel();
  // The events logged since the last call go before it: the walk logs them on its own thread, in order.
  size_t eventsSeen = 0;
  const auto takeEvents = [&] {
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
  WalkOptions options;
  options.threads = threads;
  CFolderWalker walker(context.scan, options, hooks);
  walker.Walk(root);
  takeEvents();
  return calls;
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

/** The descriptors this process holds open that name a folder under `root`. */
size_t OpenFoldersUnder(const std::string& root) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (!error && target.rfind(root, 0) == 0) ++count;
  }
  return count;
}

TEST(FolderWalker, EveryFolderOpenedIsClosedOnceTheWalkerEnds) {
  // Many more folders than the helpers close at a time, in one level and nested.
  TempDir dir;
  for (int f = 0; f < 150; ++f) dir.WriteFile("flat" + std::to_string(f) + "/x/y/f.txt", "x");
  for (const unsigned threads : {1u, 2u, 8u}) {
    size_t files = 0;
    {
      TestScanContext context;
      CFolderWalker::Hooks hooks;
      hooks.onFile = [&files](const std::string&, std::string_view, const struct stat&, uint32_t) { ++files; };
      WalkOptions options;
      options.threads = threads;
      CFolderWalker walker(context.scan, options, hooks);
      walker.Walk(dir.Path());
    }
    EXPECT_EQ(files, 150u) << threads;
    EXPECT_EQ(OpenFoldersUnder(dir.Path()), 0u) << threads;
  }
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
