// Qt's own file dialog as the program opens it: the details of a folder's entries show whole.
#pragma once

#include <QFileDialog>

/**
 * A file dialog whose detail view shows the sizes, kinds and dates of the entries whole. Each time a folder's
 * entries have been read, a column narrower than its texts or its caption is widened to them (a column the user
 * made wider keeps its width), and the dialog is widened, within its screen, until every column lies in the list.
 * The desktop's own dialog, when one is used instead, sizes its columns itself.
 */
class CFileDialog : public QFileDialog {
  Q_OBJECT

 public:
  CFileDialog(QWidget* parent, const QString& caption, const QString& directory, const QString& filter = QString());

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  /** Widens the columns to their texts and the dialog to its columns. */
  void FitColumns();

  bool m_watchingFolders = false;
};
