// What a write past the file-size limit does: fail with EFBIG as on a full disk, rather than end the program.
#pragma once

/**
 * Ignores SIGXFSZ, so that a write past the file-size limit (`ulimit -f`, prlimit --fsize) fails with EFBIG like
 * any other write failure, which every writer of the program reports and cleans up after, instead of killing the
 * process and leaving its temporary files behind. The disposition the process started with is kept for the
 * programs it starts (RestoreStartingFileSizeSignal). Meant for start-up, before any thread is made.
 */
void IgnoreFileSizeSignal();

/**
 * Puts back the disposition of SIGXFSZ the process started with (nothing when IgnoreFileSizeSignal did not change
 * it), since an ignored signal stays ignored across exec. Meant for a child process between fork and exec, so that
 * a program the user starts meets the limit as it would anywhere else. One system call; nothing that allocates or
 * locks.
 */
void RestoreStartingFileSizeSignal();
