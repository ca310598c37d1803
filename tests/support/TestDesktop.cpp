// A private desktop for the whole test process: its own home and XDG folders, one declared default program.
#include "tests/support/TestDesktop.h"

#include <cstdlib>
#include <filesystem>

#include "tests/support/TempDir.h"

namespace test_desktop {

const std::string& Home() {
  // Function-level statics: the folder is made on the first call and the set-up lambda runs
  // exactly once, so later calls only return the path. The folder is removed when the process
  // exits.
  static TempDir home;
  static const bool ready = [] {
    setenv("HOME", home.Path().c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (home / "etc-xdg").c_str(), 1);
    setenv("XDG_DATA_DIRS", (home / "share").c_str(), 1);
    std::filesystem::create_directories(home / "share");
    std::error_code ignored;
    // The system MIME database is linked in so file types still resolve. If the link cannot be
    // made, the error is ignored.
    std::filesystem::create_directory_symlink("/usr/share/mime", home / "share/mime", ignored);
    home.WriteFile("config/mimeapps.list", "[Default Applications]\ntext/plain=geminor-test-editor.desktop;\n");
    // The entry lies in the applications folder under XDG_DATA_HOME, where mimeapps.list points.
    // Its Exec runs true, so opening a file does nothing.
    home.WriteFile("data/applications/geminor-test-editor.desktop",
                   std::string("[Desktop Entry]\nType=Application\nName=") + kTextEditorName +
                       "\nExec=true %f\nMimeType=text/plain;\n");
    return true;
  }();
  (void)ready;
  return home.Path();
}

}  // namespace test_desktop
