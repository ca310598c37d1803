// The folders a desktop session gives a process, found or supplied when a bare environment (cron, su, ssh) lacks them.
#pragma once

#include <functional>
#include <optional>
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

/** A temporary folder that cannot be used, and why, in the program's words. */
struct UnusableFolder {
  std::string folder;
  std::string reason;
};

/**
 * Why this user cannot make files in `folder`: it does not exist, is not a folder, or may not be written into
 * (the user's rights as the system grants them, a read-only file system); nothing when it can be used.
 */
std::optional<UnusableFolder> CheckTempFolder(const std::string& folder);

/**
 * When TMPDIR names a folder that CheckTempFolder refuses while /tmp can be used, unsets TMPDIR, so that Qt, the
 * sorted runs of a scan and the programs the process starts all use /tmp, as most programs do. Answers the folder
 * given up and why, for the caller to say; nothing when TMPDIR is unset, empty or usable, or when /tmp cannot be
 * used either (what needs a temporary file then fails, naming the folder). Call before the QApplication is made and
 * before ProvideRuntimeFolder, which makes its folder in the temporary folder.
 */
std::optional<UnusableFolder> LeaveUnusableTempFolder();
