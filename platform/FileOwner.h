// The account that owns a file, from the system's user and group databases.
#pragma once

#include <sys/types.h>

#include <string>

/**
 * The owner of `path` (symbolic links followed), however long the path is. With `accountOnly` the text
 * is the user name; otherwise it is "group\user" with the file's group as the domain, or the user name
 * alone when the group has no name. Answers false and leaves `owner` untouched when the file cannot be read
 * or its owner has no account. Account and group names are asked of the system once per id and
 * process. Safe on any thread.
 */
bool GetFileOwner(const std::string& path, std::string& owner, bool accountOnly);

/**
 * The owner text of a file owned by `uid` and `gid`, in the form GetFileOwner gives it. Answers false and
 * leaves `owner` untouched when the user id has no account. Safe on any thread.
 */
bool GetOwnerOfIds(uid_t uid, gid_t gid, std::string& owner, bool accountOnly);

/** The owner text as GetFileOwner gives it, or "unknown" when it gives none. */
std::string GetFileOwnerText(const std::string& path, bool accountOnly);

/** The name of the account the program runs as; false when it has none. */
bool GetLoggedOnUserName(std::string& name);

/** The home folder that the user database gives the account `uid` (as written there); false when it has no entry. */
bool GetAccountHomeFolder(uid_t uid, std::string& home);
