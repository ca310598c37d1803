// A small window with the properties of one file, for the properties command of a file row.
#pragma once

#include <QDialog>
#include <string>

class CFilePropertyViewWnd;

/** A modeless dialog showing one file's properties in a pane of its own (it does not follow the selection). */
class CFilePropertiesDlg : public QDialog {
 public:
  /** Shows the properties of `path` in a new dialog that deletes itself when closed; a file
   *  that cannot be read is reported and no dialog opens. */
  static bool ShowFor(const std::string& path, QWidget* parent);

  /** A dialog for `path`; check Pane()->HasProperties() before showing it. */
  CFilePropertiesDlg(const std::string& path, QWidget* parent);
  /** The pane inside the dialog. */
  CFilePropertyViewWnd* Pane() const { return m_pane; }

 private:
  CFilePropertyViewWnd* m_pane = nullptr;
};
