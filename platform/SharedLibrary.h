// Loading a shared library of the program's own only after its file has been looked at.
#pragma once

#include <string>

/**
 * Loads the shared library at `path` (all its symbols bound at once, kept to itself, never unloaded) and answers
 * the loader's handle; null with the reason, in the user's words, in `reason`.
 *
 * The dynamic loader maps a library as it finds it: a truncated copy ends the process with SIGBUS once a page
 * beyond the file's end is touched, and a FIFO in its place holds the loader for good. So the file is opened
 * first without waiting (a FIFO, device or folder is refused at once, nothing is read from it), and its ELF
 * headers must be this program's kind (class, byte order, machine, a shared object) and everything they place
 * in the file (program headers, every segment, the section headers) must lie inside it. The loader then maps
 * that same open file, through /proc/self/fd, so a file put at the path after the check is not the one loaded.
 */
void* LoadSharedLibrary(const std::string& path, std::string& reason);
