// Real files in temporary folders for the file-action tests, and a recorder that answers message boxes.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QMessageBox>
#include <QString>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/DupFileInfo.h"
#include "engine/DupGroup.h"
#include "engine/DupList.h"
#include "fileops/MarkedFile.h"
#include "platform/FileTime.h"
#include "results/FileOpMessageBox.h"
#include "tests/support/TempDir.h"

/** The duplicate record of an existing file, as a scan would make it. */
inline CDupFileInfo ScannedRecord(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  const size_t slash = path.rfind('/');
  return CDupFileInfo(path.substr(slash + 1), path.substr(0, slash), st.st_size, TimeFromTimespec(st.st_mtim),
                      st.st_dev, st.st_ino);
}

/** The marked file of an existing file, as the scan saw it now (no group). */
inline CMarkedFile ScannedFile(const std::string& path) { return CMarkedFile::FromRecord(ScannedRecord(path)); }

/** Appends a group of the scanned files to the list and answers the marked files of its members. */
inline std::vector<CMarkedFile> AddScannedGroup(CDupList& list, const std::vector<std::string>& paths) {
  auto group = std::make_unique<CDupGroup>();
  for (const std::string& path : paths) group->AddFile(ScannedRecord(path));
  CDupGroup& added = list.AppendGroup(std::move(group));
  std::vector<CMarkedFile> files;
  for (const CDupFileInfo& record : added.GetFiles()) files.push_back(CMarkedFile::FromRecord(record));
  return files;
}

inline bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

/**
 * Replaces a file by another one with the same size and last-write time under the same name: only the
 * inode tells them apart, as when a file is swapped after the scan.
 */
inline void ReplaceFile(const TempDir& dir, const std::string& name, const std::string& content) {
  struct stat old {};
  ASSERT_EQ(::lstat((dir / name).c_str(), &old), 0);
  ASSERT_EQ(static_cast<off_t>(content.size()), old.st_size);
  dir.WriteFile(name + ".new", content);
  const struct timespec times[2] = {old.st_atim, old.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir / (name + ".new")).c_str(), times, 0), 0);
  ASSERT_EQ(::rename((dir / (name + ".new")).c_str(), (dir / name).c_str()), 0);
}

/** Records every message box and answers from a queue (Ok, or Yes for questions, when the queue is empty). */
class CMessageRecorder {
 public:
  struct Entry {
    QMessageBox::Icon icon;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
  };

  CMessageRecorder() {
    m_previous = CFileOpMessageBox::SetHandler([this](QWidget*, QMessageBox::Icon icon, const QString& text,
                                                      QMessageBox::StandardButtons buttons,
                                                      QMessageBox::StandardButton defaultButton) {
      m_entries.push_back({icon, text, buttons, defaultButton});
      if (!m_answers.empty()) {
        const QMessageBox::StandardButton answer = m_answers.front();
        m_answers.pop_front();
        return answer;
      }
      return buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
  }
  ~CMessageRecorder() { CFileOpMessageBox::SetHandler(std::move(m_previous)); }

  void Answer(QMessageBox::StandardButton answer) { m_answers.push_back(answer); }
  const std::vector<Entry>& Entries() const { return m_entries; }

 private:
  std::vector<Entry> m_entries;
  std::deque<QMessageBox::StandardButton> m_answers;
  CFileOpMessageBox::Handler m_previous;
};
