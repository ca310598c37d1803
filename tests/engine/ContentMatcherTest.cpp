// The staged content comparison on files the test makes: where files differ, what is read, files that
// change under it, the hash shown, cancel and pause in each stage while the pool is busy.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/ContentMatcher.h"
#include "engine/FileHasher.h"
#include "engine/PauseGate.h"
#include "engine/WorkerPool.h"
#include "platform/RegularFile.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/DeepTree.h"
#include "tests/support/InPlaceRewrite.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestNames.h"

namespace {

using Classes = std::vector<std::vector<size_t>>;
constexpr int64_t H = CContentMatcher::kHeadSize;
constexpr int64_t T = CContentMatcher::kTailSize;
constexpr int64_t MiB = 1 << 20;

/** Content of `size` bytes that differs from one seed to another everywhere, so that only the chosen byte differs. */
std::string Body(int64_t size) {
  std::string text(static_cast<size_t>(size), '\0');
  uint32_t x = 12345;
  for (char& c : text) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return text;
}

/** The record of a file as a scan would make it. */
CDupFileInfo Record(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  const std::filesystem::path p(path);
  return CDupFileInfo(p.filename().string(), p.parent_path().string(), st.st_size, st.st_mtim.tv_sec, st.st_dev,
                      st.st_ino, CDupFileInfo::ChangeStampOf(st));
}

void SetOldTime(const std::string& path) {
  const timespec times[2] = {{1000, 0}, {1000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct Outcome {
  Classes classes;
  std::vector<ScanEvent> events;
};

/** The classes of a block's result, each as its members. */
Classes ClassesOf(const CContentMatcher::BlockResult& result) {
  Classes classes;
  for (size_t c = 0; c < result.ClassCount(); ++c) classes.emplace_back(result.Class(c).begin(), result.Class(c).end());
  return classes;
}

Outcome Classify(std::vector<CDupFileInfo>& block, const ContentCheckOptions& options, HashType hashType = HASH_CRC32) {
  CWorkerPool pool(4);
  TestScanContext context;
  context.scan.settings.match.hashType = hashType;
  context.scan.settings.content = options;
  CContentMatcher matcher(context.scan, pool);
  CRecordChunks chunks;
  for (CDupFileInfo& record : block) chunks.push_back(std::move(record));
  std::vector<CContentMatcher::BlockResult> results = matcher.Classify({&chunks});
  // The records come back with the hashes the comparison stored in them.
  for (size_t i = 0; i < block.size(); ++i) block[i] = std::move(chunks[i]);
  return {ClassesOf(results.at(0)), results.at(0).events};
}

struct DifferCase {
  const char* title;
  int64_t size;
  /** Where b differs from a and c; -1 for nowhere. */
  int64_t at;
  /** The most bytes of b the comparison may read. */
  int64_t bReadsAtMost;
};

TEST(ContentMatcher, FilesDifferingAtOneByteAreToldApartAndOnlyTheNeededPartIsRead) {
  const std::vector<DifferCase> cases = {
      {"small, first byte", 5, 0, 5},
      {"small, last byte", 5, 4, 5},
      {"exactly one head, last byte", H, H - 1, H},
      {"one byte over a head, first byte", H + 1, 0, H},
      {"one byte over a head, last byte", H + 1, H, H + 1},
      {"head and tail exactly, last byte", H + T, H + T - 1, H + T},
      {"large, first byte", 3 * MiB, 0, H},
      {"large, last byte", 3 * MiB, 3 * MiB - 1, H + T},
      {"large, first byte of the tail", 3 * MiB, 3 * MiB - T, H + T},
      {"large, in the second chunk", 8 * MiB, H + MiB + 10, H + T + 5 * MiB},
      {"large, last byte before the tail", 3 * MiB, 3 * MiB - T - 1, 3 * MiB},
      {"equal across a chunk boundary", H + T + MiB + 1, -1, H + T + MiB + 1},
      {"equal, chunks end where the tail starts", H + T + 5 * MiB, -1, H + T + 5 * MiB},
      {"equal, beyond the largest chunk", H + T + 86 * MiB, -1, H + T + 86 * MiB},
  };
  for (const DifferCase& c : cases) {
    SCOPED_TRACE(c.title);
    TempDir dir;
    const std::string body = Body(c.size);
    std::string other = body;
    if (c.at >= 0) other[static_cast<size_t>(c.at)] ^= 0x5A;
    std::vector<CDupFileInfo> block = {Record(dir.WriteFile("a", body)), Record(dir.WriteFile("b", other)),
                                       Record(dir.WriteFile("c", body))};
    ReadRecorder reads;
    const Outcome outcome = Classify(block, reads.Options());
    EXPECT_EQ(outcome.classes, c.at >= 0 ? (Classes{{0, 2}}) : (Classes{{0, 1, 2}}));
    EXPECT_TRUE(outcome.events.empty());
    const std::map<std::string, FileReads> recorded = reads.Reads();
    std::string why;
    EXPECT_TRUE(ReadRecorder::EachFileOpenedAndReadOnce(recorded, why)) << why;
    EXPECT_LE(recorded.at(dir / "b").bytes, c.bReadsAtMost);
    // What is shown is the user's hash of the whole file, as the calculator gives it.
    EXPECT_EQ(block[0].GetContentHash(), CFileHasher::HashFile(dir / "a", HASH_CRC32, nullptr).hash);
    EXPECT_EQ(recorded.at(dir / "a").bytes, c.size);
  }
}

TEST(ContentMatcher, TheHashShownIsTheWholeFilesForEveryTypeAndWayOfReading) {
  struct Case {
    int64_t size;
    size_t retainedTails;  // 1: no room to keep a last block, so it is read again for the hash
  };
  for (const Case c : {Case{7, 0}, Case{H + 100, 0}, Case{3 * MiB + 123, 0}, Case{3 * MiB + 123, 1}}) {
    for (HashType type : {HASH_CRC32, HASH_MD5, HASH_ADLER32, HASH_SHA1}) {
      SCOPED_TRACE(std::to_string(c.size) + " bytes, type " + std::to_string(type));
      TempDir dir;
      const std::string body = Body(c.size);
      std::vector<CDupFileInfo> block = {Record(dir.WriteFile("a", body)), Record(dir.WriteFile("b", body))};
      ContentCheckOptions options;
      options.maxRetainedTailBytes = c.retainedTails;
      ASSERT_EQ(Classify(block, options, type).classes, (Classes{{0, 1}}));
      const HashOutcome expected = CFileHasher::HashFile(dir / "a", type, nullptr);
      ASSERT_EQ(expected.status, HashStatus::Done);
      EXPECT_EQ(block[0].GetContentHash(), expected.hash);
      EXPECT_EQ(block[1].GetContentHash(), expected.hash);
    }
  }
}

TEST(ContentMatcher, BlocksOfSizesThatNeedDifferentStagesKeepTheirOwnClassesWhenComparedTogether) {
  // Each block is a table of contents by letter; the blocks end in the first, second and a later stage, in an
  // order that makes classes end while others go on, and a block with no class between them.
  struct BlockCase {
    int64_t size;
    const char* letters;
    Classes expected;
  };
  const std::vector<BlockCase> cases = {
      {100, "xyxyz", {{0, 2}, {1, 3}}},
      {H + T + MiB / 2, "pqrpqq", {{0, 3}, {1, 4, 5}}},
      {50, "abc", {}},
      {H + 100, "uuvwvw", {{0, 1}, {2, 4}, {3, 5}}},
      {7, "mnnm", {{0, 3}, {1, 2}}},
  };
  for (const bool sharedStart : {false, true}) {
    SCOPED_TRACE(sharedStart ? "contents alike up to their last bytes" : "contents different from their first byte");
    TempDir dir;
    std::vector<CRecordChunks> blocks(cases.size());
    std::vector<CRecordChunks*> given;
    for (size_t b = 0; b < cases.size(); ++b) {
      for (size_t f = 0; cases[b].letters[f] != '\0'; ++f) {
        std::string body = Body(cases[b].size);
        const char letter = cases[b].letters[f];
        body[sharedStart ? body.size() - 1 : 0] = letter;
        blocks[b].push_back(Record(dir.WriteFile(std::to_string(b) + "-" + std::to_string(f), body)));
      }
      given.push_back(&blocks[b]);
    }
    CWorkerPool pool(3);
    TestScanContext context;
    CContentMatcher matcher(context.scan, pool);
    const std::vector<CContentMatcher::BlockResult> results = matcher.Classify(given);
    ASSERT_EQ(results.size(), cases.size());
    for (size_t b = 0; b < cases.size(); ++b) {
      SCOPED_TRACE("block of " + std::to_string(cases[b].size) + " bytes");
      EXPECT_EQ(ClassesOf(results[b]), cases[b].expected);
      EXPECT_TRUE(results[b].events.empty());
      for (const std::vector<size_t>& members : cases[b].expected)
        for (const size_t m : members)
          EXPECT_EQ(blocks[b][m].GetContentHash(),
                    CFileHasher::HashFile(blocks[b][m].GetFullPath(), HASH_CRC32, nullptr).hash);
    }
  }
}

TEST(ContentMatcher, EmptyFilesAreEqualWithoutBeingOpened) {
  TempDir dir;
  std::vector<CDupFileInfo> block = {Record(dir.WriteFile("a", "")), Record(dir.WriteFile("b", ""))};
  ReadRecorder reads;
  EXPECT_EQ(Classify(block, reads.Options(), HASH_SHA1).classes, (Classes{{0, 1}}));
  EXPECT_TRUE(reads.Reads().empty());
  EXPECT_EQ(block[0].GetContentHash(), "00000000");
}

TEST(ContentMatcher, AChecksumCollisionNeverMakesAClass) {
  for (const int64_t size : {int64_t{5}, H + 7, 3 * MiB}) {
    SCOPED_TRACE(size);
    TempDir dir;
    const std::string body = Body(size);
    std::string other = body;
    other[static_cast<size_t>(size / 2)] ^= 1;
    std::vector<CDupFileInfo> block = {Record(dir.WriteFile("a", body)), Record(dir.WriteFile("b", other)),
                                       Record(dir.WriteFile("c", body))};
    ContentCheckOptions options;
    options.hashFactory = CollidingHash();
    EXPECT_EQ(Classify(block, options).classes, (Classes{{0, 2}}));
    EXPECT_EQ(block[0].GetContentHash(), "DEADBEEF");
  }
}

/** The real hashes of each type, counting how many exist at once. */
class LiveHashes {
 public:
  ContentHashFactory Factory() {
    return [this](HashType type) -> std::unique_ptr<CContentHash> {
      std::unique_ptr<CContentHash> real = CContentHash::Make(type);
      if (!real) return nullptr;
      return std::make_unique<Counted>(std::move(real), *this);
    };
  }
  int Most() const { return m_most.load(); }

 private:
  class Counted final : public CContentHash {
   public:
    Counted(std::unique_ptr<CContentHash> real, LiveHashes& owner) : m_real(std::move(real)), m_owner(owner) {
      const int now = ++m_owner.m_live;
      for (int most = m_owner.m_most.load(); now > most && !m_owner.m_most.compare_exchange_weak(most, now);) {
      }
    }
    ~Counted() override { --m_owner.m_live; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    void Update(const void* data, size_t size) override { m_real->Update(data, size); }
    std::string FinalText() override { return m_real->FinalText(); }

   private:
    std::unique_ptr<CContentHash> m_real;
    LiveHashes& m_owner;
  };

  std::atomic<int> m_live{0};
  std::atomic<int> m_most{0};
};

TEST(ContentMatcher, ABlockOfSmallFilesHoldsARunningHashOnlyWhileAFileIsRead) {
  // Files read whole in their first stage keep their digest and hash text only: however large the block, the
  // running hashes alive at once are at most one per reading thread (the test's pool has four).
  constexpr size_t kPairs = 100;
  TempDir dir;
  std::vector<CDupFileInfo> block;
  for (size_t i = 0; i < 2 * kPairs; ++i) {
    char name[16];
    char content[18];
    std::snprintf(name, sizeof name, "f%03zu", i);
    std::snprintf(content, sizeof content, "%016zu\n", i % kPairs);
    block.push_back(Record(dir.WriteFile(name, content)));
  }
  LiveHashes hashes;
  ContentCheckOptions options;
  options.hashFactory = hashes.Factory();
  Classes expected;
  for (size_t i = 0; i < kPairs; ++i) expected.push_back({i, i + kPairs});
  EXPECT_EQ(Classify(block, options, HASH_MD5).classes, expected);
  EXPECT_GE(hashes.Most(), 1);
  EXPECT_LE(hashes.Most(), 4);
  EXPECT_EQ(block[0].GetContentHash(), block[kPairs].GetContentHash());
  EXPECT_EQ(block[0].GetContentHash().size(), 32u);
}

struct ChangeCase {
  const char* title;
  EContentStep when;
  /** Done to b at its first read in that step. */
  std::function<void(const std::string& path)> change;
};

TEST(ContentMatcher, AFileThatChangesOrVanishesBetweenStagesLeavesItsClassWithAWarning) {
  const std::vector<ChangeCase> cases = {
      {"removed after the first block", EContentStep::Head, [](const std::string& p) { ::unlink(p.c_str()); }},
      {"removed after the last block", EContentStep::Tail, [](const std::string& p) { ::unlink(p.c_str()); }},
      {"rewritten in place after the first block", EContentStep::Head,
       [](const std::string& p) {
         const int fd = ::open(p.c_str(), O_WRONLY);
         ASSERT_EQ(::pwrite(fd, "zz", 2, 2 * MiB), 2);
         ::close(fd);
       }},
      {"cut short after the first block", EContentStep::Head,
       [](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), 1000), 0); }},
      {"replaced by another file while a chunk is read", EContentStep::Middle,
       [](const std::string& p) {
         std::ofstream(p + ".new", std::ios::binary) << std::string(3 * MiB, 'n');
         std::filesystem::rename(p + ".new", p);
       }},
  };
  for (const ChangeCase& c : cases) {
    for (const size_t maxOpen : {size_t{0}, size_t{1}}) {
      SCOPED_TRACE(std::string(c.title) + (maxOpen == 1 ? ", closed between stages" : ""));
      TempDir dir;
      const std::string body = Body(3 * MiB);
      std::vector<CDupFileInfo> block;
      for (const char* name : {"a", "b", "c"}) {
        const std::string path = dir.WriteFile(name, body);
        SetOldTime(path);
        block.push_back(Record(path));
      }
      const std::string changed = dir / "b";
      std::once_flag once;
      ReadRecorder reads;
      ContentCheckOptions options = reads.Options([&](const std::string& path, EContentStep step, int64_t, int64_t) {
        if (path == changed && step == c.when) std::call_once(once, [&] { c.change(changed); });
      });
      options.maxOpenFiles = maxOpen;
      const Outcome outcome = Classify(block, options);
      EXPECT_EQ(outcome.classes, (Classes{{0, 2}}));
      ASSERT_EQ(outcome.events.size(), 1u);
      EXPECT_EQ(outcome.events[0].severity, kScanEventWarning);
      EXPECT_NE(outcome.events[0].text.find(changed), std::string::npos) << outcome.events[0].text;
    }
  }
}

TEST(ContentMatcher, AFileRewrittenInPlaceSinceTheWalkOrDuringItsLastReadLeavesItsClassWithAWarning) {
  // b differs from a and c where the comparison reads last; an edit in place (same inode and size, a new
  // modification time) makes it equal to them. Comparing what it holds now would group it under the walk's record.
  for (const int64_t size : {int64_t{5}, H + 100, 3 * MiB}) {
    const int64_t at = size <= H + T ? size - 1 : size - T - 1;
    for (const bool duringRead : {false, true}) {
      for (const size_t maxOpen : {size_t{0}, size_t{1}}) {
        SCOPED_TRACE(std::to_string(size) + " bytes, " + (duringRead ? "edited while read" : "edited after the walk") +
                     (maxOpen == 1 ? ", closed between stages" : ""));
        TempDir dir;
        const std::string body = Body(size);
        std::string other = body;
        other[static_cast<size_t>(at)] ^= 0x5A;
        std::vector<CDupFileInfo> block;
        for (const char* name : {"a", "b", "c"}) {
          const std::string path = dir.WriteFile(name, name[0] == 'b' ? other : body);
          SetOldTime(path);
          block.push_back(Record(path));
        }
        const std::string edited = dir / "b";
        const auto edit = [&] {
          const int fd = ::open(edited.c_str(), O_WRONLY);
          ASSERT_GE(fd, 0);
          ASSERT_EQ(::pwrite(fd, &body[static_cast<size_t>(at)], 1, at), 1);
          ::close(fd);
        };
        if (!duringRead) edit();
        std::once_flag once;
        ContentCheckOptions options;
        options.readHook = [&](const std::string& path, EContentStep, int64_t offset, int64_t length) {
          if (duringRead && path == edited && offset <= at && at < offset + length) std::call_once(once, edit);
        };
        options.maxOpenFiles = maxOpen;
        const Outcome outcome = Classify(block, options);
        EXPECT_EQ(outcome.classes, (Classes{{0, 2}}));
        EXPECT_EQ(TempDir::ReadFile(edited), body);
        EXPECT_EQ(outcome.events.size(), 1u);
        if (outcome.events.empty()) continue;
        EXPECT_EQ(outcome.events[0].text, "文件 " + edited + " 在扫描期间已更改，不参与内容比较");
        EXPECT_EQ(outcome.events[0].severity, kScanEventWarning);
      }
    }
  }
}

TEST(ContentMatcher, AFileWrittenInPlaceWithItsOldTimePutBackAfterItsHeadWasReadLeavesItsClass) {
  // b is like a and c until its head has been read; then its head is written over and its last-write time put
  // back, so only its change time tells. The reads after the head find the bytes of a and c.
  for (const size_t maxOpen : {size_t{0}, size_t{1}}) {
    SCOPED_TRACE(maxOpen == 1 ? "closed between stages" : "kept open");
    TempDir dir;
    const std::string body = Body(3 * MiB);
    std::string other = body;
    other[0] ^= 0x5A;
    std::vector<CDupFileInfo> block;
    for (const char* name : {"a", "b", "c"}) block.push_back(Record(dir.WriteFile(name, body)));
    const std::string edited = dir / "b";
    std::once_flag once;
    ContentCheckOptions options;
    options.readHook = [&](const std::string& path, EContentStep step, int64_t, int64_t) {
      if (path == edited && step == EContentStep::Tail)
        std::call_once(once, [&] { RewriteWithTheOldTimePutBack(edited, other); });
    };
    options.maxOpenFiles = maxOpen;
    const Outcome outcome = Classify(block, options);
    EXPECT_EQ(outcome.classes, (Classes{{0, 2}}));
    ASSERT_EQ(outcome.events.size(), 1u);
    EXPECT_EQ(outcome.events[0].text, "文件 " + edited + " 在扫描期间已更改，不参与内容比较");
  }
}

TEST(ContentMatcher, AFileThatCannotBeOpenedIsAWarningWithItsReason) {
  TempDir dir;
  std::vector<CDupFileInfo> block = {Record(dir.WriteFile("a", "same")), Record(dir.WriteFile("b", "same")),
                                     Record(dir.WriteFile("c", "same"))};
  std::filesystem::remove(dir / "b");
  const Outcome outcome = Classify(block, ContentCheckOptions{});
  EXPECT_EQ(outcome.classes, (Classes{{0, 2}}));
  ASSERT_EQ(outcome.events.size(), 1u);
  EXPECT_EQ(outcome.events[0].text, "无法读取文件 " + (dir / "b") + " 以比较内容");
  EXPECT_EQ(outcome.events[0].severity, kScanEventWarning);
  EXPECT_TRUE(outcome.events[0].hasCode);
  EXPECT_EQ(outcome.events[0].errorCode, 2);
}

TEST(ContentMatcher, FilesClosedBetweenStagesAreOpenedAgainAndStillReadOnce) {
  TempDir dir;
  const std::string body = Body(3 * MiB);
  std::vector<CDupFileInfo> block;
  for (const char* name : {"a", "b", "c", "d"}) block.push_back(Record(dir.WriteFile(name, body)));
  ReadRecorder reads;
  ContentCheckOptions options = reads.Options();
  options.maxOpenFiles = 1;
  EXPECT_EQ(Classify(block, options).classes, (Classes{{0, 1, 2, 3}}));
  int opens = 0;
  for (const auto& [path, file] : reads.Reads()) {
    opens += file.opens;
    EXPECT_EQ(file.bytes, 3 * MiB) << path;
  }
  // One of them may stay open throughout; the others were closed and opened again.
  EXPECT_GE(opens, 4 + 3);
}

/** The record of a file in a folder of any depth, as a scan would make it. */
CDupFileInfo RecordAt(const std::string& folder, const std::string& name) {
  struct stat st {};
  EXPECT_EQ(StatPath(folder + "/" + name, st, false), 0) << name;
  return CDupFileInfo(name, folder, st.st_size, st.st_mtim.tv_sec, st.st_dev, st.st_ino);
}

TEST(ContentMatcher, FilesOfOneNameInManyFoldersAreEachComparedAsThemselves) {
  // Four folders, one beyond the path limit, each holding f000..f046 of one size. a/fK equals b/fK, c/fK equals
  // the deep fK; the two pairs differ. Files of one folder follow each other in the reading order and are opened
  // through their folder: every file must still be the one its record names.
  constexpr int kFiles = 47;
  TempDir dir;
  for (const char* name : {"a", "b", "c", "deep"}) std::filesystem::create_directory(dir / name);
  const std::vector<std::string> folders = {dir / "a", dir / "b", dir / "c", MakeDeepFolder(dir / "deep", PATH_MAX)};
  std::vector<CDupFileInfo> block;
  for (size_t f = 0; f < folders.size(); ++f) {
    for (int k = 0; k < kFiles; ++k) {
      char name[8];
      std::snprintf(name, sizeof name, "f%03d", k);
      std::string text = Body(300);
      text.replace(0, 12, std::string(f < 2 ? "pair one " : "pair two ") + name);
      WriteFileAt(folders[f], name, text);
      block.push_back(RecordAt(folders[f], name));
    }
  }
  Classes expected;
  for (size_t k = 0; k < kFiles; ++k) {
    expected.push_back({k, kFiles + k});
    expected.push_back({2 * kFiles + k, 3 * kFiles + k});
  }
  std::sort(expected.begin(), expected.end());
  ReadRecorder reads;
  const Outcome outcome = Classify(block, reads.Options());
  EXPECT_EQ(outcome.classes, expected);
  EXPECT_TRUE(outcome.events.empty()) << outcome.events.front().text;
  std::string why;
  EXPECT_TRUE(ReadRecorder::EachFileOpenedAndReadOnce(reads.Reads(), why)) << why;
}

/** The bytes of the file at `path` that the page cache holds. */
int64_t BytesInMemory(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  struct stat st {};
  ::fstat(fd, &st);
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  void* map = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  EXPECT_NE(map, MAP_FAILED);
  std::vector<unsigned char> pages((static_cast<size_t>(st.st_size) + page - 1) / page);
  EXPECT_EQ(::mincore(map, static_cast<size_t>(st.st_size), pages.data()), 0);
  ::munmap(map, static_cast<size_t>(st.st_size));
  return static_cast<int64_t>(std::count_if(pages.begin(), pages.end(), [](unsigned char p) { return p & 1; }) * page);
}

/** Asks the system to forget the cached pages of the file at `path`, written to the disk first. */
void Evict(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ::fsync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

TEST(ContentMatcher, AFileToldApartByItsFirstOrLastBlockIsReadFromTheDiskNoFurther) {
  // b differs from a and c in the head, d in the last block: only those blocks are needed from the disk, not the
  // kernel's read-ahead beyond them.
  TempDir dir;
  const std::string body = Body(8 * MiB);
  std::string head = body;
  head[10] ^= 0x5A;
  std::string tail = body;
  tail[tail.size() - 10] ^= 0x5A;
  std::vector<CDupFileInfo> block = {Record(dir.WriteFile("a", body)), Record(dir.WriteFile("b", head)),
                                     Record(dir.WriteFile("c", body)), Record(dir.WriteFile("d", tail))};
  for (const char* name : {"a", "b", "c", "d"}) Evict(dir / name);
  if (BytesInMemory(dir / "b") != 0 || BytesInMemory(dir / "d") != 0)
    GTEST_SKIP() << "this file system keeps its files in memory";
  EXPECT_EQ(Classify(block, ContentCheckOptions{}).classes, (Classes{{0, 2}}));
  EXPECT_LE(BytesInMemory(dir / "b"), H);
  EXPECT_LE(BytesInMemory(dir / "d"), H + T);
}

/**
 * Holds every thread that reads in the given step inside the read hook until released, and counts the
 * reads; the pause gate given to the matcher counts the threads it holds.
 */
class StepLatch {
 public:
  explicit StepLatch(EContentStep step) : m_step(step) {}

  ContentCheckOptions Options() {
    ContentCheckOptions options;
    options.readHook = [this](const std::string&, EContentStep step, int64_t, int64_t) {
      ++m_reads;
      if (step != m_step) return;
      std::unique_lock lock(m_mutex);
      if (m_released) return;
      ++m_inside;
      m_changed.notify_all();
      m_changed.wait(lock, [this] { return m_released; });
    };
    return options;
  }
  bool WaitInside(int threads) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_inside >= threads; });
  }
  void Release() {
    std::lock_guard lock(m_mutex);
    m_released = true;
    m_changed.notify_all();
  }
  int Reads() const { return m_reads.load(); }
  int Inside() {
    std::lock_guard lock(m_mutex);
    return m_inside;
  }

