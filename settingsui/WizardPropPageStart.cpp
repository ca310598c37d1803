// Step 4 of the new-project wizard: the advanced scan options, then Finish.
#include "settingsui/WizardPropPageStart.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

CWizardPropPageStart::CWizardPropPageStart(QWidget* parent)
    : QWizardPage(parent),
      m_system(new QCheckBox("搜索系统 文件/文件夹(&S)")),
      m_hidden(new QCheckBox("搜索隐藏 文件/文件夹(&H)")),
      m_subFolders(new QCheckBox("搜索子文件夹(&U)")),
      m_zeroLength(new QCheckBox("跳过零长度文件(&Z)")) {
  setTitle("开始就绪");
  setFinalPage(true);
  auto* header = new QLabel("Geminor 开始扫描选定文件夹和驱动器就绪。设置下面任何高级选项后按下面的完成按钮开始。");
  header->setWordWrap(true);
  auto* group = new QGroupBox("高级选项(&A)");
  auto* box = new QVBoxLayout(group);
  for (QCheckBox* check : {m_system, m_hidden, m_subFolders, m_zeroLength}) box->addWidget(check);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(header);
  layout->addWidget(group);
  layout->addStretch();

  // The boxes start from the members' initial values: subfolders and skipping zero-length files
  // checked, system and hidden items unchecked.
  m_system->setChecked(m_searchSystem != 0);
  m_hidden->setChecked(m_searchHidden != 0);
  m_subFolders->setChecked(m_searchSubFolders != 0);
  m_zeroLength->setChecked(m_skipZeroLength != 0);
}

// This only copies the four states and always answers true, so Finish is never refused. The wizard
// reads these values in ApplyToProject.
bool CWizardPropPageStart::validatePage() {
  m_searchSystem = m_system->isChecked() ? 1 : 0;
  m_searchHidden = m_hidden->isChecked() ? 1 : 0;
  m_searchSubFolders = m_subFolders->isChecked() ? 1 : 0;
  m_skipZeroLength = m_zeroLength->isChecked() ? 1 : 0;
  return true;
}
