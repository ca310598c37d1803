// The four counter panes at the right of the status bar: duplicates, their space, files and folders scanned.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <map>

class QLabel;
class QStatusBar;

/** The counts the panes show. */
struct ScanCounts {
  int64_t filesScanned = 0;
  int64_t foldersScanned = 0;
  int64_t duplicateFiles = 0;
  int64_t duplicateBytes = 0;
};

/** Adds the counter panes to a status bar, left to right: duplicates, space used, files, folders. */
class CCounterPanes : public QObject {
  Q_OBJECT

 public:
  /** The panes' indicator ids. */
  enum PaneId : int {
    ID_INDICATOR_DUPLICATES = 32780,
    ID_INDICATOR_SPACE_USED = 32779,
    ID_INDICATOR_FILES = 32777,
    ID_INDICATOR_FOLDERS = 32778,
  };

  explicit CCounterPanes(QStatusBar* statusBar);

  /** Shows the counts, grouped numbers and the size in the user's size unit, each pane at once as wide as its text. */
  void SetCounts(const ScanCounts& counts);
  /** Shows zero in every pane. */
  void Reset() { SetCounts(ScanCounts{}); }
  /** The text a pane shows now. */
  QString Text(int paneId) const;

 private:
  QStatusBar* m_statusBar;
  std::map<int, QLabel*> m_texts;
};
