// The one notice of a session that the program reads its own copies of files the user's data folder should hold.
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
  CUserDataNotice::Teller teller;
  bool told = false;
};

SNoticeState& State() {
  static SNoticeState* const state = new SNoticeState;  // never destroyed: a worker may record during the exit
  return *state;
}

// The data folder, the files read from the program's folder and each reason on a line of its own.
std::string TextOf(const SNoticeState& state) {
  std::string names;
  for (const std::string& name : state.names) names += (names.empty() ? "" : "、") + name;
  std::string text = "无法使用数据文件夹 " + state.folder + " 中的 " + names + "，本次运行改用程序自带的副本（只读）：";
  for (const std::string& reason : state.reasons) text += "\n" + reason;
  return text;
}

// Takes the notice to tell when a teller is there and nothing was told yet; empty otherwise.
std::string TakeNotice(SNoticeState& state) {
  if (state.told || !state.teller || state.reasons.empty()) return std::string();
  state.told = true;
  return TextOf(state);
}

}  // namespace

void CUserDataNotice::Record(const std::string& name, const std::string& reason) {
  SNoticeState& state = State();
  std::unique_lock<std::mutex> hold(state.lock);
  if (state.reasons.empty()) state.folder = CFileUtil::GetUserDataFolder();
  if (std::find(state.names.begin(), state.names.end(), name) == state.names.end()) state.names.push_back(name);
  if (std::find(state.reasons.begin(), state.reasons.end(), reason) == state.reasons.end())
    state.reasons.push_back(reason);
  const std::string notice = TakeNotice(state);
  const Teller teller = notice.empty() ? Teller() : state.teller;
  hold.unlock();
  if (teller) teller(notice);
}

void CUserDataNotice::SetTeller(Teller teller) {
  SNoticeState& state = State();
  std::unique_lock<std::mutex> hold(state.lock);
  state.teller = std::move(teller);
  const std::string notice = TakeNotice(state);
  const Teller current = notice.empty() ? Teller() : state.teller;
  hold.unlock();
  if (current) current(notice);
}

void CUserDataNotice::Reset() {
  SNoticeState& state = State();
  const std::lock_guard<std::mutex> hold(state.lock);
  state.folder.clear();
  state.names.clear();
  state.reasons.clear();
  state.teller = nullptr;
  state.told = false;
}
