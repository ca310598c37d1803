// The hash calculator: hashes one file the user names with the hash type the user picks.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>

#include "engine/FileHasher.h"
#include "platform/Preference.h"
#include "platform/QueuedCalls.h"

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

/**
 * The modal hash calculator. The hash runs on a worker of its own with the worker's own cancel
 * token, so the window stays responsive and a running scan neither stops it nor is stopped by it.
 * The path shown when the window goes is kept as `FileHashDlgPath`.
 */
class CFileHashDlg : public QDialog {
  Q_OBJECT

 public:
  /** Control ids, as the rest of the program refers to them. */
  enum ControlId {
    IDC_RADIO_CRC32 = 1031,
    IDC_RADIO_ADLER32 = 1034,
    IDC_RADIO_MD5 = 1033,
    IDC_RADIO_SHA1 = 1038,
    IDC_EDIT_PATH = 1027,
    IDC_EDIT_RESULT = 1036,
    IDC_BUTTON_CALC = 1163,
    IDC_BUTTON_DONE = 1,
  };

  explicit CFileHashDlg(QWidget* parent = nullptr);
  /** Stops a running hash and stores the path as typed. */
  ~CFileHashDlg() override;

  /** The control with `id`, or null. */
  QWidget* GetDlgItem(int id) const;
  /** True while a hash runs. */
  bool IsHashing() const { return m_hashing; }

 public slots:
  /** Starts hashing the trimmed path with the checked type; an empty path does nothing. */
  void OnCalculate();

 signals:
  /** A hash has ended and its text or error is shown. */
  void hashFinished();

 protected:
  void done(int result) override;

 private:
  class CHashWorker;

  void OnBrowse();
  void OnHashDone(uint64_t number, const HashOutcome& outcome);
  void StopHashing();

  QButtonGroup* m_types = nullptr;
  QLineEdit* m_path = nullptr;
  QPlainTextEdit* m_result = nullptr;
  QPushButton* m_calculate = nullptr;
  std::map<int, QWidget*> m_controls;
  uint64_t m_hashNumber = 0;
  /** From a started hash until its outcome is shown or it is stopped. */
  bool m_hashing = false;
  CQueuedCalls* const m_calls = new CQueuedCalls(this);  ///< hands the worker's outcome to the window
  /** Hashes with a cancel token of its own: a scan and a calculation never stop each other. */
  const std::unique_ptr<CHashWorker> m_worker;
  CPreference<std::string> m_storedPath{"FileHashDlgPath", std::string()};  ///< the file hashed last
};
