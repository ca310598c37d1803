// The preferences file's text in the INI layout of Qt's settings class, which wrote it before and reads it still.
#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

/**
 * The keys of the preferences file and the text of each value (PreferenceValueText.h reads and writes those). A key
 * is a path of names, "Group/Name", or "Name" for one directly under the program's key. In the file the first name
 * of a key is its section ("[Group]"; the keys without a group are in "[General]") and the rest its name, "/" written
 * as "\" and every character other than a letter, a digit, "_", "-" and "." as "%XX" or "%UXXXX", as Qt's settings
 * class lays its INI files out. Keys are told apart with their case.
 */
class CPreferenceFileText {
 public:
  /** Replaces the keys with those of the file text `text`. Lines are read as that class reads them (a ";" outside
   *  quotes ends a line, a backslash at a line's end joins the next line); of a key given twice the later value
   *  counts. Comments and lines without "=" are not kept. */
  void Parse(std::string_view text);
  /** The file text: the sections in the order their first keys came, each key of a section in its order. */
  std::string Serialize() const;

  /** The value text of `key`, or null when the file has no such key. */
  const std::string* Find(const QString& key) const;
  /** Sets the value text of `key`, in place or as a new key at the end. */
  void Set(const QString& key, std::string value);
  /** Removes the key `group` and every key below it ("group/..."); an empty group removes every key. */
  void RemoveGroup(const QString& group);

 private:
  struct SEntry {
    QString key;
    std::string value;
  };
  std::vector<SEntry> m_entries;
};
