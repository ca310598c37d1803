// The one notice of a session that the program reads its own copies of files the user's data folder should hold, or
// does not use the user's settings file.
#pragma once

#include <functional>
#include <string>

/**
 * What kept the user's copies of the program's data files (protect.ini, filetypes.ini) from being used, so that
 * the program read its own copies in their place, and what kept the user's settings file from being used at all.
 * Whoever finds such a failure records it here, on any thread; the teller that the window or the unattended run sets
 * tells the user, in one notice, everything recorded until then, once a session for the data files and once for the
 * settings file. Nothing here shows anything itself.
 */
class CUserDataNotice {
 public:
  /** Receives the notice's text, on the thread that recorded the failure or set the teller. */
  using Teller = std::function<void(const std::string& text)>;

  /** Records that the program reads its own copy of `name` because of `reason`, which names the folder or file and
   *  the system's reason. Safe on any thread. */
  static void Record(const std::string& name, const std::string& reason);
  /** Records that the settings file `path` is not used this session (neither read nor written) because of `reason`,
   *  which names the file and the refusal or the system's reason. Only the first reason is kept. Safe on any thread. */
  static void RecordSettingsFile(const std::string& path, const std::string& reason);
  /** Sets who tells the user (empty: nobody yet). What was recorded before is told at once; what is recorded later
   *  is told when it comes, as long as nothing of its kind (data files, settings file) was told yet this session. */
  static void SetTeller(Teller teller);
  /** Forgets what was recorded and told, and the teller: a new session begins (the test harness begins one for
   *  each test). */
  static void Reset();
};
