// Fitting the process into a limit on its address space (ulimit -v, prlimit --as).
#pragma once

/**
 * Under a limit on the address space, which counts what is reserved as well as what is used: threads made from now
 * on get stacks of 1 MiB (or the smaller size the stack limit gives) instead of 8 MiB,
 * and the heap makes only as many arenas as take an eighth of the limit (one at least; each arena of a thread
 * reserves 64 MiB). The program's ten threads would otherwise hold most of a small limit without using it, and
 * threads made after it is reached would take every block of memory from the system by itself. Nothing changes
 * without a limit. Meant for start-up, before the process has threads.
 */
void FitToAddressSpaceLimit();