 private:
  EContentStep m_step;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  int m_inside = 0;
  bool m_released = false;
  std::atomic<int> m_reads{0};
};

bool WaitFor(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class BusyPoolTest : public ::testing::TestWithParam<EContentStep> {
 protected:
  /** Eight equal files of 3 MiB: every one takes part in every stage. */
  void SetUp() override {
    m_context.scan.settings.match.hashType = HASH_CRC32;
    const std::string body = Body(3 * MiB);
    for (int i = 0; i < 8; ++i) {
      std::string name = "f";
      name += std::to_string(i);
      m_block.push_back(Record(m_dir.WriteFile(name, body)));
    }
  }

  TempDir m_dir;
  CRecordChunks m_block;
  TestScanContext m_context;
  CWorkerPool m_pool{4};
};

TEST_P(BusyPoolTest, CancelEndsTheComparisonWithoutAnotherRead) {
  StepLatch latch(GetParam());
  m_context.scan.settings.content = latch.Options();
  CContentMatcher matcher(m_context.scan, m_pool);
  std::future<std::vector<CContentMatcher::BlockResult>> done =
      std::async(std::launch::async, [&] { return matcher.Classify({&m_block}); });
  ASSERT_TRUE(latch.WaitInside(4)) << "the four threads of the pool should all be reading";
  m_context.scan.CancelToken().Cancel();
  const int readsAtCancel = latch.Reads();
  latch.Release();
  ASSERT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  done.get();
  EXPECT_EQ(latch.Reads(), readsAtCancel);
}

TEST_P(BusyPoolTest, PauseHoldsEveryReaderAndResumeFinishes) {
  StepLatch latch(GetParam());
  m_context.scan.settings.content = latch.Options();
  CContentMatcher matcher(m_context.scan, m_pool);
  std::future<std::vector<CContentMatcher::BlockResult>> done =
      std::async(std::launch::async, [&] { return matcher.Classify({&m_block}); });
  ASSERT_TRUE(latch.WaitInside(4));
  CPauseGate& gate = m_context.scan.PauseGate();
  gate.Pause();
  latch.Release();
  // Each of the four readers ends the read it was in and stops at the gate before its next one.
  ASSERT_TRUE(WaitFor([&] { return gate.HoldingCount() == 4; }));
  const int readsWhileHeld = latch.Reads();
  EXPECT_EQ(done.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  EXPECT_EQ(latch.Reads(), readsWhileHeld);
  gate.Resume();
  ASSERT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  std::vector<CContentMatcher::BlockResult> results = done.get();
  EXPECT_EQ(ClassesOf(results.at(0)), (Classes{{0, 1, 2, 3, 4, 5, 6, 7}}));
}

INSTANTIATE_TEST_SUITE_P(EachStage, BusyPoolTest,
                         ::testing::Values(EContentStep::Head, EContentStep::Tail, EContentStep::Middle),
                         [](const ::testing::TestParamInfo<EContentStep>& info) {
                           switch (info.param) {
                             case EContentStep::Head: return "head";
                             case EContentStep::Tail: return "tail";
                             case EContentStep::Middle: return "middle";
                             default: return "other";
                           }
                         });

TEST(ContentMatcher, AFileCutShortInItsOnlyStepLeavesNothingOpenForTheNextComparison) {
  // Small files are read whole in one step; a cancel comes while four of them are being opened on the pool's
  // threads, so that they are open but never read.
  TempDir dir;
  CRecordChunks block;
  for (int i = 0; i < 8; ++i) {
    std::string name = "s";
    name += std::to_string(i);
    block.push_back(Record(dir.WriteFile(name, Body(4096))));
  }
  CWorkerPool pool(4);
  {
    StepLatch latch(EContentStep::Open);
    TestScanContext context;
    context.scan.settings.match.hashType = HASH_CRC32;
    context.scan.settings.content = latch.Options();
    CContentMatcher matcher(context.scan, pool);
    std::future<std::vector<CContentMatcher::BlockResult>> done =
        std::async(std::launch::async, [&] { return matcher.Classify({&block}); });
    ASSERT_TRUE(latch.WaitInside(4));
    context.scan.CancelToken().Cancel();
    latch.Release();
    ASSERT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    done.get();
  }
  EXPECT_EQ(OpenDescriptorsUnder(dir.Path()), 0u);
  // The same threads then compare the same files afresh: every file is read as itself, none taken for changed.
  TestScanContext context;
  context.scan.settings.match.hashType = HASH_CRC32;
  CContentMatcher matcher(context.scan, pool);
  const std::vector<CContentMatcher::BlockResult> results = matcher.Classify({&block});
  EXPECT_EQ(ClassesOf(results.at(0)), (Classes{{0, 1, 2, 3, 4, 5, 6, 7}}));
  EXPECT_TRUE(results.at(0).events.empty());
  EXPECT_EQ(OpenDescriptorsUnder(dir.Path()), 0u);
}

}  // namespace
