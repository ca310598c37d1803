// The processors a process may keep busy: its affinity mask limited by the CPU quotas of its control groups,
// and the control-group folders those quotas are read from.
#include <gtest/gtest.h>

#include <sched.h>

#include <string>
#include <vector>

#include "platform/ProcessorCount.h"

namespace {

// One case: the processor count of the affinity mask, and per group the quota texts, as the case
// names fill them: the v2 "quota period" line, then the v1 quota, then the v1 period.
struct QuotaCase {
  const char* what;
  unsigned affinity;
  std::vector<CpuQuotaTexts> quotas;
  unsigned expected;
};

// The result is the mask count limited by the smallest quota divided by its period, rounded up:
// 150000/100000 gives 2, 30000/10000 gives 3, and 250000/100000 gives 3. "max", -1, a quota
// without its period, a zero period, and a negative or garbled quota set no limit. A quota above
// the mask leaves the mask, and a mask of 0 still gives 1.
TEST(ProcessorCount, TheAffinityMaskIsLimitedByEveryQuotaRoundedUp) {
  const std::vector<QuotaCase> cases = {
      {"no control group", 8, {}, 8},
      {"no quota files", 8, {{}}, 8},
      {"v2 without a limit", 8, {{"max 100000\n", "", ""}}, 8},
      {"v2 one and a half processors", 8, {{"150000 100000\n", "", ""}}, 2},
      {"v2 exactly two", 8, {{"200000 100000\n", "", ""}}, 2},
      {"v2 a fraction of one", 8, {{"50000 100000\n", "", ""}}, 1},
      {"v2 a quota above the mask", 2, {{"800000 100000\n", "", ""}}, 2},
      {"v2 another period", 16, {{"30000 10000\n", "", ""}}, 3},
      {"v1 without a limit", 8, {{"", "-1\n", "100000\n"}}, 8},
      {"v1 two and a half", 8, {{"", "250000\n", "100000\n"}}, 3},
      {"v1 quota without its period", 8, {{"", "250000\n", ""}}, 8},
      {"the tightest of nested groups",
       8,
       {{"max 100000\n", "", ""}, {"400000 100000\n", "", ""}, {"300000 100000\n", "", ""}},
       3},
      {"v2 and v1 both", 8, {{"500000 100000\n", "", ""}, {"", "200000\n", "100000\n"}}, 2},
      {"a mask of one", 1, {{"max 100000\n", "", ""}}, 1},
      {"an unreadable mask", 0, {}, 1},
      {"a garbled quota", 4, {{"lots 100000\n", "", ""}, {"100000\n", "", ""}, {"1x 2", "", ""}}, 4},
      {"a zero period", 4, {{"100000 0\n", "", ""}, {"", "100000\n", "0\n"}}, 4},
      {"a negative quota", 4, {{"-100000 100000\n", "", ""}}, 4},
  };
  for (const QuotaCase& c : cases) EXPECT_EQ(UsableProcessors(c.affinity, c.quotas), c.expected) << c.what;
}

// One case: the mount table and group membership texts, and the folders expected, deepest group
// first.
struct FolderCase {
  const char* what;
  std::string mountInfo;
  std::string cgroups;
  std::vector<std::string> expected;
};

// Mount lines are in mountinfo form: the fourth field is the root within the hierarchy, the fifth
// is the mount point, and the type follows the "-". v2 groups are found under the cgroup2 mount
// and v1 groups only under a hierarchy with cpu. A cpuset group alone therefore gives nothing.
TEST(ProcessorCount, QuotasAreReadFromTheOwnGroupAndEveryGroupAboveIt) {
  const std::string v2Only =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "30 22 0:26 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - cgroup2 cgroup2 rw,nsdelegate\n";
  const std::string hybrid =
      "31 22 0:28 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
      "32 31 0:29 / /sys/fs/cgroup/cpu,cpuacct rw,relatime - cgroup cgroup rw,cpu,cpuacct\n"
      "33 31 0:30 / /sys/fs/cgroup/cpuset rw,relatime - cgroup cgroup rw,cpuset\n"
      "41 31 0:38 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";
  // Worked: with root /docker/abc mounted at /sys/fs/cgroup, group /docker/abc/worker gives
  // /sys/fs/cgroup/worker and then its parents up to the mount point. A group outside the mount
  // root gives only the mount point. The "\040" in a mount point is a space. In the hybrid case
  // the v2 folders come before the v1 ones.
  const std::vector<FolderCase> cases = {
      {"v2, a session scope",
       v2Only,
       "0::/user.slice/user-1000.slice/session-2.scope\n",
       {"/sys/fs/cgroup/user.slice/user-1000.slice/session-2.scope", "/sys/fs/cgroup/user.slice/user-1000.slice",
        "/sys/fs/cgroup/user.slice", "/sys/fs/cgroup"}},
      {"v2, the root group", v2Only, "0::/\n", {"/sys/fs/cgroup"}},
      {"v1 and v2 side by side",
       hybrid,
       "12:cpuset:/box\n4:cpu,cpuacct:/box/job\n0::/box\n",
       {"/sys/fs/cgroup/unified/box", "/sys/fs/cgroup/unified", "/sys/fs/cgroup/cpu,cpuacct/box/job",
        "/sys/fs/cgroup/cpu,cpuacct/box", "/sys/fs/cgroup/cpu,cpuacct"}},
      {"a container that sees its group at the mount point",
       "40 30 0:26 /docker/abc /sys/fs/cgroup ro,nosuid - cgroup2 cgroup rw\n",
       "0::/docker/abc/worker\n",
       {"/sys/fs/cgroup/worker", "/sys/fs/cgroup"}},
      {"a cgroup namespace whose group lies outside the mount",
       "40 30 0:26 /docker/abc /sys/fs/cgroup ro,nosuid - cgroup2 cgroup rw\n",
       "0::/../other\n",
       {"/sys/fs/cgroup"}},
      {"a mount point with a space",
       "30 22 0:26 / /mnt/c\\040g rw - cgroup2 none rw\n",
       "0::/a\n",
       {"/mnt/c g/a", "/mnt/c g"}},
      {"a v1 cpu group without its hierarchy mounted", v2Only, "4:cpu:/x\n", {}},
      {"a cpuset group only (no quota there)", hybrid, "12:cpuset:/box\n", {}},
      {"nothing readable", "", "", {}},
  };
  for (const FolderCase& c : cases) EXPECT_EQ(CpuQuotaFolders(c.mountInfo, c.cgroups), c.expected) << c.what;
}

// On the real system only bounds can be checked, since quotas differ between machines: at least 1,
// and no more than the processors in this process's mask.
TEST(ProcessorCount, TheCountOfThisProcessIsAtLeastOneAndNoMoreThanItsMaskAllows) {
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(::sched_getaffinity(0, sizeof set, &set), 0);
  EXPECT_GE(UsableProcessorCount(), 1u);
  EXPECT_LE(UsableProcessorCount(), static_cast<unsigned>(CPU_COUNT(&set)));
}

}  // namespace
