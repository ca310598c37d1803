// Loading a shared library only after its file was looked at: a whole module loads, a broken one or one made for
// another machine is refused with its reason, before the loader maps any of it.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/SharedLibrary.h"
#include "tests/support/TempDir.h"

namespace {

using ElfHeader = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);

/** The module built beside this test program, as its bytes. */
std::string ModuleBytes() {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  return TempDir::ReadFile(self.parent_path() / "libgeminor_loaded_module.so");
}

ElfHeader& HeaderOf(std::string& module) { return *reinterpret_cast<ElfHeader*>(module.data()); }

/** The module without its section header table: the loader needs none, so the header names none. */
void DropSectionHeaders(std::string& module) {
  ElfHeader& header = HeaderOf(module);
  header.e_shoff = 0;
  header.e_shnum = 0;
  header.e_shstrndx = SHN_UNDEF;
}

/** The end of the segment that reaches furthest into the file. */
size_t EndOfLastSegment(std::string& module) {
  const ElfHeader& header = HeaderOf(module);
  size_t end = 0;
  for (size_t i = 0; i < header.e_phnum; ++i) {
    ProgramHeader segment{};
    std::memcpy(&segment, module.data() + header.e_phoff + i * sizeof segment, sizeof segment);
    end = std::max<size_t>(end, segment.p_offset + segment.p_filesz);
  }
  return end;
}

struct ModuleCase {
  const char* name;
  std::function<void(std::string& module)> change;  ///< what is done to the module's bytes
  const char* reason;                               ///< the start of the reason; null: it loads
};

void PrintTo(const ModuleCase& c, std::ostream* out) { *out << c.name; }

class SharedLibraryTest : public ::testing::TestWithParam<ModuleCase> {};

TEST_P(SharedLibraryTest, AWholeModuleLoadsAndABrokenOneIsRefusedWithItsReason) {
  std::string module = ModuleBytes();
  ASSERT_GT(module.size(), sizeof(ElfHeader));
  GetParam().change(module);
  TempDir dir;
  const std::string path = dir.WriteFile("module.so", module);

  std::string reason = "not set";
  void* handle = LoadSharedLibrary(path, reason);
  if (GetParam().reason == nullptr) {
    ASSERT_NE(handle, nullptr) << reason;
    EXPECT_TRUE(reason.empty()) << reason;
    const auto answer = reinterpret_cast<int (*)()>(::dlsym(handle, "GeminorLoadedModuleAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 4711);
  } else {
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(reason.rfind(GetParam().reason, 0), 0u) << reason;
  }
  EXPECT_EQ(TempDir::ReadFile(path), module) << "the module was changed";
}

INSTANTIATE_TEST_SUITE_P(Modules, SharedLibraryTest,
                         ::testing::Values(ModuleCase{"Whole", [](std::string&) {}, nullptr},
                                           ModuleCase{"WithoutSectionHeaders", DropSectionHeaders, nullptr},
                                           ModuleCase{"WithoutSectionHeadersCutInsideASegment",
                                                      [](std::string& module) {
                                                        DropSectionHeaders(module);
                                                        module.resize(EndOfLastSegment(module) - 1);
                                                      },
                                                      "文件不完整"},
                                           ModuleCase{"ForAnotherMachine",
                                                      [](std::string& module) {
                                                        ElfHeader& header = HeaderOf(module);
                                                        header.e_machine =
                                                            header.e_machine == EM_X86_64 ? EM_AARCH64 : EM_X86_64;
                                                      },
                                                      "不是这台电脑能用的共享库"}),
                         [](const ::testing::TestParamInfo<ModuleCase>& info) { return std::string(info.param.name); });

}  // namespace
