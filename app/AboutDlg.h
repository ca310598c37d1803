// The About box: the program's name and version and links to its help and release notes.
#pragma once

#include <QDialog>

class QLabel;

/** The modal About box, titled "关于 Geminor". */
class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);

  /** The version line, "Geminor - version <version>". */
  QLabel* VersionLabel() const { return m_version; }
  /** The version line's text for a product title and version. */
  static QString FormatVersionLine(const QString& title, const QString& version);

 private:
  QLabel* m_version;
};
