// The folders a desktop session gives a process, found or supplied when a bare environment (cron, su, ssh) lacks them.
#pragma once

#include <functional>
#include <string>

/**
 * The user's home folder: HOME when it is set and names a folder other than "/", else the home that the user
 * database gives the user, when that is an existing folder other than "/"; empty when the user has none.
 * The program keeps its settings and data files only below a home folder, never in "/".
 */
std::string HomeFolder();

/**
 * The rule of HomeFolder with its sources given: the value of HOME (null when it is unset) and a look-up of
 * the user database's home (empty when it gives none), asked only when HOME does not serve.
 */
std::string ChooseHomeFolder(const char* homeVariable, const std::function<std::string()>& accountHome);

/**
 * Sets HOME to HomeFolder when it differs, so that every library of the process (Qt's standard locations,
 * GIO's trash) and every program it starts finds the same home. Call before the QApplication is made.
 * False when the user has no home folder: HOME is then left as it was, and nothing may be stored for the user.
 */
bool AdoptHomeFolder();

/**
 * When XDG_RUNTIME_DIR is unset or empty (a cron job), points it at the folder Qt would fall back to,
 * "runtime-<user>" in the temporary folder, made private (mode 0700) here: Qt then neither warns on standard
 * error at every start nor makes the folder itself. A folder of that name that is not the user's own private
 * folder is left alone and the variable stays unset. Call before the QApplication is made.
 */
void ProvideRuntimeFolder();
