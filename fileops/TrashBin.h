// Moving a file to the desktop's trash (freedesktop trash, per-mount trash folders included).
#pragma once

#include <string>

/**
 * Moves the file at the raw path to the trash through GIO. Answers true when it went to the trash;
 * otherwise false with the reason in `error`, and the file stays where it is: a file that cannot go to
 * the trash is never deleted instead. A path beyond the system's limit cannot go there.
 */
bool MoveFileToTrash(const std::string& path, std::string* error = nullptr);
