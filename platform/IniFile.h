// INI files with the private-profile rules: sections and keys found without regard to ASCII case,
// values trimmed, no length limits, every rewrite atomic.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/** The text without the UTF-8 byte-order mark that some editors put at its start. */
std::string_view WithoutByteOrderMark(std::string_view text);

/** One INI text held in memory: sections and their lines in file order. */
class CIniDocument {
 public:
  using KeyValue = std::pair<std::string, std::string>;

  /** Replaces the content with the parsed `text` (LF or CR LF line ends). */
  void Parse(std::string_view text);
  /** The text of the document, LF line ends. */
  std::string Serialize() const;

  /** The trimmed value of a key, or nothing when the section or key is missing. */
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  /** Sets a key, replacing its value in place or appending it (and the section) as needed. */
  void SetValue(std::string_view section, std::string_view key, std::string_view value);
  /** Replaces a whole section's keys (the section keeps its place, or is appended). */
  void ReplaceSection(std::string_view section, const std::vector<KeyValue>& keys);
  /** The section's keys and values in file order. */
  std::vector<KeyValue> SectionKeys(std::string_view section) const;
  bool HasSection(std::string_view section) const;

 private:
  struct Line {
    bool isKey = false;
    std::string key;    // trimmed, when isKey
    std::string value;  // trimmed, when isKey; else the raw line (comment, blank, junk)
  };
  struct Section {
    std::string name;
    std::vector<Line> lines;
  };
  const Section* Find(std::string_view section) const;
  Section& FindOrAdd(std::string_view section);

  std::vector<Line> m_preamble;  // lines before the first section
  std::vector<Section> m_sections;
};

/** Access to one INI file: Load reads it whole into a document, Save rewrites it whole. A missing file reads as empty.
 */
class CIniFile {
 public:
  explicit CIniFile(std::string path) : m_path(std::move(path)) {}

  /** The file and the reason of the last failure ("<path>: <reason>"), empty after a success. */
  const std::string& LastError() const { return m_lastError; }

  /** Reads the whole file; a missing file gives an empty document and answers true. */
  bool Load(CIniDocument& doc);
  /** Rewrites the whole file: a temporary file renamed into place, the old one kept as ".bak"
   *  when asked. Answers false (and keeps the old file whole) on any failure. */
  bool Save(const CIniDocument& doc, bool keepBackup);

 private:
  std::string m_path;
  std::string m_lastError;
};
