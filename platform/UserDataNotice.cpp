// The one notice of a session that the program reads its own copies of files the user's data folder should hold, or
// does not use the user's settings file.
#include "platform/UserDataNotice.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/FileUtil.h"

namespace {

struct SNoticeState {
  std::mutex lock;
  std::string folder;                ///< the data folder when the first failure was recorded
  std::vector<std::string> names;    ///< the files read from the program's folder, in the order found
  std::vector<std::string> reasons;  ///< each reason once, in the order found
  std::string settingsFile;          ///< the settings file not used, once found
  std::string settingsReason;        ///< why, as first found
  CUserDataNotice::Teller teller;
  bool dataTold = false;
  bool settingsTold = false;
};

SNoticeState& State() {
  static SNoticeState* const state = new SNoticeState;  // never destroyed: a worker may record during the exit
  return *state;
}

// The data folder, the files read from the program's folder and each reason on a line of its own.
std::string DataFilesText(const SNoticeState& state) {
  std::string names;
  for (const std::string& name : state.names) names += (names.empty() ? "" : "、") + name;
  std::string text = "无法使用数据文件夹 " + state.folder + " 中的 " + names + "，本次运行改用程序自带的副本（只读）：";
  for (const std::string& reason : state.reasons) text += "\n" + reason;
  return text;
}

// The settings file and why it is not used, on a line of its own.
std::string SettingsFileText(const SNoticeState& state) {
  return "无法使用设置文件 " + state.settingsFile + "，本次运行不读取也不保存设置：\n" + state.settingsReason;
}

// Takes the notice to tell when a teller is there: what was recorded of each kind not told yet; empty otherwise.
std::string TakeNotice(SNoticeState& state) {
  if (!state.teller) return std::string();
  std::string text;
  if (!state.dataTold && !state.reasons.empty()) {
    state.dataTold = true;
    text = DataFilesText(state);
  }
  if (!state.settingsTold && !state.settingsReason.empty()) {
    state.settingsTold = true;
    if (!text.empty()) text += '\n';
    text += SettingsFileText(state);
  }
  return text;
}

// Tells what `state` has to tell, when it has something and someone to tell it, outside its lock.
void TellUnlocking(SNoticeState& state, std::unique_lock<std::mutex>& hold) {
  const std::string notice = TakeNotice(state);
  const CUserDataNotice::Teller teller = notice.empty() ? CUserDataNotice::Teller() : state.teller;
  hold.unlock();
  if (teller) teller(notice);
}

}  // namespace

void CUserDataNotice::Record(const std::string& name, const std::string& reason) {
  SNoticeState& state = State();
  std::unique_lock<std::mutex> hold(state.lock);
  if (state.reasons.empty()) state.folder = CFileUtil::GetUserDataFolder();
  if (std::find(state.names.begin(), state.names.end(), name) == state.names.end()) state.names.push_back(name);
  if (std::find(state.reasons.begin(), state.reasons.end(), reason) == state.reasons.end())
    state.reasons.push_back(reason);
  TellUnlocking(state, hold);
}

void CUserDataNotice::RecordSettingsFile(const std::string& path, const std::string& reason) {
  SNoticeState& state = State();
  std::unique_lock<std::mutex> hold(state.lock);
  if (state.settingsReason.empty()) {
    state.settingsFile = path;
    state.settingsReason = reason;
  }
  TellUnlocking(state, hold);
}

void CUserDataNotice::SetTeller(Teller teller) {
  SNoticeState& state = State();
  std::unique_lock<std::mutex> hold(state.lock);
  state.teller = std::move(teller);
  TellUnlocking(state, hold);
}

void CUserDataNotice::Reset() {
  SNoticeState& state = State();
  const std::lock_guard<std::mutex> hold(state.lock);
  state.folder.clear();
  state.names.clear();
  state.reasons.clear();
  state.settingsFile.clear();
  state.settingsReason.clear();
  state.teller = nullptr;
  state.dataTold = false;
  state.settingsTold = false;
}
