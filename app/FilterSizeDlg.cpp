// Filter page of the size class: radios, comparison, size in kilobytes.
#include "app/FilterSizeDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QRadioButton>
#include <QSpinBox>

#include "app/FilterPageUtil.h"
#include "engine/ProjectSettings.h"
#include "engine/SizeClass.h"

CFilterSizeDlg::CFilterSizeDlg(QWidget* parent)
    : CColorResizeDialog(parent), m_types(new QButtonGroup(this)), m_compare(new QComboBox(this)),
      m_size(new QSpinBox(this)) {
  // The order of the texts fixes the radio ids: 1001 is "all sizes" and 1005 is the custom size.
  const char* texts[] = {"包含所有大小(&A)", "小 (少于 100KB)(&S)", "中等(小于 1&MB)", "大 (大于 1MB)(&A)",
                         "指定大小 (KB)(&S)"};
  auto* layout = new QGridLayout(this);
  for (int i = 0; i < 5; ++i) {
    auto* radio = new QRadioButton(texts[i], this);
    m_types->addButton(radio, IDC_SIZE_ALL + i);
    layout->addWidget(radio, i, 0, 1, 2);
  }
  m_compare->addItems({"在最小", "在最大"});
  m_compare->setCurrentIndex(0);
  // The spin box accepts 0 up to the largest int, in kilobytes. Acceleration speeds up stepping
  // when the arrows are held.
  m_size->setRange(0, kMaxSizeKb);
  m_size->setAccelerated(true);
  layout->addWidget(m_compare, 5, 0);
  layout->addWidget(m_size, 5, 1);
  layout->setColumnStretch(1, 1);

  connect(m_types, &QButtonGroup::buttonClicked, this, &CFilterSizeDlg::OnSizeTypeClicked);
  connect(m_compare, &QComboBox::currentIndexChanged, this, &CFilterSizeDlg::OnSizeChanged);
  // The comparison and the size share one handler, which marks the project only outside loading.
  connect(m_size, &QSpinBox::valueChanged, this, &CFilterSizeDlg::OnSizeChanged);
  // No radio is checked yet, so the comparison and size start disabled.
  EnableControls();
}

QAbstractButton* CFilterSizeDlg::Radio(int id) const { return m_types->button(id); }

int CFilterSizeDlg::CheckedRadio() const { return m_types->checkedId(); }

void CFilterSizeDlg::LoadFromSettings() {
  const CFilterCriteria& filter = CProjectSettings::GetInstance().Filter;
  m_loading = true;
  // An unknown SizeMatchType leaves radio at -1, and CheckOnly unchecks every radio.
  int radio = -1;
  switch (filter.SizeMatchType) {
    case SIZE_CLASS_ANY: radio = IDC_SIZE_ALL; break;
    case SIZE_CLASS_SMALL: radio = IDC_SIZE_SMALL; break;
    case SIZE_CLASS_MEDIUM: radio = IDC_SIZE_MEDIUM; break;
    case SIZE_CLASS_LARGE: radio = IDC_SIZE_LARGE; break;
    case SIZE_CLASS_AT_LEAST:
    case SIZE_CLASS_AT_MOST:
      radio = IDC_SIZE_CUSTOM;
      // The combo index is 0 for at least and 1 for at most, matching the order of its items.
      m_compare->setCurrentIndex(filter.SizeMatchType == SIZE_CLASS_AT_LEAST ? 0 : 1);
      break;
    default: break;
  }
  CheckOnly(m_types, radio);
  // The stored size is shown for every class, not only custom. setValue clamps it to 0 to
  // kMaxSizeKb, and m_loading keeps the change from marking.
  m_size->setValue(filter.FileSizeKb);
  m_loading = false;
  EnableControls();
}

void CFilterSizeDlg::SaveToSettings() {
  CFilterCriteria& filter = CProjectSettings::GetInstance().Filter;
  ESizeClass sizeClass = SIZE_CLASS_ANY;
  switch (m_types->checkedId()) {
    case IDC_SIZE_SMALL: sizeClass = SIZE_CLASS_SMALL; break;
    case IDC_SIZE_MEDIUM: sizeClass = SIZE_CLASS_MEDIUM; break;
    case IDC_SIZE_LARGE: sizeClass = SIZE_CLASS_LARGE; break;
    case IDC_SIZE_CUSTOM:
      // A combo index other than 0 or 1, such as -1 for no selection, stores SIZE_CLASS_ANY.
      sizeClass = m_compare->currentIndex() == 0   ? SIZE_CLASS_AT_LEAST
                  : m_compare->currentIndex() == 1 ? SIZE_CLASS_AT_MOST
                                                   : SIZE_CLASS_ANY;
      // interpretText commits text still being typed. If the user has typed 512 but not yet left
      // the field, 512 is stored rather than the previous value.
      m_size->interpretText();
      // Only the custom class writes FileSizeKb; the other classes keep the stored size.
      filter.FileSizeKb = m_size->value();
      break;
    default: break;
  }
  filter.SizeMatchType = sizeClass;
}

void CFilterSizeDlg::EnableControls() {
  const bool custom = m_types->checkedId() == IDC_SIZE_CUSTOM;
  m_compare->setEnabled(custom);
  m_size->setEnabled(custom);
}

void CFilterSizeDlg::OnSizeTypeClicked() {
  EnableControls();
  // A radio click re-enables the controls and always marks the project, since only the user clicks
  // radios.
  CProjectSettings::GetInstance().MarkDocumentModified(true);
}

void CFilterSizeDlg::OnSizeChanged() {
  if (!m_loading) CProjectSettings::GetInstance().MarkDocumentModified(true);
}
