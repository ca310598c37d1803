// Preference values under the program's key, kept in one per-user INI file.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <string>

/** Root keys; every preference of this program lies under the current user. */
using HKEY = int;
inline constexpr HKEY HKEY_CURRENT_USER = 1;

/** A colour as red in the low byte, green in the second, blue in the third. */
using COLORREF = uint32_t;
constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return c & 0xFF; }
constexpr int GetGValue(COLORREF c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(COLORREF c) { return (c >> 16) & 0xFF; }

/** The program's own key; a subkey below it becomes a group of the settings file. */
inline constexpr const char* kAppRegKey = "Software\\Velquist Software\\Geminor";

/**
 * Reads and writes single values: the store under every preference of the program, which reaches it
 * through CPreference and CPreferenceList only. Every read answers the caller's default when the value is
 * missing or unreadable; every write answers whether it reached the settings file.
 * The file is `$GEMINOR_CONFIG_DIR/Geminor.ini` when that variable is set, else
 * `$XDG_CONFIG_HOME/Velquist Software/Geminor.ini`, in the INI format of Qt's settings class (PreferenceFileText.h,
 * PreferenceValueText.h). It is one of the files the program keeps: it is looked at before it is read and rewritten
 * whole as every such file is (CheckWriteTarget, WriteFileAtomically). A settings file that may not be written there
 * (a link another user put in a shared folder on the way, a link to nothing, a folder in its place) or cannot be read
 * is not used at all: reads give the defaults, writes fail, the file is left as it is, and the user is told once
 * (CUserDataNotice).
 */
class CWinRegistry {
 public:
  virtual ~CWinRegistry() = default;

  int32_t GetRegInt(HKEY root, const std::string& subkey, const std::string& name, int32_t def) const;
  bool SetRegInt(HKEY root, const std::string& subkey, const std::string& name, int32_t value) const;
  std::string GetRegString(HKEY root, const std::string& subkey, const std::string& name,
                           const std::string& def) const;
  bool SetRegString(HKEY root, const std::string& subkey, const std::string& name, const std::string& value) const;
  COLORREF GetRegColor(HKEY root, const std::string& subkey, const std::string& name, COLORREF def) const;
  bool SetRegColor(HKEY root, const std::string& subkey, const std::string& name, COLORREF value) const;
  /** A block of bytes (saved layouts); empty when missing. */
  QByteArray GetRegBinary(HKEY root, const std::string& subkey, const std::string& name) const;
  bool SetRegBinary(HKEY root, const std::string& subkey, const std::string& name, const QByteArray& value) const;
  /** True when the key and everything under it is gone. */
  bool DeleteRegKey(HKEY root, const std::string& subkey) const;

  /** The settings file in use; empty when the user has no home folder (every read then gives its default
   *  and every write fails). */
  static std::string SettingsFilePath();
  /** Parses a colour text "r:g:b" as the tokenizer and atoi do; the default when a part is missing. */
  static COLORREF ParseColorText(const std::string& text, COLORREF def);
};
