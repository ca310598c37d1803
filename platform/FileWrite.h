// Writing a whole buffer to a file descriptor.
#pragma once

#include <string_view>

/**
 * Writes all of `data` to `fd`, going on after short writes and interrupted calls. Answers 0, or the errno
 * of the failed write (EIO when the system writes nothing and names no error).
 */
int WriteAll(int fd, std::string_view data);
