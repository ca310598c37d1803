// Size texts, existence tests, program and per-user folders, dated names and the cluster size.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

/** Shell folder ids that the program asks for. */
enum Csidl : int {
  CSIDL_DESKTOPDIRECTORY = 0x10,
  CSIDL_PERSONAL = 0x05,
  CSIDL_APPDATA = 0x1A,
  CSIDL_INTERNET_CACHE = 0x20,
  CSIDL_WINDOWS = 0x24,
  CSIDL_SYSTEM = 0x25,
  CSIDL_PROGRAM_FILES = 0x26,
  CSIDL_PROFILE = 0x28,
};

/** The unit of size texts; the numbers are those stored as FileSizeDisplayType. */
enum class ESizeDisplay : int16_t {
  Automatic = 0,  ///< the desktop's short size text
  Gigabytes = 1,
  Megabytes = 2,
  Kilobytes = 3,
  Bytes = 4,  ///< the grouped whole number of bytes
};

/** The file helpers. Every operation is safe on any thread. */
class CFileUtil {
 public:
  /** The size text in a unit; a number that names no unit (as a stored one may) gives the automatic text. */
  static std::string FormatSizeAs(int64_t bytes, ESizeDisplay unit);

  /** False only when the path or a folder on it does not exist; any other failure counts as existing. */
  static bool FileExists(const std::string& path);
  /**
   * The path of the read-only program file `name`: beside the binary when it is there (a build), else in
   * the installed data folder `<binary's folder>/../share/geminor/`; beside the binary when neither holds it.
   */
  static std::string GetAppFilePath(const std::string& name);
  /** The program's own folder, with a trailing "/". */
  static std::string GetAppFolder();
  /**
   * The per-user data folder: GEMINOR_HOME, else the desktop's data folder below the home folder; empty when
   * the user has no home folder (nothing is then stored for the user).
   */
  static std::string GetUserDataFolder();
  /**
   * The path of `name` in the per-user data folder, which is created as needed; a file missing there is
   * first seeded from the program's folder. Empty when there is no per-user data folder. When the folder
   * cannot be made, `folderError` (when given) says so, naming the folder and the system's reason, and is
   * emptied otherwise: a writer shows it rather than its own failure to write into the missing folder. When
   * the program's copy could not be copied there (a full disk), `seedError` (when given) says so, naming the
   * file and the reason, and is emptied otherwise.
   */
  static std::string GetUserDataFilePath(const std::string& name, std::string* folderError = nullptr,
                                         std::string* seedError = nullptr);
  /** The type name of the path's extension. */
  static std::string GetFileTypeName(const std::string& path);
  /** Puts "_" and the local date of `now` as "%m-%d-%y" before the path's extension. */
  static void MakeDatedFileName(std::string& path, std::time_t now = std::time(nullptr));
  /** The folder standing in for a shell folder id; false with an empty path when there is none. */
  static bool GetSpecialFolderPath(int csidl, std::string& path);
  /**
   * The folder of a path with its trailing "/": "/" for an entry of the root, the whole path when it ends
   * in "/", empty for a bare name. Every split of a path into folder and name goes through here.
   */
  static std::string GetFolderPart(const std::string& path);
  /** The last component of a path: empty when the path ends in "/", the whole path for a bare name. */
  static std::string GetFileNamePart(const std::string& path);
};

/** A file system root whose allocation unit is asked for. */
class CDriveRoot {
 public:
  /** Accepts an absolute path (it begins with "/") and keeps it; other paths are refused. */
  bool SetRoot(const std::string& path);
  /** The file system's block size in bytes, or 0 when it cannot be read or no root is set. */
  uint32_t GetClusterSize() const;

 private:
  std::string m_root;
};

/** Reads the cluster size of the file system of "/" once; later calls change nothing. */
void InitClusterSize();
/** The cluster size read at start-up (0 when unknown). */
uint32_t GetClusterSize();
/** Replaces the process-wide cluster size (tests). */
void SetClusterSize(uint32_t size);
/** The size rounded up to whole clusters; an empty file takes one cluster; a cluster size of 0 gives the plain size. */
int64_t SizeOnDisk(int64_t size, uint32_t clusterSize);
