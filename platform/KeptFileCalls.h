// The system calls by which a kept file reaches the disk and takes its name, replaceable so that tests can watch them.
#pragma once

/**
 * The calls through which CAtomicFileWriter flushes a complete temporary file to disk and renames it over its
 * target, and SyncParentFolder flushes the folder that holds a new name. They are the system's own unless a test
 * installed others, to see that each is made and in which order.
 */
struct KeptFileCalls {
  /** Flushes an open file or folder to disk, as fsync(2) does. */
  int (*fsync)(int fd);
  /** Gives a file another name, replacing what had that name, as rename(2) does. */
  int (*rename)(const char* from, const char* to);
};

/** The calls in use. */
const KeptFileCalls& GetKeptFileCalls();
/** Puts `calls` in use (tests, while no kept file is being written) and answers the calls they replace. */
KeptFileCalls SetKeptFileCalls(const KeptFileCalls& calls);
