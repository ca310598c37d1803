// Where the program reads and writes one of its data files, with the program's own copy in place of an unusable one.
#include "platform/DataFile.h"

#include <utility>

#include "platform/AtomicFile.h"
#include "platform/FileUtil.h"
#include "platform/UserDataNotice.h"

namespace {

SDataFileText ReadText(const std::string& path) {
  SDataFileText result;
  result.read = ReadWholeFile(path, result.text, &result.error, &result.missing) || result.missing;
  if (result.read) result.error.clear();
  return result;
}

// The program's own copy of `name`, which the user's stands in for: read, never written.
SDataFileText ReadProgramCopy(const std::string& name) {
  const std::string path = CFileUtil::GetAppFilePath(name);
  SDataFileText result;
  if (path.empty())
    result.error = name + ": 找不到程序文件夹";
  else
    result = ReadText(path);
  result.programCopy = true;
  return result;
}

}  // namespace

CDataFile::CDataFile(std::string path) : m_path(std::move(path)) {}

CDataFile::CDataFile(std::string path, std::string userDataName)
    : m_path(std::move(path)), m_userDataName(std::move(userDataName)) {}

CDataFile CDataFile::OfUserDataFolder(std::string name) { return CDataFile(std::string(), std::move(name)); }

std::string CDataFile::Path() const {
  if (m_userDataName.empty()) return m_path;
  const std::string folder = CFileUtil::GetUserDataFolder();
  return folder.empty() ? std::string() : folder + "/" + m_userDataName;
}

SDataFileText CDataFile::Read() const {
  if (m_userDataName.empty()) return ReadText(m_path);
  if (CFileUtil::GetUserDataFolder().empty()) return ReadProgramCopy(m_userDataName);
  std::string folderError;
  std::string seedError;
  const std::string path = CFileUtil::GetUserDataFilePath(m_userDataName, &folderError, &seedError);
  std::string reason = folderError.empty() ? seedError : folderError;
  if (reason.empty()) {
    // A copy missing here had nothing to be seeded from: the program's folder lacks it too.
    SDataFileText user = ReadText(path);
    if (user.read) return user;
    reason = "无法读取数据文件：" + user.error;
  }
  CUserDataNotice::Record(m_userDataName, reason);
  return ReadProgramCopy(m_userDataName);
}

std::string CDataFile::PathToWrite(std::string& error) const {
  error.clear();
  if (m_userDataName.empty()) {
    if (m_path.empty()) error = "没有给出数据文件的路径。";
    return m_path;
  }
  if (CFileUtil::GetUserDataFolder().empty()) {
    error = "没有用户数据文件夹（找不到用户的主文件夹），无法保存 " + m_userDataName + "。";
    return std::string();
  }
  const std::string path = CFileUtil::GetUserDataFilePath(m_userDataName, &error);
  if (!error.empty()) return std::string();
  const SDataFileText user = ReadText(path);
  if (!user.read) {
    error = "无法读取数据文件：" + user.error + "。读不出的文件不会被替换。";
    return std::string();
  }
  return path;
}
