// The "File Matching" page of the project settings: what makes two files duplicates and which hash is used.
#include "settingsui/SettingsFileMatchDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "engine/ContentHash.h"
#include "ui/UserPrompts.h"

namespace {

// A sunken horizontal line that sets the comparison group apart from the hash group.
QFrame* MakeSeparator() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace

// The button group gets this page as its parent, so the page owns it; the check boxes are owned
// once the layouts reparent them.
CSettingsFileMatchDlg::CSettingsFileMatchDlg(QWidget* parent)
    : QWidget(parent),
      m_names(new QCheckBox("比较文件名(&F)")),
      m_sizes(new QCheckBox("比较文件大小(&F)")),
      m_lastMod(new QCheckBox("比较最后修改的 日期/时间")),
      m_contents(new QCheckBox("比较文件内容")),
      m_hashes(new QButtonGroup(this)) {
  m_names->setObjectName("MatchFileNames");
  m_sizes->setObjectName("MatchFileSizes");
  m_lastMod->setObjectName("MatchLastMod");
  m_contents->setObjectName("MatchContents");

  auto* compare = new QGroupBox("文件比较选项");
  auto* compareBox = new QVBoxLayout(compare);
  compareBox->addWidget(m_names);
  compareBox->addWidget(m_sizes);
  // The contents box sits under the sizes box, indented 20 pixels, to show that it depends on it.
  auto* indented = new QVBoxLayout;
  indented->setContentsMargins(20, 0, 0, 0);
  indented->addWidget(m_contents);
  compareBox->addLayout(indented);
  compareBox->addWidget(m_lastMod);

  auto* hash = new QGroupBox("文件比较 Hash 类型");
  auto* hashBox = new QVBoxLayout(hash);
  const struct {
    const char* text;
    HashType type;
  } radios[] = {{"CRC32 - 快速校验和 (32 位)", HASH_CRC32},
                {"ADLER32 - 快速校验和 (32 位)", HASH_ADLER32},
                {"MD5 - 强大，校验和缓慢 (128 位)", HASH_MD5},
                {"SHA1 - 更强大，校验和缓慢 (160 位)", HASH_SHA1}};
  // Each radio's id in the group is its HashType, so checkedId and button translate directly
  // between radios and hash types.
  for (const auto& radio : radios) {
    auto* button = new QRadioButton(radio.text);
    m_hashes->addButton(button, radio.type);
    hashBox->addWidget(button);
  }

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(compare);
  layout->addWidget(MakeSeparator());
  layout->addWidget(hash);
  layout->addStretch();

  // clicked fires only for user clicks and not for setChecked, so LoadFromSettings has to call
  // UpdateContentsCheck itself.
  connect(m_sizes, &QCheckBox::clicked, this, &CSettingsFileMatchDlg::UpdateContentsCheck);
  // Sizes starts unchecked, so the contents box starts disabled.
  UpdateContentsCheck();
}

QRadioButton* CSettingsFileMatchDlg::HashRadio(HashType hashType) const {
  // The group holds only radio buttons, which is what makes this cast hold.
  return static_cast<QRadioButton*>(m_hashes->button(hashType));
}

void CSettingsFileMatchDlg::LoadFromSettings(const CFileMatchOptions& options) {
  m_names->setChecked(options.MatchFileNames != 0);
  m_sizes->setChecked(options.MatchFileSizes != 0);
  m_lastMod->setChecked(options.MatchLastMod != 0);
  m_contents->setChecked(options.MatchContents != 0);
  // An unknown hash type falls back to CRC32, so after loading exactly one radio is checked.
  m_hashes->button(IsKnownHashType(options.MatchHashType) ? options.MatchHashType : HASH_CRC32)->setChecked(true);
  // Runs after the checks are set: stored options with contents on but sizes off load with
  // contents unchecked and disabled, and save back as 0.
  UpdateContentsCheck();
}

void CSettingsFileMatchDlg::SaveToSettings(CFileMatchOptions& options) const {
  options.MatchFileNames = m_names->isChecked() ? 1 : 0;
  options.MatchFileSizes = m_sizes->isChecked() ? 1 : 0;
  options.MatchLastMod = m_lastMod->isChecked() ? 1 : 0;
  options.MatchContents = m_contents->isChecked() ? 1 : 0;
  // checkedId is -1 when no radio is checked, as before any load; the stored hash type is then
  // kept.
  if (m_hashes->checkedId() >= 0) options.MatchHashType = m_hashes->checkedId();
}

bool CSettingsFileMatchDlg::Validate() {
  if (m_names->isChecked() || m_contents->isChecked() || m_lastMod->isChecked() || m_sizes->isChecked()) return true;
  CUserPrompts::Show(this, QMessageBox::NoIcon, "最少启用一个文件压缩方法。");
  return false;
}

// Called at construction, after loading and on every click of sizes; unchecking sizes also clears
// a checked contents box, which the user cannot check again while it is disabled.
void CSettingsFileMatchDlg::UpdateContentsCheck() {
  const bool sizes = m_sizes->isChecked();
  m_contents->setEnabled(sizes);
  if (!sizes) m_contents->setChecked(false);
}
