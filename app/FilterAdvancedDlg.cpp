// Filter page of the scan options: five check boxes tied to the filter's switches.
#include "app/FilterAdvancedDlg.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "engine/ProjectSettings.h"

namespace {

// Maps an option index to the filter field it edits. The array order must match the check box
// texts and the ids from IDC_SEARCH_SYSTEM, so index 2 is both "搜索子文件夹" and SearchSubFolders. The
// index must be 0 to 4, which the loops over kOptionCount keep.
int32_t& Switch(CFilterCriteria& filter, int index) {
  int32_t* switches[] = {&filter.SearchSystemFolders, &filter.SearchHiddenFilesFolders, &filter.SearchSubFolders,
                         &filter.MasksCaseSensitive, &filter.SkipZeroLengthFiles};
  return *switches[index];
}

}  // namespace

CFilterAdvancedDlg::CFilterAdvancedDlg(QWidget* parent) : CColorResizeDialog(parent) {
  const char* texts[kOptionCount] = {"搜索系统 文件/文件夹(&S)", "搜索隐藏 文件/文件夹(&H)", "搜索子文件夹(&U)",
                                     "掩码匹配大小写(&S)", "跳过零长度文件(&Z)"};
  auto* layout = new QVBoxLayout(this);
  for (int i = 0; i < kOptionCount; ++i) {
    m_options[i] = new QCheckBox(texts[i], this);
    layout->addWidget(m_options[i]);
    // Only user clicks mark the project modified. The setChecked calls in LoadFromSettings emit no
    // clicked signal, so loading marks nothing.
    connect(m_options[i], &QCheckBox::clicked, this,
            [] { CProjectSettings::GetInstance().MarkDocumentModified(true); });
  }
}

void CFilterAdvancedDlg::LoadFromSettings() {
  CFilterCriteria& filter = CProjectSettings::GetInstance().Filter;
  // Any non-zero stored value shows as checked. Saving writes 1, so a stored 2 becomes 1 after a
  // load and a save.
  for (int i = 0; i < kOptionCount; ++i) m_options[i]->setChecked(Switch(filter, i) != 0);
}

void CFilterAdvancedDlg::SaveToSettings() {
  CFilterCriteria& filter = CProjectSettings::GetInstance().Filter;
  for (int i = 0; i < kOptionCount; ++i) Switch(filter, i) = m_options[i]->isChecked() ? 1 : 0;
}

QCheckBox* CFilterAdvancedDlg::Option(int id) const {
  // For example, id 1018 gives index 2, the subfolder box, while 1015 or 1021 fall outside 0 to 4
  // and give null.
  const int index = id - IDC_SEARCH_SYSTEM;
  return index >= 0 && index < kOptionCount ? m_options[index] : nullptr;
}
