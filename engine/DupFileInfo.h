// The record of one found file: where it is, what it is, and what the results view caches about it.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/CompactString.h"
#include "engine/EngineSeams.h"
#include "engine/MatchOptions.h"
#include "engine/SharedText.h"
#include "engine/SmallText.h"

class CCancelToken;
class CDupGroup;

/**
 * One found file, copied by value into its duplicate group. A record costs what it holds: its name (in place
 * up to 15 bytes), a shared folder text (one buffer per folder once the list has pooled it), size, time,
 * identity, change stamp and mark, an owner text shared by every record of that owner, and a content hash only
 * once one is known: 80 bytes for a file with a short name. A million of them make one block when they share a
 * size.
 *
 * The last-write time is kept, shown, reported and matched in whole seconds. What the file system gives beyond
 * them, the nanoseconds of the last-write time and the change time (which every write, and every setting of the
 * times, moves on), is kept as a 24-bit stamp in the record's spare bytes: the checks that a file is still the one
 * the scan saw compare it, so a rewrite within the second, or one that puts the old last-write time back, is
 * noticed (but for one change in 16 million that the stamp cannot tell apart).
 */
class CDupFileInfo {
 public:
  CDupFileInfo() = default;
  /**
   * A record of a file with its identity (device and inode; 0 and 0 when unknown, as after an import). A device
   * number is kept in 32 bits, as the system makes every one; one that does not fit leaves the identity unknown.
   */
  CDupFileInfo(std::string_view name, std::string folder, int64_t size, int64_t lastWriteTime, uint64_t device = 0,
               uint64_t inode = 0, uint32_t changeStamp = 0);
  /** The same with a folder text that other records may share. */
  CDupFileInfo(std::string_view name, CSharedText folder, int64_t size, int64_t lastWriteTime, uint64_t device = 0,
               uint64_t inode = 0, uint32_t changeStamp = 0);

  std::string_view GetName() const { return m_name.View(); }
  /** The name followed by a zero byte, for calls that take a C string. */
  const char* GetNameCStr() const { return m_name.c_str(); }
  const std::string& GetFolder() const { return m_folder.Str(); }
  /** The folder as a shared text (its identity is equal for records that share the buffer). */
  const CSharedText& GetSharedFolder() const { return m_folder; }
  /** Replaces the folder by an equal text that other records share. */
  void ShareFolder(CSharedText folder) { m_folder = std::move(folder); }
  int64_t GetSize() const { return m_size; }
  /** Last-write time in seconds since 1970. */
  int64_t GetLastWriteTime() const { return m_lastWriteTime; }
  uint64_t GetDevice() const { return m_device; }
  uint64_t GetInode() const { return m_inode; }
  /** The stamp of the finer times the scan saw (ChangeStampOf); 0 when unknown, as after an import. */
  uint32_t GetChangeStamp() const { return m_changeStamp; }
  /** 1 when the file is marked, else 0. */
  int32_t GetMark() const { return m_mark; }
  /** Marks the file (any value but 0) or unmarks it (0). */
  void SetMark(int32_t mark) { m_mark = mark != 0 ? 1 : 0; }

  /**
   * The stamp of a file's times beyond its last-write second: the nanoseconds of the last-write time and the
   * change time, mixed into 24 bits; never 0.
   */
  static uint32_t ChangeStampOf(const struct stat& st);
  /** The group that holds the record; null while it is in none. */
  CDupGroup* GetGroup() const { return m_group; }
  void SetGroup(CDupGroup* group) { m_group = group; }

  /** The folder, a "/" unless the folder ends in one, and the name; the name alone when the folder is empty. */
  std::string GetFullPath() const;
  /** The extension with its dot (from the last dot of the name); empty when there is none. */
  std::string GetExtension() const;
  /** The desktop's type name of the extension. */
  std::string GetFileTypeName() const;
  /** The size rounded up to whole clusters of the process-wide cluster size. */
  int64_t GetSizeOnDisk() const;

  /** The owner text, looked up once through the process-wide owner look-up; "unknown" when it fails. */
  const std::string& GetOwner() const;
  /** True once the owner text is known (looked up, or given by a report). */
  bool HasOwner() const { return !m_owner.Empty(); }
  /**
   * Looks up the owner of every given record whose owner is not known yet, as GetOwner would, on at most
   * `threads` threads of the shared pool: the records are taken folder by folder, each folder opened once and its files
   * looked at relative to it. `stop`, when given, ends the pass early (records not reached keep no owner); `done`, when
   * given, counts the records dealt with.
   */
  static void LookUpOwners(std::span<const CDupFileInfo* const> files, unsigned threads,
                           const CCancelToken* stop = nullptr, std::atomic<size_t>* done = nullptr);
  /** Replaces the owner look-up (tests); without one the file system is asked for the owning account. */
  static void SetOwnerLookup(OwnerLookupFn lookup);

  /** The cached content hash, or "unknown" when none was computed (the cache is left empty then). */
  std::string GetContentHash() const { return std::string(GetContentHashText()); }
  /** The same without a copy. */
  std::string_view GetContentHashText() const;
  /** True when a content hash is cached. */
  bool HasContentHash() const { return !m_contentHash.Empty(); }
  /** Stores a content hash (the import gives it from a report). */
  void SetContentHash(std::string_view hash) { m_contentHash.Assign(hash); }
  /** Sets the cached owner text (a report read back carries the owner it recorded). */
  void SetOwner(std::string owner) { m_owner = CSharedText(std::move(owner)); }
  /** The same with a text that other records share. */
  void SetOwner(CSharedText owner) { m_owner = std::move(owner); }
  /** True when both records name one file: the same device and inode when both are known, else the same path. */
  bool IsSameFileAs(const CDupFileInfo& other) const;
  /**
   * True when the two records agree on every matched property other than content: the size when sizes or
   * contents are matched, the time when times are, the name (byte for byte) when names are.
   */
  bool SharesPropertiesWith(const CDupFileInfo& other, const MatchOptions& options) const;

  /**
   * Builds the match key of a found file into `key` (replacing it): the size when it leads, the time when it is
   * matched, the escaped name and folder, the remaining numbers, and "device:inode", followed by ":" and the
   * change stamp when it is known (not 0), separated by "|".
   */
  static void BuildKey(std::string& key, std::string_view name, std::string_view folder, int64_t size,
                       int64_t lastWriteTime, uint64_t device, uint64_t inode, const MatchOptions& options,
                       uint32_t changeStamp = 0);
  /**
   * Fills name, folder, size, time, identity and change stamp of `record` from a key; false when the key is
   * malformed.
   */
  static bool ParseKey(std::string_view key, CDupFileInfo& record, const MatchOptions& options);

 private:
  /** Sets the identity, or leaves it unknown when the device does not fit its 32 bits. */
  void SetIdentity(uint64_t device, uint64_t inode);

  CSmallText m_name;
  CSharedText m_folder;
  mutable CSharedText m_owner;
  CCompactString m_contentHash;
  CDupGroup* m_group = nullptr;
  int64_t m_size = 0;
  int64_t m_lastWriteTime = 0;
  uint64_t m_inode = 0;
  uint32_t m_device = 0;
  uint8_t m_mark = 0;
  /** Beside the mark, in the bytes the mark does not need (no record grows for it). */
  uint32_t m_changeStamp : 24 = 0;
};
