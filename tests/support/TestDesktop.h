// A private desktop for the whole test process: its own home and XDG folders, one declared default program.
#pragma once

#include <string>

namespace test_desktop {

/** The name of the program the private desktop declares as the default for text/plain. */
inline constexpr const char* kTextEditorName = "测试编辑器";

/**
 * The private home, set up once per process before any test runs (GIO reads the folders once): HOME is
 * it, XDG_DATA_HOME its "data" and XDG_CONFIG_HOME its "config"; the system data folders hold only the
 * MIME database, so no program installed on the machine answers for a type.
 */
const std::string& Home();

}  // namespace test_desktop
