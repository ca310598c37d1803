// How many processors this process may keep busy: those its affinity mask allows (taskset, a container's
// cpuset), further limited by the CPU quota of its control group and the groups above it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

/** The CPU quota files of one control group as read; a file that is absent stays empty. */
struct CpuQuotaTexts {
  std::string cpuMax;     ///< cgroup v2 "cpu.max": "max <period>" or "<quota> <period>"
  std::string cfsQuota;   ///< cgroup v1 "cpu.cfs_quota_us": microseconds a period, "-1" for none
  std::string cfsPeriod;  ///< cgroup v1 "cpu.cfs_period_us"
};

/**
 * Processors a process may keep busy when its affinity mask holds `affinityCpus` processors and its control
 * groups have the quotas in `quotas`: the smallest of the mask's count and every quota divided by its period,
 * rounded up; at least 1. A quota that is absent, unlimited or unreadable limits nothing.
 */
unsigned UsableProcessors(unsigned affinityCpus, const std::vector<CpuQuotaTexts>& quotas);

/**
 * The folders of the control groups whose CPU quota binds a process: its cgroup v2 group and its cgroup v1
 * "cpu" group, each followed by the groups above it up to the mount point of its hierarchy. `mountInfo` is
 * the text of /proc/self/mountinfo, `cgroups` that of /proc/self/cgroup. A group outside the mounted part of
 * its hierarchy (a cgroup namespace) is taken to be the mount point itself.
 */
std::vector<std::string> CpuQuotaFolders(std::string_view mountInfo, std::string_view cgroups);

/**
 * Processors this process may keep busy: UsableProcessors of its affinity mask and the quotas of its control
 * groups. Worked out on the first call and kept for the life of the process; safe on any thread.
 */
unsigned UsableProcessorCount();
