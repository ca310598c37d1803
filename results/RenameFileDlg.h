// The dialog that asks for a file's new name.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

/**
 * "重命名文件": shows the old name and accepts a new one that holds none of the characters /\:*?"<>|.
 * A name with one of them brings an error message and keeps the dialog open with the name selected.
 */
class CRenameFileDlg : public QDialog {
  Q_OBJECT

 public:
  /** The characters a new name may not hold. */
  static constexpr const char* kForbiddenChars = "/\\:*?\"<>|";

  explicit CRenameFileDlg(const std::string& oldName, QWidget* parent = nullptr);

  /** The accepted name as typed (raw bytes); empty until OK was accepted. */
  const std::string& NewName() const { return m_newName; }
  QLineEdit* NameEdit() const { return m_name; }
  /** The OK button: validates and ends the dialog when the name is acceptable. */
  void OnOK();

 private:
  std::string m_oldName;
  std::string m_newName;
  QLineEdit* m_name;
};
