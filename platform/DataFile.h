// Where the program reads and writes one of its data files, with the program's own copy in place of an unusable one.
#pragma once

#include <string>

/** What reading a data file gave. */
struct SDataFileText {
  bool read = false;         ///< the text was read, or no file was there (the text is then empty)
  bool missing = false;      ///< no file was there to read
  bool programCopy = false;  ///< the program's own copy was read in place of the user's
  std::string text;
  std::string error;  ///< the file and the reason ("<path>: <reason>") when nothing could be read
};

/**
 * One data file of the program. A file at a path the caller names is read and written there. A file of the
 * per-user data folder (protect.ini, filetypes.ini) is seeded from the program's folder on first use, and
 * whenever the user's copy cannot be read or made (the folder cannot be made, the seed cannot be copied, the
 * copy cannot be read or is no regular file) the program's own copy is read in its place, never written, and the
 * reason is recorded for the session's one notice (CUserDataNotice). Without a per-user data folder (no home
 * folder, which the start-up says) the program's own copy is read and nothing is written. Nothing here waits on
 * a FIFO.
 */
class CDataFile {
 public:
  /** The file at `path`, read and written there. Implicit: a path names a data file wherever one is taken. */
  CDataFile(std::string path);  // NOLINT(google-explicit-constructor)
  /** The file `name` of the per-user data folder, seeded from the program's folder. */
  static CDataFile OfUserDataFolder(std::string name);

  /** The path the file goes by: the path named, or the user's copy (empty without a per-user data folder). */
  std::string Path() const;
  /** Reads the file; for a file of the per-user data folder, the user's copy or else the program's (see above). */
  SDataFileText Read() const;
  /**
   * The path to write the file to. Empty, with `error` naming the folder or file and the reason, when the user's
   * copy cannot be written: there is no per-user data folder, the folder cannot be made, or a copy is there that
   * cannot be read (a file the program never read is not replaced).
   */
  std::string PathToWrite(std::string& error) const;

 private:
  CDataFile(std::string path, std::string userDataName);

  std::string m_path;          ///< the path named; empty for a file of the per-user data folder
  std::string m_userDataName;  ///< the name in the per-user data folder and in the program's folder
};
