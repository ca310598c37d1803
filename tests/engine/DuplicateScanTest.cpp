// Whole scans of trees the test makes: walk, runs, merge and comparison over the match option combinations.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <tuple>
#include <vector>

#include "engine/DupFileTempStorage.h"
#include "platform/SystemError.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/DeepTree.h"
#include "tests/support/HubRecorder.h"
#include "tests/support/InPlaceRewrite.h"
#include "tests/support/TempDir.h"

namespace {

using Groups = std::vector<std::vector<std::string>>;

// Builds MatchOptions with the four match keys set as given and every other field at its default,
// so each case differs only in the keys it names.
MatchOptions Options(bool names, bool sizes, bool lastMod, bool contents) {
  MatchOptions options;
  options.names = names;
  options.sizes = sizes;
  options.lastMod = lastMod;
  options.contents = contents;
  return options;
}

// Sets both access and modification time of path to whole seconds with zero nanoseconds, following
// symlinks since the flags are 0; a failed ASSERT_EQ returns only from this helper, and the caller
// goes on.
void SetTime(const std::string& path, time_t seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// One row of the table: a title shown by SCOPED_TRACE, a callback that fills a fresh TempDir, the
// match keys, and the expected groups as root-relative paths, each group sorted and the list of
// groups sorted, the form TestScan::Run reports.
struct ScanCase {
  const char* title;
  std::function<void(const TempDir&)> makeTree;
  MatchOptions options;
  Groups expected;
};

// Several cases put an unlike file between two equal ones in path order, so a scan that only
// compared neighbours would miss the group.
std::vector<ScanCase> Cases() {
  return {
      {"sizes+contents: equal contents apart in name order are one group",
       [](const TempDir& d) {
         d.WriteFile("d/a.txt", "hello");
         // "world" has the size of "hello", so sizes keep it in and only contents part it from a
         // and c.
         d.WriteFile("d/b.txt", "world");
         d.WriteFile("d/c.txt", "hello");
       },
       Options(false, true, false, true), {{"d/a.txt", "d/c.txt"}}},
      {"names+sizes+contents: same name, other content between",
       [](const TempDir& d) {
         d.WriteFile("p/r.txt", "AAAA");
         // Same name and size as p/r.txt; only its contents keep it out of the group.
         d.WriteFile("q/r.txt", "BBBB");
         d.WriteFile("s/r.txt", "AAAA");
       },
       Options(true, true, false, true), {{"p/r.txt", "s/r.txt"}}},
      {"contents without sizes: other sizes between",
       [](const TempDir& d) {
         d.WriteFile("d/a", "hello");
         // Seven bytes against five: with sizes off, the contents check alone must part it and
         // still pair d/a with d/z.
         d.WriteFile("d/m", "1234567");
         d.WriteFile("d/z", "hello");
       },
       Options(false, false, false, true), {{"d/a", "d/z"}}},
      {"names only",
       [](const TempDir& d) {
         d.WriteFile("x/n.txt", "1");
         d.WriteFile("y/n.txt", "22");
         d.WriteFile("z/o.txt", "1");
       },
       Options(true, false, false, false), {{"x/n.txt", "y/n.txt"}}},
      {"sizes only",
       [](const TempDir& d) {
         d.WriteFile("a", "12");
         // "12" and "34" are both two bytes, so with only sizes matched they group although their
         // bytes differ; c has three.
         d.WriteFile("b", "34");
         d.WriteFile("c", "567");
       },
       Options(false, true, false, false), {{"a", "b"}}},
      {"names+sizes+time",
       [](const TempDir& d) {
         SetTime(d.WriteFile("x/f", "ab"), 1000);
         SetTime(d.WriteFile("y/f", "cd"), 1000);
         // z/f has the name and size but time 2000, and w/f has the name and time but three bytes,
         // so only x/f and y/f match on all three keys.
         SetTime(d.WriteFile("z/f", "ef"), 2000);
         SetTime(d.WriteFile("w/f", "abc"), 1000);
       },
       Options(true, true, true, false), {{"x/f", "y/f"}}},
      {"sizes+time+contents",
       [](const TempDir& d) {
         SetTime(d.WriteFile("a", "same"), 1000);
         // Size and contents match a and c, but time 2000 keeps it out.
         SetTime(d.WriteFile("b", "same"), 2000);
         SetTime(d.WriteFile("c", "same"), 1000);
       },
       Options(false, true, true, true), {{"a", "c"}}},
      {"three identical files are one group of three",
       [](const TempDir& d) {
         d.WriteFile("a", "xyz");
         d.WriteFile("b", "xyz");
         d.WriteFile("c", "xyz");
         // Two bytes, so it never joins the three-byte group.
         d.WriteFile("d", "xy");
       },
       Options(false, true, false, true), {{"a", "b", "c"}}},
      {"two classes of one size",
       [](const TempDir& d) {
         // All six are three bytes; contents split them into two groups, and f, with no partner,
         // forms none.
         for (const char* name : {"a", "c", "e"}) d.WriteFile(name, "one");
         for (const char* name : {"b", "d"}) d.WriteFile(name, "two");
         d.WriteFile("f", "six");
       },
       Options(false, true, false, true), {{"a", "c", "e"}, {"b", "d"}}},
      {"empty files match by content",
       [](const TempDir& d) {
         // Zero-length files still form a group like any other pair of equal contents.
         d.WriteFile("e1", "");
         d.WriteFile("e2", "");
       },
       Options(false, true, false, true), {{"e1", "e2"}}},
      {"a hard link is the same file, listed once",
       [](const TempDir& d) {
         d.WriteFile("a", "data");
         // b is a second name of a's inode; the expected group holds a and c only, so that inode
         // counts once.
         std::filesystem::create_hard_link(d / "a", d / "b");
         d.WriteFile("c", "data");
       },
       Options(false, true, false, true), {{"a", "c"}}},
      {"hard links alone are no duplicates",
       [](const TempDir& d) {
         d.WriteFile("a", "data");
         // With only this inode present, its two names give no group at all.
         std::filesystem::create_hard_link(d / "a", d / "b");
       },
       Options(false, true, false, false), {}},
      {"a symlink loop and a link to a file",
       [](const TempDir& d) {
         d.WriteFile("d/e", "x");
         d.WriteFile("f", "x");
         // d/loop points back to the root and the scan must still end; g, a symlink to f, is
         // absent from the expected group, so a symlink to a file is not listed as a file.
         std::filesystem::create_directory_symlink("..", d / "d/loop");
         std::filesystem::create_symlink(d / "f", d / "g");
       },
       Options(false, true, false, true), {{"d/e", "f"}}},
      {"a FIFO in the tree",
       [](const TempDir& d) {
         d.WriteFile("a", "abc");
         d.WriteFile("b", "abc");
         // The pipe has no writer, so opening it for reading would wait; the expected group and
         // the completed flag show the scan passes it over.
         ASSERT_EQ(mkfifo((d / "pipe").c_str(), 0600), 0);
       },
       Options(false, false, false, true), {{"a", "b"}}},
      {"names with |, newline, carriage return and invalid UTF-8",
       [](const TempDir& d) {
         // These names hold characters a text record could take as separators or that are not
         // valid UTF-8; they must come back byte for byte.
         d.WriteFile("a|b", "hello");
         d.WriteFile("x\ny", "hello");
         d.WriteFile("c\r", "hello");
         // std::string compares bytes as unsigned char, so this name sorts after every ASCII name
         // and is last in the expected group.
         d.WriteFile("\xff\xfe", "hello");
         // p%7C and the folder odd|dir hold other bytes and must form their own group, apart from
         // the first.
         d.WriteFile("p%7C", "world");
         d.WriteFile("odd|dir/n", "world");
       },
       Options(false, true, false, true), {{"a|b", "c\r", "x\ny", "\xff\xfe"}, {"odd|dir/n", "p%7C"}}},
      {"large files equal in the first block, different later",
       [](const TempDir& d) {
         // The 200 KiB head is the same in all three and only the last six bytes differ, so a and
         // c are grouped and b kept out only if the comparison reads to the end.
         const std::string head(200 * 1024, 'q');
         d.WriteFile("a", head + "tail-1");
         d.WriteFile("b", head + "tail-2");
         d.WriteFile("c", head + "tail-1");
       },
       Options(false, true, false, true), {{"a", "c"}}},
  };
}

// For each case: build the tree in a fresh folder, scan it with a separate folder for temporary
// runs, then check the groups, the list's counters, that each file was opened once with no bytes
// read twice, that no event was logged and that no run file remains.
TEST(DuplicateScan, TableOfTreesAndMatchOptions) {
  for (const ScanCase& c : Cases()) {
    SCOPED_TRACE(c.title);
    TempDir dir;
    TempDir tmp;
    c.makeTree(dir);
    ReadRecorder reads;
    CDupList list;
    // The root is the tree itself, so result paths are relative to it; reads.Options() records
    // every open and read, and nullptr means nothing runs between walk and comparison.
    const TestScan scan{dir.Path(), {dir.Path()}, c.options, WalkOptions{}, reads.Options(), tmp.Path(), nullptr};
    const TestScanResult result = scan.Run(list);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.groups, c.expected);
    int32_t count = 0;
    int64_t total = 0;
    // Recomputes the member count and byte total from the groups the list holds, to check the
    // result's counters agree with them.
    for (const auto& group : list.GetGroups()) {
      count += static_cast<int32_t>(group->GetFileCount());
      total += group->GetTotalSize();
    }
    EXPECT_EQ(result.groupCount, c.expected.size());
    EXPECT_EQ(result.duplicateCount, count);
    EXPECT_EQ(result.totalSize, total);
    std::string why;
    // On failure, why names the first path opened other than once or read twice over some bytes.
    EXPECT_TRUE(ReadRecorder::EachFileOpenedAndReadOnce(reads.Reads(), why)) << why;
    EXPECT_TRUE(result.events.empty());
    // Every run file the scan wrote into tmp must be gone once the scan ends.
    EXPECT_TRUE(TempRunFiles(tmp.Path()).empty());
  }
}

TEST(DuplicateScan, CountersOfTheSmallestCase) {
  // x and y of 5 equal bytes, z of 7: one group of two, 10 bytes.
  TempDir dir, tmp;
  dir.WriteFile("1/x", "hello");
  dir.WriteFile("2/y", "hello");
  dir.WriteFile("3/z", "1234567");
  ReadRecorder reads;
  CDupList list;
  const TestScan scan{dir.Path(), {dir.Path()}, Options(false, true, false, true), WalkOptions{},
                      reads.Options(), tmp.Path(), nullptr};
  const TestScanResult result = scan.Run(list);
  EXPECT_EQ(result.groups, (Groups{{"1/x", "2/y"}}));
  EXPECT_EQ(result.duplicateCount, 2);
  EXPECT_EQ(result.totalSize, 10);
  // A size without a partner is never opened.
  EXPECT_EQ(reads.Reads().count(dir / "3/z"), 0u);
}

// The second scan path lies inside the first and ends with a slash, and data_old begins with the
// same letters as data; each file must still be met once.
TEST(DuplicateScan, OverlappingScanPathsListEachFileOnce) {
  TempDir dir, tmp;
  dir.WriteFile("data/x.txt", "same");
  dir.WriteFile("data_old/x.txt", "same");
  CDupList list;
  const TestScan scan{dir.Path(), {dir.Path(), dir / "data/"}, MatchOptions{}, WalkOptions{}, ContentCheckOptions{},
                      tmp.Path(), nullptr};
  const TestScanResult result = scan.Run(list);
  // Two, not three: walking dir/data/ adds no file already met under the root.
  EXPECT_EQ(result.files, 2);
  EXPECT_EQ(result.groups, (Groups{{"data/x.txt", "data_old/x.txt"}}));
}

// beforeCompare removes a file the walk already recorded; the first run still pairs a and c, and
// the second, on the tree now without b, removes c, leaving a alone and no group while the scan
// still completes.
TEST(DuplicateScan, AFileThatVanishesBeforeTheComparisonJoinsNoGroup) {
  TempDir dir, tmp;
  dir.WriteFile("a", "hello");
  dir.WriteFile("b", "hello");
  dir.WriteFile("c", "hello");
  CDupList list;
  TestScan scan{dir.Path(), {dir.Path()}, Options(false, true, false, true), WalkOptions{}, ContentCheckOptions{},
                tmp.Path(), [&] { std::filesystem::remove(dir / "b"); }};
  EXPECT_EQ(scan.Run(list).groups, (Groups{{"a", "c"}}));
  scan.beforeCompare = [&] { std::filesystem::remove(dir / "c"); };
  const TestScanResult result = scan.Run(list);
  EXPECT_TRUE(result.completed);
  EXPECT_TRUE(result.groups.empty());
}

// The file now at b has the same name, size and bytes but a new inode, so the file the walk
// recorded is gone; b leaves the comparison and a, without a partner, forms no group.
TEST(DuplicateScan, AReplacedFileIsNotTheFileTheScanSaw) {
  TempDir dir, tmp;
  dir.WriteFile("a", "hello");
  dir.WriteFile("b", "hello");
  CDupList list;
  const TestScan scan{dir.Path(), {dir.Path()}, Options(false, true, false, true), WalkOptions{}, ContentCheckOptions{},
                      tmp.Path(), [&] {
                        // A new file of the same size and content takes the name (a new inode).
                        dir.WriteFile("b.new", "hello");
                        std::filesystem::rename(dir / "b.new", dir / "b");
                      }};
  EXPECT_TRUE(scan.Run(list).groups.empty());
}

// CollidingHash gives every file the same hash text, so grouping by hash alone would join all
// three; the expected a and c group shows the bytes decide, for a small and a large file that each
// differ only in the last byte.
TEST(DuplicateScan, AChecksumCollisionNeverGroupsDifferentFiles) {
  for (HashType hashType : {HASH_CRC32, HASH_ADLER32}) {
    for (size_t size : {size_t{5}, size_t{300 * 1024}}) {
      TempDir dir, tmp;
      const std::string body(size - 1, 'b');
      dir.WriteFile("a", body + "1");
      dir.WriteFile("b", body + "2");
      dir.WriteFile("c", body + "1");
      MatchOptions options = Options(false, true, false, true);
      options.hashType = hashType;
      CDupList list;
      // CollidingHash() takes the first field, the hash factory; the other fields are set by
      // position.
      const TestScan scan{dir.Path(), {dir.Path()}, options, WalkOptions{}, ContentCheckOptions{CollidingHash(), {}, 0, 0}, tmp.Path(), nullptr};
      const TestScanResult result = scan.Run(list);
      // The streamed values name the hash type and size that failed.
      EXPECT_EQ(result.groups, (Groups{{"a", "c"}})) << hashType << " " << size;
      ASSERT_EQ(list.GetGroupCount(), 1u);
      // The user's chosen hash is still the one shown.
      EXPECT_EQ(list.GetGroups()[0]->GetFiles()[0].GetContentHash(), "DEADBEEF");
    }
  }
}

// MakeDeepFolder builds a path longer than 4096 bytes, beyond what open() takes as one path on
// Linux; the scan must still read the far file and group it with near.bin, logging no event.
TEST(DuplicateScan, AFileBeyondThePathLimitIsFoundByItsContent) {
  TempDir dir, tmp;
  std::filesystem::create_directory(dir / "deep");
  const std::string deep = MakeDeepFolder(dir / "deep", 4200);
  ASSERT_GT(deep.size(), 4096u);
  WriteFileAt(deep, "far.bin", std::string(100 * 1024, 'f'));
  dir.WriteFile("near.bin", std::string(100 * 1024, 'f'));
  dir.WriteFile("other.bin", std::string(100 * 1024, 'o'));
  CDupList list;
  const TestScan scan{dir.Path(), {dir.Path()}, Options(false, true, false, true), WalkOptions{}, ContentCheckOptions{},
                      tmp.Path(), nullptr};
  const TestScanResult result = scan.Run(list);
  EXPECT_TRUE(result.events.empty());
  ASSERT_EQ(result.groups.size(), 1u);
  // The expected path is deep made root-relative by dropping the root and its slash; it sorts
  // before near.bin because it begins with "deep/".
  EXPECT_EQ(result.groups[0], (std::vector<std::string>{deep.substr(dir.Path().size() + 1) + "/far.bin", "near.bin"}));
  ASSERT_EQ(list.GetGroupCount(), 1u);
  // Both members carry the same hash text, so the far file's hash came from the same bytes as
  // near.bin's.
  EXPECT_EQ(list.GetGroups()[0]->GetFiles()[0].GetContentHash(), list.GetGroups()[0]->GetFiles()[1].GetContentHash());
}

/** Forty chains of forty folders, each with one file at its top and the same file at its bottom. */
void MakeChains(const TempDir& dir) {
  for (int chain = 0; chain < 40; ++chain) {
    const std::string top = dir / Numbered("c", chain);
    const std::string name = Numbered("same", chain);
    // One copy sits directly in its chain's top folder and WriteFileAt puts the other at the end
    // of the folder chain built under it; each file holds its own name, so names, sizes and
    // contents pair only the two copies of one chain.
    dir.WriteFile(Numbered("c", chain) + "/" + name, name);
    WriteFileAt(MakeFolderChain(top, 40), name, name);
  }
}

TEST(DuplicateScan, AFewDescriptorsLeftToTheProcessStillFindEveryGroup) {
  TempDir dir, tmp;
  MakeChains(dir);
  CDupList list;
  TestScan scan{dir.Path(), {dir.Path()}, Options(true, true, false, true), WalkOptions{}, ContentCheckOptions{},
                tmp.Path(), nullptr};
  // A run of every two files: many more runs than descriptors.
  scan.runKeys = 2;
  // Declared outside the block so the result outlives the limit.
  TestScanResult result;
  {
    // The limit lasts only for this block; its destructor restores the old soft limit before the
    // checks run.
    const DescriptorLimit limit(48);
    ASSERT_TRUE(limit.IsSet());
    result = scan.Run(list);
  }
  EXPECT_TRUE(result.completed);
  EXPECT_TRUE(result.events.empty());
  EXPECT_EQ(result.groupCount, 40u);
}

TEST(DuplicateScan, RunningOutOfDescriptorsFailsTheScanWithTheReason) {
  // Each stage is given a share beyond what the process can open: the first descriptor it cannot have fails
  // the scan, with the reason, and nothing is passed over as unreadable or unlike the others.
  constexpr size_t kPlenty = 100000;
  struct Case {
    const char* stage;
    std::function<void(const TempDir&)> makeTree;
    std::function<void(TestScan&)> share;
  };
  const Case cases[] = {
      {"walk", MakeChains,
       [](TestScan& scan) {
         scan.content.threads = 1;
         // Only the walk's share is kPlenty, and one thread keeps the content stage from taking
         // descriptors of its own.
         scan.descriptors = DescriptorShares{kPlenty, 0, DescriptorShares::kFewestRuns, 1};
       }},
      {"listing ahead",
       [](const TempDir& dir) {
         for (int i = 0; i < 400; ++i) dir.WriteFile(Numbered("f", i) + "/sub/same.txt", "same");
       },
       [](TestScan& scan) {
         // The second share is kPlenty here; 400 folders, each with a subfolder, give many folders
         // to list ahead on eight threads.
         scan.content.threads = 8;
         scan.descriptors =
             DescriptorShares{DescriptorShares::kFewestFolders, kPlenty, DescriptorShares::kFewestRuns, 1};
       }},
      {"sorted runs",
       [](const TempDir& dir) {
         for (int i = 0; i < 400; ++i) dir.WriteFile(Numbered("f", i), "same");
       },
       [](TestScan& scan) {
         // Runs of two keys from 400 files give many runs, and the third share is kPlenty, so the
         // merge tries to open them all.
         scan.runKeys = 2;
         scan.descriptors = DescriptorShares{DescriptorShares::kFewestFolders, 0, kPlenty, 1};
       }},
      {"content",
       [](const TempDir& dir) {
         // Alike beyond their first block, which keeps them open for the next.
         for (int i = 0; i < 200; ++i) {
           std::string content(100 * 1024, 'x');
           // The last four bytes become 1000 to 1199, one number per file, so no two files are
           // equal and all share size and first block.
           content.replace(content.size() - 4, 4, std::to_string(1000 + i));
           dir.WriteFile(Numbered("f", i), content);
         }
       },
       [](TestScan& scan) { scan.content.maxOpenFiles = kPlenty; }},
  };
  // A run that cannot be made is met once with descriptors to spare: a checker of object types (a sanitizer)
  // takes descriptors the first time it meets a type, and would find none when the stage fails.
  {
    const TempDir spare;
    bool met = false;
    try {
      // The missing folder makes the constructor throw CTempRunError; the check asks only for a
      // non-zero code and a non-empty message.
      CDupFileTempStorage missing(spare / "missing");
    } catch (const CTempRunError& error) {
      met = error.GetCode() != 0 && *error.what() != '\0';
    }
    EXPECT_TRUE(met);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    TempDir dir, tmp;
    c.makeTree(dir);
    CDupList list;
    TestScan scan{dir.Path(), {dir.Path()}, Options(false, true, false, true), WalkOptions{}, ContentCheckOptions{},
                  tmp.Path(), nullptr};
    c.share(scan);
    TestScanContext context;
    TestScanResult result;
    {
      // Leaves 24 free descriptors, restored when the block ends.
      const DescriptorLimit limit(24);
      ASSERT_TRUE(limit.IsSet());
      result = scan.Run(list, context);
    }
    EXPECT_FALSE(result.completed);
    EXPECT_TRUE(context.scan.HasFailed());
    EXPECT_EQ(result.events.size(), 1u);
    // EXPECT_EQ does not stop the loop, so an empty event list skips the checks that index into
    // it.
    if (result.events.empty()) continue;
    EXPECT_EQ(result.events[0].severity, kScanEventError);
    EXPECT_TRUE(result.events[0].hasCode);
    // The event's text is streamed out if the code is wrong.
    EXPECT_EQ(result.events[0].errorCode, ERROR_TOO_MANY_OPEN_FILES) << result.events[0].text;
  }
}

TEST(DuplicateScan, AFileAContentStageFindsNoMemoryForFailsTheScanWithTheReason) {
  // Three equal files, large enough for every stage: one of them finding no memory in a stage must not leave the
  // other two as a group of a scan that completed.
  constexpr size_t kSize = 3 * 1024 * 1024;
  struct Case {
    const char* stage;
    EContentStep step;
    unsigned threads;
  };
  // Each content step fails on four threads, and the head step once more on the scan's own thread
  // alone, so the failure must reach the result from a worker thread and from the calling thread.
  const Case cases[] = {
      {"open", EContentStep::Open, 4},
      {"head", EContentStep::Head, 4},
      {"tail", EContentStep::Tail, 4},
      {"middle", EContentStep::Middle, 4},
      {"head, the scan's own thread alone", EContentStep::Head, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    TempDir dir, tmp;
    for (const char* name : {"a", "b", "c"}) dir.WriteFile(name, std::string(kSize, 'x'));
    const std::string failing = dir / "b";
    CDupList list;
    TestScan scan{dir.Path(), {dir.Path()}, Options(false, true, false, true), WalkOptions{}, ContentCheckOptions{},
                  tmp.Path(), nullptr};
    scan.content.threads = c.threads;
    // Called at each open and read; throws std::bad_alloc only for b at the chosen step, as a
    // failed allocation there would.
    scan.content.readHook = [&](const std::string& path, EContentStep step, int64_t, int64_t) {
      if (path == failing && step == c.step) throw std::bad_alloc();
    };
    TestScanContext context;
    const TestScanResult result = scan.Run(list, context);
    EXPECT_FALSE(result.completed);
    EXPECT_TRUE(context.scan.HasFailed());
    EXPECT_EQ(result.events.size(), 1u);
    if (result.events.empty()) continue;
    // The message must carry b's full path.
    EXPECT_EQ(result.events[0].text, "无法读取文件 " + failing + " 以比较内容");
    EXPECT_EQ(result.events[0].severity, kScanEventError);
    EXPECT_TRUE(result.events[0].hasCode);
    // The error code reports the std::bad_alloc as ERROR_NOT_ENOUGH_MEMORY.
    EXPECT_EQ(result.events[0].errorCode, ERROR_NOT_ENOUGH_MEMORY);
  }
}

/** What a scan told: its groups (path and hash of every member, in order), progress values and event texts. */
using ScanTale = std::tuple<std::vector<std::string>, std::vector<int32_t>, std::vector<std::string>>;

/** A tree of many blocks of equal-size files, some equal, some differing late, some replaced after the walk. */
class ManyBlocksTree {
 public:
  // 300 files whose size cycles through 37 values from 100,000 to 136,000 bytes and whose letter
  // cycles through a, b and c, with "!" added to every fifth: i = 5 gives 105,000 bytes of 'c'
  // plus "!". m_contents keeps each file's bytes so a rewrite can put them back.
  ManyBlocksTree() {
    for (int i = 0; i < 300; ++i) {
      const std::string body = std::string(static_cast<size_t>(100 + i % 37) * 1000, static_cast<char>('a' + i % 3));
      m_contents.push_back(i % 5 == 0 ? body + "!" : body);
      m_dir.WriteFile(Name(i), m_contents.back());
    }
  }

  /** Scans the tree with `content`'s threads and batch size, replacing some files between walk and comparison. */
  ScanTale Scan(const ContentCheckOptions& content) {
    TempDir tmp;
    CDupList list;
    TestScanContext context;
    // Sets the scan's progress step to 3 and records each WM_SCAN_COMPARE_PROGRESS message, whose
    // duplicate-file counts become part of the tale.
    context.scan.settings.progressStep = 3;
    PlainRecorder progressRecorder;
    context.hub.Subscribe(&progressRecorder, WM_SCAN_COMPARE_PROGRESS);
    TestScan scan{m_dir.Path(), {m_dir.Path()}, Options(false, true, false, true), WalkOptions{}, content, tmp.Path(),
                  [&] {
                    // Every eleventh file, 0 to 297 (28 files), is replaced by a new file with the
                    // same bytes under the same name, a new inode, so the scan's record of it no
                    // longer holds; each run must treat them alike.
                    for (int i = 0; i < 300; i += 11) {
                      m_dir.WriteFile(Name(i) + ".new", m_contents[static_cast<size_t>(i)]);
                      std::filesystem::rename(m_dir / (Name(i) + ".new"), m_dir / Name(i));
                    }
                  }};
    const TestScanResult result = scan.Run(list, context);
    std::vector<int32_t> progress;
    for (const HubMessage& message : progressRecorder.messages) progress.push_back(message.DuplicateFiles());
    std::vector<std::string> order;
    for (const auto& group : list.GetGroups())
      for (const CDupFileInfo& file : group->GetFiles()) order.push_back(file.GetFullPath() + " " + file.GetContentHash());
    std::vector<std::string> events;
    for (const ScanEvent& event : result.events) events.push_back(event.text);
    return ScanTale(order, progress, events);
  }

 private:
  // i = 23 gives "d2/f23": files spread over seven folders by i mod 7.
  static std::string Name(int i) {
    std::string path = "d";
    path += std::to_string(i % 7);
    path += "/f";
    path += std::to_string(i);
    return path;
  }

  TempDir m_dir;
  std::vector<std::string> m_contents;
};

// Sets only the thread count and batch size; other content options stay at their defaults, and 0
// is the batch size of the reference scans.
ContentCheckOptions Content(unsigned threads, size_t batchFiles) {
  ContentCheckOptions content;
  content.threads = threads;
  content.batchFiles = batchFiles;
  return content;
}

TEST(DuplicateScan, GroupsProgressAndEventsAreTheSameWhateverTheThreadCount) {
  ManyBlocksTree tree;
  // The single-thread scan is the reference; the three checks after it make sure groups, progress
  // and events were all produced, so equal tales are not equal by being empty.
  const ScanTale one = tree.Scan(Content(1, 0));
  EXPECT_FALSE(std::get<0>(one).empty());
  EXPECT_FALSE(std::get<1>(one).empty());
  EXPECT_FALSE(std::get<2>(one).empty());
  const ScanTale eight = tree.Scan(Content(8, 0));
  EXPECT_EQ(std::get<0>(one), std::get<0>(eight));
  EXPECT_EQ(std::get<1>(one), std::get<1>(eight));
  EXPECT_EQ(std::get<2>(one), std::get<2>(eight));
}

TEST(DuplicateScan, GroupsProgressAndEventsAreTheSameWhateverTheBatchSize) {
  // Small batches keep several compared at once on one pool, committed in the order of the stream.
  ManyBlocksTree tree;
  const ScanTale whole = tree.Scan(Content(1, 0));
  ASSERT_FALSE(std::get<0>(whole).empty());
  // Each batch size is tried with each thread count, twelve scans compared with the single-thread
  // reference.
  for (const size_t batchFiles : {size_t{1}, size_t{2}, size_t{7}, size_t{40}}) {
    for (const unsigned threads : {1u, 3u, 8u}) {
      const ScanTale batched = tree.Scan(Content(threads, batchFiles));
      EXPECT_EQ(std::get<0>(batched), std::get<0>(whole)) << batchFiles << " files a batch, " << threads << " threads";
      EXPECT_EQ(std::get<1>(batched), std::get<1>(whole)) << batchFiles << " files a batch, " << threads << " threads";
      EXPECT_EQ(std::get<2>(batched), std::get<2>(whole)) << batchFiles << " files a batch, " << threads << " threads";
    }
  }
}

TEST(DuplicateScan, AFileRewrittenSinceTheWalkWithItsSizeAndSecondKeptLeavesTheComparison) {
  // b differs from a and c when the walk sees it; rewritten like them before its contents are read, it keeps the
  // size and the last-write second the walk saw. Grouped by what it holds now, it would stand in the results
  // under the walk's record.
  const struct {
    const char* title;
    void (*rewrite)(const std::string& path, const std::string& content);
  } rewrites[] = {{"within the second", RewriteWithinTheSecond},
                  {"the old time put back", RewriteWithTheOldTimePutBack}};
  for (const auto& rewrite : rewrites) {
    SCOPED_TRACE(rewrite.title);
    TempDir dir;
    dir.WriteFile("t/a", "same bytes");
    dir.WriteFile("t/b", "SAME BYTES");
    dir.WriteFile("t/c", "same bytes");
    // Only t is scanned; the members not given keep TestScan's defaults.
    TestScan scan{dir.Path(), {dir / "t"}, Options(false, true, false, true)};
    // b gets the bytes of a and c; same length, so its size stays what the walk saw.
    scan.beforeCompare = [&] { rewrite.rewrite(dir / "t/b", "same bytes"); };
    CDupList list;
    const TestScanResult result = scan.Run(list);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.groups, (Groups{{"t/a", "t/c"}}));
    // Exactly one event, naming b's full path.
    ASSERT_EQ(result.events.size(), 1u);
    EXPECT_EQ(result.events[0].text, "文件 " + (dir / "t/b") + " 在扫描期间已更改，不参与内容比较");
  }
}

TEST(DuplicateScan, TemporaryFilesAreGoneAfterFinishedFailedAndCancelledScans) {
  TempDir dir, tmp;
  for (int i = 0; i < 5000; ++i) {
    std::string name = "f";
    name += std::to_string(i);
    // Odd i gets "odd" (3 bytes), even i "even" (4 bytes), so sizes alone split the 5000 files
    // into two groups of 2500.
    dir.WriteFile(name, i % 2 ? "odd" : "even");
  }
  CDupList list;
  TestScan scan{dir.Path(), {dir.Path()}, Options(false, true, false, true), WalkOptions{}, ContentCheckOptions{},
                tmp.Path(), nullptr};
  const TestScanResult finished = scan.Run(list);
  EXPECT_TRUE(finished.completed);
  EXPECT_EQ(finished.groups.size(), 2u);
  // duplicateCount counts every member of every group: 2500 + 2500.
  EXPECT_EQ(finished.duplicateCount, 5000);
  EXPECT_TRUE(TempRunFiles(tmp.Path()).empty());

  TestScanContext context;
  // Cancels after the walk has written its runs, just before comparison; the cancelled scan must
  // give no group and leave no run file.
  scan.beforeCompare = [&] { context.scan.CancelToken().Cancel(); };
  const TestScanResult cancelled = scan.Run(list, context);
  EXPECT_TRUE(cancelled.groups.empty());
  EXPECT_TRUE(TempRunFiles(tmp.Path()).empty());

  // No run can be made (the temporary folder is gone): the scan fails with an event, leaving nothing behind.
  TestScan failing = scan;
  failing.beforeCompare = nullptr;
  failing.tempFolder = tmp / "gone";
  const TestScanResult failed = failing.Run(list);
  EXPECT_FALSE(failed.completed);
  ASSERT_EQ(failed.events.size(), 1u);
  EXPECT_EQ(failed.events[0].severity, kScanEventError);
  EXPECT_TRUE(TempRunFiles(tmp.Path()).empty());
}

}  // namespace
