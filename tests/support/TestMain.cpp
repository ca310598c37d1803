// Test entry point: the process gets a home of its own, every test gets settings and data folders of its own, and
// a QApplication on the offscreen platform lets widget tests run without a display.
#include <gtest/gtest.h>
#include <QApplication>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/SettingsCache.h"
#include "platform/UserDataNotice.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDesktop.h"
#include "tests/support/TestScreens.h"
#include "tests/support/UiFonts.h"

namespace {

/**
 * Points the program at fresh, empty settings and data folders before each test, begins a new session of the
 * notice of unusable data files and reads every cached preference again from there, so that a test sees what a
 * first start sees, whatever ran before it.
 */
class CFreshSettingsPerTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    m_folder = std::make_unique<TempDir>();
    setenv("GEMINOR_CONFIG_DIR", (*m_folder / "config").c_str(), 1);
    setenv("GEMINOR_HOME", (*m_folder / "data").c_str(), 1);
    CUserDataNotice::Reset();
    CSettingsCache::ReloadAll();
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    // Windows the test left for deferred deletion save their layouts now, into this test's folder.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_folder.reset();
  }

 private:
  std::unique_ptr<TempDir> m_folder;
};

}  // namespace

int main(int argc, char** argv) {
  // A private home and desktop folders: what Qt, GIO and the trash read and write stays out of the user's.
  test_desktop::Home();
  // Until the first test starts (and for what runs outside a test) the process has folders of its own too.
  static TempDir home;
  // The offscreen platform, with screens of several sizes beside its usual one. A test run again as another user
  // (who cannot read this process's folders) describes them again in its own.
  const std::string platform = std::getenv("QT_QPA_PLATFORM") != nullptr ? std::getenv("QT_QPA_PLATFORM") : "offscreen";
  if (platform == "offscreen" || platform.starts_with("offscreen:configfile=")) {
    const std::string screens = home.WriteFile("screens.json", test_screens::PlatformConfiguration());
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).c_str(), 1);
  }
  setenv("GEMINOR_CONFIG_DIR", (home / "config").c_str(), 1);
  setenv("GEMINOR_HOME", (home / "data").c_str(), 1);
  // A process started to run a layout test under one font reads a font configuration of its own.
  ui_fonts::ChooseForProcess(home.Path());
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new CFreshSettingsPerTest);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
