// The account that owns a file, from the system's user and group databases.
#include "platform/FileOwner.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/RegularFile.h"

namespace {

// Upper bound for the account database's scratch buffer.
constexpr size_t kMaxBuffer = 1 << 20;

// Starts from the buffer size the system suggests for the database call, or from 1024 bytes when
// sysconf gives no value.
size_t InitialBufferSize(int sysconfName) {
  const long hint = ::sysconf(sysconfName);
  return hint > 0 ? static_cast<size_t>(hint) : 1024;
}

// One text of the user database's entry of `uid`: its name or its home folder.
std::optional<std::string> LookUpAccountText(uid_t uid, char* passwd::*field) {
  std::vector<char> buffer(InitialBufferSize(_SC_GETPW_R_SIZE_MAX));
  for (;;) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    const int rc = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
    // ERANGE means the entry did not fit, so the buffer doubles and the call repeats. From 1024
    // bytes it grows through 2048 and 4096 up to 1 MiB; at that size ERANGE ends the loop as "no
    // entry".
    if (rc == ERANGE && buffer.size() < kMaxBuffer) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    // Answers nullopt when no entry exists (rc 0 with found null), when the call failed, or when
    // the requested field is null.
    if (rc != 0 || !found || !(found->*field)) return std::nullopt;
    return std::string(found->*field);
  }
}

std::optional<std::string> LookUpUserName(uid_t uid) { return LookUpAccountText(uid, &passwd::pw_name); }

std::optional<std::string> LookUpGroupName(gid_t gid) {
  std::vector<char> buffer(InitialBufferSize(_SC_GETGR_R_SIZE_MAX));
  for (;;) {
    struct group entry {};
    struct group* found = nullptr;
    const int rc = ::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found);
    if (rc == ERANGE && buffer.size() < kMaxBuffer) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (rc != 0 || !found || !found->gr_name) return std::nullopt;
    return std::string(found->gr_name);
  }
}

/**
 * Account names by id, each asked of the account database once per process: a report of many files
 * owned by a few accounts reads /etc/passwd and /etc/group a few times, not twice per file.
 */
template <typename Id>
class CNameCache {
 public:
  using LookUp = std::optional<std::string> (*)(Id);
  explicit CNameCache(LookUp lookUp) : m_lookUp(lookUp) {}

  // The lock is released during the look-up, so two threads may both ask for an id that is not yet
  // cached. emplace keeps the first answer stored and ignores the second.
  std::optional<std::string> Get(Id id) {
    {
      std::lock_guard lock(m_mutex);
      const auto found = m_names.find(id);
      if (found != m_names.end()) return found->second;
    }
    std::optional<std::string> name = m_lookUp(id);
    std::lock_guard lock(m_mutex);
    // A failed look-up is stored too, so an id without an entry is not asked for again.
    m_names.emplace(id, name);
    return name;
  }

 private:
  LookUp m_lookUp;
  std::mutex m_mutex;
  std::unordered_map<Id, std::optional<std::string>> m_names;
};

std::optional<std::string> UserName(uid_t uid) {
  // A function-local static is constructed once, on the first call, even when threads race to make
  // that call.
  static CNameCache<uid_t> cache(&LookUpUserName);
  return cache.Get(uid);
}

std::optional<std::string> GroupName(gid_t gid) {
  static CNameCache<gid_t> cache(&LookUpGroupName);
  return cache.Get(gid);
}

}  // namespace

bool GetOwnerOfIds(uid_t uid, gid_t gid, std::string& owner, bool accountOnly) {
  const std::optional<std::string> user = UserName(uid);
  // An id without a user entry fails even when its group is known; `owner` is then left unchanged.
  if (!user) return false;
  if (accountOnly) {
    owner = *user;
    return true;
  }
  const std::optional<std::string> group = GroupName(gid);
  owner = group && !group->empty() ? *group + "\\" + *user : *user;
  return true;
}

bool GetFileOwner(const std::string& path, std::string& owner, bool accountOnly) {
  struct stat st {};
  if (StatPath(path, st, true) != 0) return false;
  return GetOwnerOfIds(st.st_uid, st.st_gid, owner, accountOnly);
}

std::string GetFileOwnerText(const std::string& path, bool accountOnly) {
  std::string owner;
  // "unknown" stands for any failure, whether the stat failed or the uid has no user entry.
  return GetFileOwner(path, owner, accountOnly) ? owner : std::string("unknown");
}

bool GetLoggedOnUserName(std::string& name) {
  // Uses the effective uid, so a set-uid run names the account the process acts as.
  const std::optional<std::string> user = UserName(::geteuid());
  if (!user) return false;
  name = *user;
  return true;
}

bool GetAccountHomeFolder(uid_t uid, std::string& home) {
  // The home folder is not cached, unlike the names: each call asks the database.
  const std::optional<std::string> folder = LookUpAccountText(uid, &passwd::pw_dir);
  if (!folder) return false;
  home = *folder;
  return true;
}
