// The HTML report: a page for people, with the totals, the scanned folders and one table of groups.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>

#include "reports/ReportExporter.h"
#include "reports/StyleSheetCopy.h"

/**
 * Writes the HTML report (a standards-mode page in UTF-8, declared in the page) and puts the template's style.css
 * beside it; a style.css it made for a report that is then not put in place is removed again. Every text from a file
 * record or the project is escaped, so a name shows as text and never becomes markup.
 */
class CHtmlReportExporter : public CReportExporter {
 public:
  /** The address of the product's web page, named in the credit line. */
  static constexpr const char* kProductWebPage = "https://www.geminor.org/";

  using CReportExporter::CReportExporter;

  /** The time the page gives as its creation time; the time of the run when not set. */
  void SetReportTime(int64_t time) { m_reportTime = time; }
  /** The style sheet to copy beside the report; the program's template/style.css when not set. */
  void SetStyleSheetSource(std::string path) { m_styleSheetSource = std::move(path); }
  /** Copies the style sheet beside the report, never over a different file, and keeps which file it made. */
  StyleSheetCopyResult CopyStyleSheet();
  /** What the last EndReport's copy did (SourceMissing before one ran). */
  StyleSheetCopyResult GetStyleSheetResult() const { return m_styleSheetResult; }

 protected:
  bool WriteHeader() override;
  bool WriteGroup(const CDupGroup& group) override;
  bool WriteFooter() override;
  /** Copies the style sheet; the report stands without it, so this answers true whatever the copy did. */
  bool EndReport() override;
  /** Removes the style sheet EndReport made, if it made one and it is still there. */
  void DiscardReport() override;

 private:
  void AppendCell(std::string_view text);
  /** A name or path cell: the only cells whose text may break inside a word, after each "/" first. */
  void AppendPathCell(std::string_view path);

  std::optional<int64_t> m_reportTime;
  std::string m_styleSheetSource;
  StyleSheetCopyResult m_styleSheetResult = StyleSheetCopyResult::SourceMissing;
  struct stat m_styleSheetMade {};  ///< the style sheet EndReport made (when its result is Copied)
};
