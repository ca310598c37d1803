// The program's own help window: help pages shown in a browser with back, forward and contents.
#pragma once

#include <QString>
#include <QWidget>
#include <string>

class QTextBrowser;

/** A top-level window that shows one help page at a time and follows the links between pages. */
class CHelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit CHelpWindow(QWidget* parent = nullptr);

  /** Shows the page at `path` (an HTML file, optionally with "#anchor"); false and a notice when it is missing. */
  bool ShowPage(const std::string& path);
  /** Shows a plain notice in place of a page. */
  void ShowNotice(const QString& text);
  /** The file of the page shown, without an anchor; empty while a notice is shown. */
  std::string CurrentPage() const;
  /** The browser that shows the pages. */
  QTextBrowser* Browser() const { return m_browser; }

 signals:
  /** The user asked for the table of contents. */
  void contentsRequested();

 private:
  QTextBrowser* m_browser;
};
