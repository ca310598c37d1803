// Objects that keep values read from the user's settings and data files, and reading them all again.
#pragma once

/**
 * Something that keeps in memory what it read from the per-user settings file or data folder: every
 * preference, and the settings objects that also keep a data file's contents. Each one that is alive is
 * on one process-wide list, so that ReloadAll can read them all again when the files have moved (the test
 * harness gives every test settings and data folders of its own).
 */
class CSettingsCache {
 public:
  /** Reads every cached value that is alive again, from the files where they are now. */
  static void ReloadAll();

  CSettingsCache(const CSettingsCache&) = delete;
  CSettingsCache& operator=(const CSettingsCache&) = delete;

 protected:
  CSettingsCache() = default;
  ~CSettingsCache();

  /** Puts the object on the list; the derived constructor calls it last, once Reload can run. */
  void Track();
  /** Takes the object off the list; the derived destructor calls it first. */
  void Untrack();
  /** Reads the cached values again. It may neither build nor destroy another cache. */
  virtual void Reload() = 0;

 private:
  CSettingsCache* m_previous = nullptr;
  CSettingsCache* m_next = nullptr;
  bool m_tracked = false;
};
