// How many processors this process may keep busy: those its affinity mask allows (taskset, a container's
// cpuset), further limited by the CPU quota of its control group and the groups above it.
#include "platform/ProcessorCount.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <optional>

#include "platform/AtomicFile.h"
#include "platform/FileUtil.h"

namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (!text.empty()) {
    const size_t end = text.find(separator);
    if (end != 0) parts.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return parts;
}

std::optional<int64_t> Number(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

/** Processors a quota of `quota` microseconds every `period` allows, rounded up; none for no limit. */
std::optional<unsigned> QuotaProcessors(std::optional<int64_t> quota, std::optional<int64_t> period) {
  if (!quota || !period || *quota <= 0 || *period <= 0) return std::nullopt;
  const int64_t processors = *quota / *period + (*quota % *period != 0 ? 1 : 0);
  return static_cast<unsigned>(std::min<int64_t>(processors, UINT_MAX));
}

std::optional<unsigned> GroupProcessors(const CpuQuotaTexts& group) {
  std::optional<unsigned> limit;
  const std::vector<std::string_view> max = Split(group.cpuMax, ' ');
  if (max.size() == 2) limit = QuotaProcessors(Number(max[0]), Number(max[1]));
  if (const std::optional<unsigned> v1 = QuotaProcessors(Number(group.cfsQuota), Number(group.cfsPeriod)))
    limit = std::min(limit.value_or(UINT_MAX), *v1);
  return limit;
}

/** A mountinfo path with its escapes (\040 for a space, \011, \012, \134) turned back into characters. */
std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() &&
        std::all_of(text.begin() + static_cast<ptrdiff_t>(i) + 1, text.begin() + static_cast<ptrdiff_t>(i) + 4,
                    [](char c) { return c >= '0' && c <= '7'; })) {
      out.push_back(static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0')));
      i += 3;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

/** Where one hierarchy is mounted: the mount point and the group its root shows. */
struct Mount {
  std::string point;
  std::string root;
};

/** The first mount of the cgroup v2 hierarchy (`version` 2) or of the v1 hierarchy holding "cpu" (1). */
std::optional<Mount> FindMount(std::string_view mountInfo, int version) {
  for (const std::string_view line : Split(mountInfo, '\n')) {
    const std::vector<std::string_view> fields = Split(line, ' ');
    const auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
    if (dash - fields.begin() < 5 || fields.end() - dash < 4) continue;
    const std::string_view type = dash[1];
    const std::vector<std::string_view> options = Split(dash[3], ',');
    const bool wanted = version == 2 ? type == "cgroup2"
                                     : type == "cgroup" && std::find(options.begin(), options.end(),
                                                                     std::string_view("cpu")) != options.end();
    if (wanted) return Mount{Unescape(fields[4]), Unescape(fields[3])};
  }
  return std::nullopt;
}

/** The group path of the v2 hierarchy (`version` 2) or of the v1 hierarchy holding "cpu" (1). */
std::optional<std::string> FindGroup(std::string_view cgroups, int version) {
  for (const std::string_view line : Split(cgroups, '\n')) {
    const size_t first = line.find(':');
    const size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::vector<std::string_view> names = Split(controllers, ',');
    const bool wanted = version == 2 ? line.substr(0, first) == "0" && controllers.empty()
                                     : std::find(names.begin(), names.end(), std::string_view("cpu")) != names.end();
    if (wanted) return std::string(line.substr(second + 1));
  }
  return std::nullopt;
}

/** The group's folder and the folders above it up to the mount point. */
void AddFolders(const Mount& mount, const std::string& group, std::vector<std::string>& folders) {
  std::string inside;
  if (mount.root == "/")
    inside = group;
  else if (group.compare(0, mount.root.size(), mount.root) == 0 &&
           (group.size() == mount.root.size() || group[mount.root.size()] == '/'))
    inside = group.substr(mount.root.size());
  std::string folder = mount.point;
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  const size_t top = folder.size();
  for (const std::string_view part : Split(inside, '/')) (folder += '/') += part;
  for (;;) {
    folders.push_back(folder.empty() ? std::string("/") : folder);
    if (folder.size() <= top) break;
    folder = CFileUtil::GetFolderPart(folder);
    folder.pop_back();
  }
}

unsigned AffinityProcessors() {
  // The mask may be wider than cpu_set_t on a machine with very many processors: grow it until it fits.
  for (size_t processors = CPU_SETSIZE; processors <= (size_t{1} << 20); processors *= 2) {
    cpu_set_t* set = CPU_ALLOC(processors);
    if (set == nullptr) break;
    const size_t bytes = CPU_ALLOC_SIZE(processors);
    const bool read = ::sched_getaffinity(0, bytes, set) == 0;
    const int error = errno;
    const int count = read ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (read) return static_cast<unsigned>(count);
    if (error != EINVAL) break;
  }
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1;
}

std::string ReadOrEmpty(const std::string& path) {
  std::string text;
  if (!ReadWholeFile(path, text, nullptr)) text.clear();
  return text;
}

unsigned ReadUsableProcessors() {
  std::vector<CpuQuotaTexts> quotas;
  for (const std::string& folder :
       CpuQuotaFolders(ReadOrEmpty("/proc/self/mountinfo"), ReadOrEmpty("/proc/self/cgroup")))
    quotas.push_back({ReadOrEmpty(folder + "/cpu.max"), ReadOrEmpty(folder + "/cpu.cfs_quota_us"),
                      ReadOrEmpty(folder + "/cpu.cfs_period_us")});
  return UsableProcessors(AffinityProcessors(), quotas);
}

}  // namespace

unsigned UsableProcessors(unsigned affinityCpus, const std::vector<CpuQuotaTexts>& quotas) {
  unsigned usable = affinityCpus;
  for (const CpuQuotaTexts& group : quotas)
    if (const std::optional<unsigned> limit = GroupProcessors(group)) usable = std::min(usable, *limit);
  return std::max(usable, 1u);
}

std::vector<std::string> CpuQuotaFolders(std::string_view mountInfo, std::string_view cgroups) {
  std::vector<std::string> folders;
  for (const int version : {2, 1}) {
    const std::optional<Mount> mount = FindMount(mountInfo, version);
    const std::optional<std::string> group = FindGroup(cgroups, version);
    if (mount && group) AddFolders(*mount, *group, folders);
  }
  return folders;
}

unsigned UsableProcessorCount() {
  static const unsigned count = ReadUsableProcessors();
  return count;
}
