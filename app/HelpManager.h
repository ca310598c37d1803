// The program's help: pages in the help folder beside the program, opened by context id or topic.
#pragma once

#include <QPointer>
#include <QString>
#include <string>

#include "app/HelpWindow.h"

/** Help context ids of the dialogs and panes that offer help. */
enum HelpContextId : int {
  kHelpFilters = 1090,
  kHelpResultManager = 1230,
  kHelpExport = 1240,
  kHelpImportXml = 1250,
  kHelpFileTypeGroups = 1400,
};

/**
 * Process-wide entry point of the help; shows pages in one help window made on first use. Help asked for while a modal
 * dialog is open comes over that dialog and can be used while it stays open.
 */
class CHelpManager {
 public:
  static CHelpManager& GetInstance();

  /** Opens the page of a context id; an unknown id or a missing page opens the contents. */
  void ShowContext(int contextId);
  /** Shows a short text in a popup at the mouse pointer. */
  void ShowPopup(const QString& text);
  /** Opens a page of the help folder by its name ("export.html", "export.html#columns"). */
  bool ShowTopic(const std::string& topic);
  /** Opens the contents page. */
  bool ShowContents();

  /** The help folder, with a trailing "/". */
  static std::string GetHelpFilePath();
  /** The page name of a context id, or an empty text when the id has none. */
  static std::string PageOfContext(int contextId);
  /** The full path of the page that ShowContext opens for the id. */
  static std::string ResolveContext(int contextId);
  /** The help window, or null when none is open. */
  CHelpWindow* Window() const { return m_window; }

 private:
  CHelpManager() = default;
  CHelpWindow& EnsureWindow();
  bool Show(const std::string& path);

  QPointer<CHelpWindow> m_window;
};
