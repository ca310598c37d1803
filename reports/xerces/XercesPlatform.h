// The XML library's process-wide start-up and shut-down.
#pragma once

/**
 * Initialises Xerces-C once per process, from any thread, however many callers ask; the library
 * is shut down when the process ends. Answers false when the library could not start.
 */
bool EnsureXercesPlatform();
