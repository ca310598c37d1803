// The About box: the program's name and version, its mail and web addresses, and links to its help and release notes.
#pragma once

#include <QDialog>

class QLabel;

/**
 * The modal About box, titled "关于 Geminor": the version line and, in the group "版本 & 链接", the program's mail
 * address and home page (opened by the desktop's mail program and browser; a failure is told in a box), the help
 * contents (in the program's help window) and the release notes (in the desktop's browser).
 */
class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  /** The object names of the links. */
  static constexpr const char* kMailLinkName = "MailLink";
  static constexpr const char* kWebLinkName = "WebLink";
  static constexpr const char* kHelpLinkName = "HelpLink";
  static constexpr const char* kReleaseNotesLinkName = "ReleaseNotes.htm";

  explicit CAboutDlg(QWidget* parent = nullptr);

  /** The version line, "Geminor - version <version>". */
  QLabel* VersionLabel() const { return m_version; }
  /** The version line's text for a product title and version. */
  static QString FormatVersionLine(const QString& title, const QString& version);

 private:
  QLabel* m_version;
};
