// The user-interface fonts the layout tests run under, each in a process whose fontconfig puts it first.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui_fonts {

/**
 * The families the layout tests run under: Debian's usual sans-serif (DejaVu Sans), the Chinese font the program's
 * users often have as their interface font (WenQuanYi Micro Hei) and a narrow one (Nimbus Sans).
 */
const std::vector<std::string>& Families();

/** The name of a test case for a family: its letters and digits ("DejaVu_Sans"). */
std::string CaseName(const ::testing::TestParamInfo<std::string>& info);

/**
 * Called once before the application is made. In a process started to run a test under one family (by RunsUnder),
 * points fontconfig at a configuration of the process's own in `folder`: the system's font folders, read into a
 * cache in `folder`, with that family first for every generic family (sans-serif, "Sans Serif", monospace) and the
 * other two after it. Whatever the machine's own configuration and cache say, such a process draws with that family.
 * Any other process keeps the machine's fonts.
 */
void ChooseForProcess(const std::string& folder);

/**
 * True when this process draws with `family`: the test goes on here. Otherwise runs the current test again in a new
 * process of this test program that draws with it (its output goes where this one's does), takes that run's outcome
 * as the test's, and answers false: the caller returns at once.
 */
bool RunsUnder(const std::string& family);

}  // namespace ui_fonts

/**
 * A test fixture run once under each family of ui_fonts::Families(): the fixture is set up and torn down only in the
 * process that draws with the case's family. A test begins with `if (!RunsHere()) return;`.
 */
template <typename Fixture>
class UnderEachUiFont : public Fixture, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    m_here = ui_fonts::RunsUnder(this->GetParam());
    if (m_here) Fixture::SetUp();
  }

  void TearDown() override {
    if (m_here) Fixture::TearDown();
  }

  /** False where the test ran in a process of its own under its font: there is nothing more to do here. */
  bool RunsHere() const { return m_here; }

 private:
  bool m_here = false;
};
