// The ways the user's copies of the program's data files (protect.ini, filetypes.ini) cannot be used, for tests.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "tests/support/EnvironmentChange.h"
#include "tests/support/TempDir.h"

/** The ways of the table. */
enum class EUserDataFault {
  DataHomeUnderAFile,     ///< GEMINOR_HOME names a folder below a plain file
  XdgDataHomeUnderAFile,  ///< no GEMINOR_HOME; XDG_DATA_HOME names a folder below a plain file
  FolderInPlace,          ///< a folder stands where each file should be
  FifoInPlace,            ///< a FIFO stands where each file should be
  Unreadable,             ///< each file is there without read permission
};

/** One way the user's copies of the data files cannot be read or made. */
struct SUnusableUserData {
  const char* label;
  EUserDataFault fault;
  bool onlyStopsAnOrdinaryUser;  ///< the super-user reads the file all the same: run it as an ordinary user

  /** Sets the fault up, in `dir` and the environment, for protect.ini and filetypes.ini alike. */
  void Make(const TempDir& dir, CEnvironmentChange& environment) const;
  /** The reason the program gives for not using the user's copy of `name`, once the fault is made. */
  std::string Reason(const std::string& name) const;
  /** What stands at the user's copies and in their folder (kind, mode, size): equal before and after when
   *  nothing there was touched. */
  static std::string UserCopies();
};

/** Every way, one of a table: the data folder under a plain file (named by GEMINOR_HOME, or found from
 *  XDG_DATA_HOME), a folder or a FIFO in place of each file, each file unreadable. */
const std::vector<SUnusableUserData>& UnusableUserDataCases();

/** Names a case in the name of a test of the table. */
void PrintTo(const SUnusableUserData& unusable, std::ostream* out);

/** Takes the notices of unusable data files for its lifetime, in place of the program's teller. */
class CUserDataNoticeRecorder {
 public:
  CUserDataNoticeRecorder();
  ~CUserDataNoticeRecorder();
  CUserDataNoticeRecorder(const CUserDataNoticeRecorder&) = delete;
  CUserDataNoticeRecorder& operator=(const CUserDataNoticeRecorder&) = delete;

  std::vector<std::string> notices;  ///< every notice told, in order
};
