// The ways the user's copies of the program's data files (protect.ini, filetypes.ini) cannot be used, for tests.
#include "tests/support/UnusableUserData.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "platform/FileUtil.h"
#include "platform/SystemError.h"
#include "platform/UserDataNotice.h"

namespace {

constexpr const char* kNames[] = {"protect.ini", "filetypes.ini"};

// Maps the errno value to its Windows error code and takes that code's system text.
std::string ErrorText(int error) { return GetSystemErrorText(WinErrorFromErrno(error)); }

}  // namespace

void SUnusableUserData::Make(const TempDir& dir, CEnvironmentChange& environment) const {
  // The plain file is written for every fault but used only by the two environment cases: a folder
  // below a regular file cannot be made, which fails with ENOTDIR, the error Reason expects.
  const std::string plain = dir.WriteFile("plain", "a file where a folder should be\n");
  const std::string folder = CFileUtil::GetUserDataFolder();
  switch (fault) {
    case EUserDataFault::DataHomeUnderAFile: environment.Set("GEMINOR_HOME", plain + "/data"); return;
    case EUserDataFault::XdgDataHomeUnderAFile:
      // GEMINOR_HOME is unset first, since this case needs it absent for XDG_DATA_HOME to name the
      // folder.
      environment.Unset("GEMINOR_HOME");
      environment.Set("XDG_DATA_HOME", plain + "/share");
      return;
    case EUserDataFault::FolderInPlace:
    case EUserDataFault::FifoInPlace:
    case EUserDataFault::Unreadable: break;
  }
  // In place of the copies seeded so far.
  std::filesystem::create_directories(folder);
  for (const char* name : kNames) {
    const std::string path = folder + "/" + name;
    // Whatever stands at the path goes first (a missing path is no error here), and the fault then
    // takes its place.
    std::filesystem::remove(path);
    if (fault == EUserDataFault::FolderInPlace) {
      std::filesystem::create_directories(path + "/inside");
    } else if (fault == EUserDataFault::FifoInPlace) {
      ::mkfifo(path.c_str(), 0644);
    } else {
      // The content is well formed, so only the zero mode stops the read; the super-user reads it
      // anyway, which is why this case alone is marked in the table.
      std::ofstream(path) << "[ProtectFilenameMasks]\nMask0=*.mine\n[FileTypes]\nMine=*.mine\n";
      ::chmod(path.c_str(), 0);
    }
  }
}

std::string SUnusableUserData::Reason(const std::string& name) const {
  const std::string folder = CFileUtil::GetUserDataFolder();
  const std::string file = "无法读取数据文件：" + folder + "/" + name + ": ";
  switch (fault) {
    case EUserDataFault::DataHomeUnderAFile:
    // Both environment faults give one reason about the folder, the same for either file name.
    case EUserDataFault::XdgDataHomeUnderAFile: return "无法建立数据文件夹：" + folder + ": " + ErrorText(ENOTDIR);
    case EUserDataFault::FolderInPlace: return file + "不是普通文件（文件夹）";
    case EUserDataFault::FifoInPlace: return file + "不是普通文件（命名管道）";
    case EUserDataFault::Unreadable: return file + ErrorText(EACCES);
  }
  return std::string();
}

std::string SUnusableUserData::UserCopies() {
  const std::string folder = CFileUtil::GetUserDataFolder();
  std::string listing;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    // lstat lists a link as itself; only regular files show a size, so folders and FIFOs list 0
    // wherever they stand.
    struct stat st {};
    ::lstat(entry.path().c_str(), &st);
    listing += entry.path().filename().string() + " " + std::to_string(st.st_mode) + " " +
               std::to_string(S_ISREG(st.st_mode) ? st.st_size : 0) + "\n";
  }
  // An iterator that could not open the folder leaves the listing empty and the error set.
  return listing.empty() ? "no folder " + folder + ": " + error.message() : listing;
}

const std::vector<SUnusableUserData>& UnusableUserDataCases() {
  static const std::vector<SUnusableUserData> cases = {
      {"DataHomeUnderAFile", EUserDataFault::DataHomeUnderAFile, false},
      {"XdgDataHomeUnderAFile", EUserDataFault::XdgDataHomeUnderAFile, false},
      {"FolderInPlaceOfTheFile", EUserDataFault::FolderInPlace, false},
      {"FifoInPlaceOfTheFile", EUserDataFault::FifoInPlace, false},
      {"UnreadableFile", EUserDataFault::Unreadable, true},
  };
  return cases;
}

void PrintTo(const SUnusableUserData& unusable, std::ostream* out) { *out << unusable.label; }

CUserDataNoticeRecorder::CUserDataNoticeRecorder() {
  // The teller holds this, so the recorder cannot be copied and its destructor takes the teller
  // away again.
  CUserDataNotice::SetTeller([this](const std::string& text) { notices.push_back(text); });
}

CUserDataNoticeRecorder::~CUserDataNoticeRecorder() { CUserDataNotice::SetTeller(nullptr); }
