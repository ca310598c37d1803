// The checks before files are moved or deleted: groups that would lose their last copy, and protected files.
#include <gtest/gtest.h>
#include <unistd.h>

#include "fileops/LastCopyGuard.h"
#include "fileops/ProtectionChecks.h"
#include "settings/ProtectionSettings.h"
#include "tests/fileops/FileOpsFixture.h"

namespace {

class LastCopyGuardTest : public ::testing::Test {
 protected:
  void TearDown() override { m_list.Reset(); }
  CDupList m_list;
  TempDir m_dir;
};

/** The listed paths of each group that would lose its last copy, found on `threads` threads. */
std::vector<std::vector<std::string>> Endangered(const std::vector<CMarkedFile>& files, unsigned threads = 1) {
  return EndangeredPaths(files, FindEndangeredFiles(files, threads));
}

TEST_F(LastCopyGuardTest, EndangeredGroupsTable) {
  const std::string a = m_dir.WriteFile("a", "same");
  const std::string b = m_dir.WriteFile("b", "same");
  const std::string c = m_dir.WriteFile("c", "same");
  const std::vector<CMarkedFile> ab = AddScannedGroup(m_list, {a, b});
  const std::vector<CMarkedFile> abc = AddScannedGroup(m_list, {a, b, c});

  EXPECT_TRUE(Endangered({ab[0]}).empty());
  ASSERT_EQ(Endangered(ab).size(), 1u);
  EXPECT_EQ(Endangered(ab)[0], (std::vector<std::string>{a, b}));
  EXPECT_TRUE(Endangered({abc[0], abc[1]}).empty());
  // A kept copy that is listed in another group is no copy either.
  EXPECT_EQ(Endangered({ab[0], abc[1]}).size(), 1u);

  ::unlink(c.c_str());  // the only copy left outside the list is gone
  EXPECT_EQ(Endangered({abc[0], abc[1]}).size(), 1u);

  ReplaceFile(m_dir, "b", "SAME");  // the kept copy is no longer the file the scan saw
  EXPECT_EQ(Endangered({ab[0]}).size(), 1u);
}

TEST_F(LastCopyGuardTest, SeveralThreadsFindTheSameGroupsInListOrder) {
  // Groups of three: every third group is listed whole, the others all but their last file; in every
  // fifth group the unlisted copy is gone. Files without a group count as one endangered group.
  std::vector<CMarkedFile> listed;
  std::vector<std::vector<std::string>> expected;
  const CMarkedFile loose = ScannedFile(m_dir.WriteFile("loose", "y"));
  for (int g = 0; g < 1500; ++g) {
    if (g == 50) {
      listed.push_back(loose);
      expected.push_back({loose.path});
    }
    std::string folder("g");
    folder.append(std::to_string(g)).append("/");
    const std::vector<CMarkedFile> group =
        AddScannedGroup(m_list, {m_dir.WriteFile(folder + "a", "x"), m_dir.WriteFile(folder + "b", "x"),
                                 m_dir.WriteFile(folder + "c", "x")});
    const bool whole = g % 3 == 0;
    if (!whole && g % 5 == 0) ::unlink(group[2].path.c_str());
    listed.insert(listed.end(), group.begin(), group.begin() + (whole ? 3 : 2));
    if (whole || g % 5 == 0) expected.emplace_back(PathsOf({group.begin(), group.begin() + (whole ? 3 : 2)}));
  }
  EXPECT_EQ(Endangered(listed, 1), expected);
  EXPECT_EQ(Endangered(listed, 4), expected);

  const CEndangeredFiles found = FindEndangeredFiles(listed, 4);
  const std::vector<CMarkedFile> kept = WithoutEndangered(listed, found);
  ASSERT_FALSE(kept.empty());
  EXPECT_TRUE(FindEndangeredFiles(kept, 4).Empty()) << "what is left keeps a copy of every group";
}

TEST_F(LastCopyGuardTest, SecondNameOfTheSameFileIsNoCopy) {
  const std::string a = m_dir.WriteFile("a", "data");
  ASSERT_EQ(::link(a.c_str(), (m_dir / "b").c_str()), 0);
  const std::vector<CMarkedFile> group = AddScannedGroup(m_list, {a, m_dir / "b"});
  EXPECT_EQ(Endangered({group[0]}).size(), 1u);
}

TEST_F(LastCopyGuardTest, ListedFilesWithoutARecordedIdentityCountAsWhatIsAtTheirPathsNow) {
  // As after an import: the listed files carry no identity, so a copy that stays is held against what is
  // at each listed path now. A second name of a listed file is no copy, in its group or in another.
  const auto unrecorded = [](CMarkedFile file) {
    file.device = 0;
    file.inode = 0;
    return file;
  };
  const auto link = [this](const std::string& from, const char* to) {
    EXPECT_EQ(::link(from.c_str(), (m_dir / to).c_str()), 0);
    return m_dir / to;
  };
  const std::vector<CMarkedFile> kept = AddScannedGroup(m_list, {m_dir.WriteFile("a", "1"), m_dir.WriteFile("b", "1")});
  const std::string p = m_dir.WriteFile("p", "2");
  const std::vector<CMarkedFile> self = AddScannedGroup(m_list, {p, link(p, "q")});
  const std::vector<CMarkedFile> cross =
      AddScannedGroup(m_list, {m_dir.WriteFile("r", "3"), m_dir.WriteFile("s", "3")});
  const std::vector<CMarkedFile> other =
      AddScannedGroup(m_list, {m_dir.WriteFile("t0", "4"), m_dir.WriteFile("t1", "4")});
  const std::vector<CMarkedFile> two =
      AddScannedGroup(m_list, {m_dir.WriteFile("u", "5"), m_dir.WriteFile("v", "5"), m_dir.WriteFile("w", "5")});
  ::unlink(other[0].path.c_str());
  const std::string t = link(cross[1].path, "t0");  // a listed file of another group is now the copy of r
  const std::string z = link(two[1].path, "z");
  CMarkedFile zListed = unrecorded(two[0]);
  zListed.path = z;

  const std::vector<CMarkedFile> listed = {unrecorded(kept[0]),  unrecorded(self[0]), unrecorded(cross[0]),
                                           unrecorded(other[0]), unrecorded(two[0]),  zListed};
  const std::vector<std::vector<std::string>> expected = {{self[0].path}, {cross[0].path}};  // t1 stays for t0
  for (const unsigned threads : {1u, 4u}) {
    const std::vector<std::vector<std::string>> found = Endangered(listed, threads);
    EXPECT_EQ(found, expected) << threads << " threads";
  }
  // With every listed file of a group, nothing else needs looking at.
  EXPECT_EQ(Endangered({unrecorded(kept[0]), unrecorded(kept[1])}),
            (std::vector<std::vector<std::string>>{{kept[0].path, kept[1].path}}));
}

TEST(ProtectionChecksTest, ProtectedFilesByMaskAndBySystemTree) {
  TempDir dir;
  CProtectionSettings& protection = CProtectionSettings::GetInstance();
  const std::vector<std::string> old = protection.Masks();
  protection.SetMasks({"", "*.EXE"});
  const std::string setup = dir.WriteFile("setup.exe", "x");
  const std::string text = dir.WriteFile("notes.txt", "x");
  EXPECT_TRUE(IsProtectedFile(setup));
  EXPECT_FALSE(IsProtectedFile(text));
  EXPECT_TRUE(IsProtectedFile("/usr/bin/env"));
  EXPECT_TRUE(IsProtectedFile(dir / "gone.txt"));
  EXPECT_TRUE(IsReadOnlyFile(dir / "gone.txt"));
  protection.SetMasks(old);
}

}  // namespace
