// One stored preference: where it lives in the settings, its default, and its value, read once and written through.
#pragma once

#include <QByteArray>
#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/SettingsCache.h"
#include "platform/WinRegistry.h"

/** How a preference's value is stored in the settings file. */
enum class EPreferenceKind {
  Number,  ///< a 32-bit number: switches, counts, masks, enums
  Text,    ///< a text
  Color,   ///< a COLORREF, stored as the text "r:g:b"
  Bytes,   ///< a block of bytes: saved window layouts and report states
};

/** The kind a value type is stored as unless the preference names one: texts, byte blocks, else numbers. */
template <typename T>
constexpr EPreferenceKind DefaultPreferenceKind() {
  if constexpr (std::is_same_v<T, std::string>) {
    return EPreferenceKind::Text;
  } else if constexpr (std::is_same_v<T, QByteArray>) {
    return EPreferenceKind::Bytes;
  } else {
    static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "a preference holds a number, an enum, a text or bytes");
    return EPreferenceKind::Number;
  }
}

/**
 * The section of the settings that preferences live in, and the reads and writes of each kind of value
 * there: the one way the program reaches its settings file.
 */
class CPreferenceBase : public CSettingsCache {
 public:
  /** The section: a subkey of the program's key ("ReportControl"), empty for the program's key itself. */
  const std::string& Section() const { return m_section; }

 protected:
  explicit CPreferenceBase(std::string section);
  ~CPreferenceBase() = default;

  // Each read answers `def` when the value is missing or unreadable; each write answers whether it reached the file.
  int32_t ReadNumber(const std::string& name, int32_t def) const;
  bool WriteNumber(const std::string& name, int32_t value) const;
  std::string ReadText(const std::string& name, const std::string& def) const;
  bool WriteText(const std::string& name, const std::string& value) const;
  COLORREF ReadColor(const std::string& name, COLORREF def) const;
  bool WriteColor(const std::string& name, COLORREF value) const;
  QByteArray ReadBytes(const std::string& name, const QByteArray& def) const;
  bool WriteBytes(const std::string& name, const QByteArray& value) const;
  /** Removes every value of the section. */
  bool ClearSection() const;

 private:
  std::string m_section;
  std::string m_subkey;
  CWinRegistry m_registry;
};

/**
 * One preference of the program: its section and name in the settings, its default, and its value. The
 * value is read once, when the preference is made (the default when it is missing or unreadable; nothing
 * is written then), and is the truth from then on: Set keeps the new value and writes it through at once.
 * A bool is stored as 1 or 0 and read as "nonzero"; an enum as its number. Numbers and colours may be read
 * on any thread while another sets them.
 */
template <typename T, EPreferenceKind Kind = DefaultPreferenceKind<T>()>
class CPreference final : public CPreferenceBase {
  static_assert(Kind != EPreferenceKind::Color || std::is_same_v<T, COLORREF>, "a colour preference holds a COLORREF");
  static constexpr bool kAtomic = Kind == EPreferenceKind::Number || Kind == EPreferenceKind::Color;

 public:
  /** What Get answers: numbers and colours by value, texts and byte blocks by reference. */
  using Value = std::conditional_t<kAtomic, T, const T&>;

  /** A value directly under the program's key, read at once. */
  CPreference(std::string name, T def) : CPreference(std::string(), std::move(name), std::move(def)) {}
  /** A value of `section` (a subkey of the program's key), read at once. */
  CPreference(std::string section, std::string name, T def)
      : CPreferenceBase(std::move(section)), m_name(std::move(name)), m_default(std::move(def)), m_value(Read()) {
    Track();
  }
  ~CPreference() { Untrack(); }

  /** The value as read or last set. */
  Value Get() const {
    if constexpr (kAtomic)
      return m_value.load();
    else
      return m_value;
  }
  /** Keeps `value` and writes it through; false when the settings file could not be written (the value is
   *  kept all the same, for the rest of the run). */
  bool Set(T value) {
    if constexpr (kAtomic) {
      m_value.store(value);
      return Write(value);
    } else {
      m_value = std::move(value);
      return Write(m_value);
    }
  }
  /** The value's name in its section. */
  const std::string& Name() const { return m_name; }
  /** The value a missing or unreadable setting gives. */
  const T& Default() const { return m_default; }
  /** Reads the stored value again (a value written behind the program's back is seen only then). */
  void Reload() override {
    if constexpr (kAtomic)
      m_value.store(Read());
    else
      m_value = Read();
  }

 private:
  T Read() const {
    if constexpr (Kind == EPreferenceKind::Text) {
      return ReadText(m_name, m_default);
    } else if constexpr (Kind == EPreferenceKind::Bytes) {
      return ReadBytes(m_name, m_default);
    } else if constexpr (Kind == EPreferenceKind::Color) {
      return ReadColor(m_name, m_default);
    } else if constexpr (std::is_same_v<T, bool>) {
      return ReadNumber(m_name, m_default ? 1 : 0) != 0;
    } else {
      return static_cast<T>(ReadNumber(m_name, static_cast<int32_t>(m_default)));
    }
  }
  bool Write(const T& value) const {
    if constexpr (Kind == EPreferenceKind::Text) {
      return WriteText(m_name, value);
    } else if constexpr (Kind == EPreferenceKind::Bytes) {
      return WriteBytes(m_name, value);
    } else if constexpr (Kind == EPreferenceKind::Color) {
      return WriteColor(m_name, value);
    } else if constexpr (std::is_same_v<T, bool>) {
      return WriteNumber(m_name, value ? 1 : 0);
    } else {
      return WriteNumber(m_name, static_cast<int32_t>(value));
    }
  }

  const std::string m_name;
  const T m_default;
  std::conditional_t<kAtomic, std::atomic<T>, T> m_value;
};

/** A colour preference, stored as the text "r:g:b". */
using CColorPreference = CPreference<COLORREF, EPreferenceKind::Color>;
