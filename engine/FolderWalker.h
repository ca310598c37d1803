// Walks the folders of a scan path: regular files and subfolders, never through a symbolic link.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/FolderLister.h"
#include "engine/VirtualFileSystems.h"

/** Which entries a walk looks at. */
struct WalkOptions {
  bool includeHidden = false;
  bool includeSystem = false;
  bool recurse = true;
};

/** Why an entry was passed over. */
enum class SkipReason {
  SymbolicLink,
  Hidden,
  System,
  Excluded,
  SpecialFile,
  AlreadyWalked,
  VirtualFileSystem,
};

class CScanContext;

/**
 * Walks folders with openat/getdents64/fstatat for one scan, whose context gives the cancel token
 * (the walk stops at the next entry), the pause gate (passed before every entry) and the event log (a folder
 * that cannot be opened or read). Symbolic links are never followed, FIFOs, sockets and
 * devices never opened, virtual file systems never entered, and each folder is walked once per walker by its
 * device and inode (overlapping scan paths, bind mounts and loops included). Helper threads read the
 * subfolders of each folder ahead of the walk (entries and their status); the walk itself takes the
 * listings depth first and calls every hook on its own thread in the order of a walk without helpers.
 *
 * The walk keeps the folders it is in on a stack of its own, so any depth can be walked. The descriptors it
 * and its helpers hold stay within the scan's shares: beyond them the walk keeps a folder's listing but
 * closes the folder, and opens it again (from the nearest folder still open on its way, name by name, so a
 * path of any length) when it must open a subfolder there. A folder that cannot be opened for want of
 * descriptors fails the scan: it is never passed over as unreadable.
 */
class CFolderWalker {
 public:
  struct Hooks {
    /** A subfolder that is neither excluded nor skipped, before it is entered (full path). */
    std::function<void(const std::string& path)> onFolder;
    /** A regular file: the folder as walked (a scan path as given), its name, its stat data and attributes. */
    std::function<void(const std::string& folder, std::string_view name, const struct stat& st, uint32_t attributes)>
        onFile;
    /** True when a subfolder (full path) is excluded from the scan. */
    std::function<bool(const std::string& path)> isExcluded;
    /** An entry passed over, with the folder that holds it and its name. */
    std::function<void(SkipReason reason, const std::string& folder, std::string_view name)> onSkipped;
  };

  CFolderWalker(CScanContext& scan, const WalkOptions& options, Hooks hooks);
  ~CFolderWalker();
  CFolderWalker(CFolderWalker&&) noexcept;

  /** Walks one scan path (a symbolic link given as the scan path itself is followed); answers false when cancelled. */
  bool Walk(const std::string& scanPath);
  /**
   * Leaves out the folder with this device and inode wherever the walk meets it below a scan path, whatever
   * path leads there (another spelling, a bind mount, a scan path given through a link).
   */
  void ExcludeFolder(dev_t device, ino_t inode) { m_excluded.emplace(device, inode); }
  /** How many scan paths given to Walk could be opened and walked (or had been walked already). */
  size_t GetScanPathsWalked() const { return m_scanPathsWalked; }
  /** How many scan paths given to Walk lay on a virtual file system and were left out, each with a warning event. */
  size_t GetVirtualScanPaths() const { return m_virtualScanPaths; }
  /** The most folders the walk itself held open at once so far (its helpers' not counted). */
  size_t GetMostFoldersOpen() const { return m_mostFoldersOpen; }

 private:
  struct IdentityHash {
    size_t operator()(const std::pair<dev_t, ino_t>& id) const {
      return std::hash<uint64_t>()(static_cast<uint64_t>(id.first) * 1000003u ^ static_cast<uint64_t>(id.second));
    }
  };
  /** A folder the walk is in: its listing, where the walk is in it, and its place in the walk's path. */
  struct Frame;

  bool IsCancelled() const;
  static CFolderLister::NeedsStatus NeedsStatusFor(const WalkOptions& options, const std::string& folder);
  /** Puts a listed folder (the walk's path names it) on the stack; false when it could not be read. */
  bool Enter(std::unique_ptr<CFolderListing> listing, dev_t device, ino_t inode, size_t nameLength,
             std::vector<CFolderLister::Result> bundled);
  /** Goes through the entries of the innermost folder; true when it entered a subfolder, false when done. */
  bool WalkEntries();
  /** Enters the subfolder at entry `index` of the innermost folder, unless it is skipped; true when entered. */
  bool EnterSubfolder(size_t index);
  /** Ends the innermost folder and takes it off the stack. */
  void Leave();
  /** Lists the next subfolders of the innermost folder ahead of the walk. */
  void ListAhead();
  /** The descriptor of the innermost folder, opened again when it was closed; -1 with `error` set when it cannot be. */
  int FolderFd(int& error);
  /** Opens the folder of the stack at `index` by its names, from the nearest open folder below it or the scan path. */
  int Reopen(size_t index, int& error);
  /** Counts a folder opened on the stack and closes the outermost ones beyond the walk's share. */
  void Opened(size_t index);
  /** Closes the folder of a frame, keeping its listing; its subfolders listed ahead are let go. */
  void CloseFolder(Frame& frame);
  void Skip(SkipReason reason, const std::string& folder, std::string_view name) const;
  void ReportError(int16_t severity, int err, const std::string& folder, std::string_view name) const;

  CScanContext* m_scan;
  WalkOptions m_options;
  Hooks m_hooks;
  CVirtualFileSystems m_virtual;
  std::unordered_set<std::pair<dev_t, ino_t>, IdentityHash> m_walked;
  std::unordered_set<std::pair<dev_t, ino_t>, IdentityHash> m_excluded;
  size_t m_scanPathsWalked = 0;
  size_t m_virtualScanPaths = 0;
  /** Reads folders ahead of the walk on the scan's pool; null when the walk reads each folder itself. */
  std::unique_ptr<CFolderLister> m_lister;
  /** The folders the walk is in, the scan path first. */
  std::vector<Frame> m_frames;
  /** The path of the innermost folder (a subfolder's name is added while it is looked at). */
  std::string m_path;
  /** Folders of the stack held open, at most m_keptFolders; below m_lowestOpen none is. */
  size_t m_openFolders = 0;
  size_t m_keptFolders = 1;
  size_t m_lowestOpen = 0;
  size_t m_mostFoldersOpen = 0;
};
