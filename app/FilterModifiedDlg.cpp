// Filter page of the date class: radios, kind of date and a range of dates that keep their time of day.
#include "app/FilterModifiedDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>

#include "app/FilterPageUtil.h"
#include "engine/DateClass.h"
#include "engine/ProjectNormaliser.h"
#include "engine/ProjectSettings.h"

namespace {

QDateEdit* MakePicker(QWidget* parent) {
  // Each picker starts at today. Its range is limited to the normaliser's earliest and latest day,
  // and it uses the locale's short date format.
  auto* picker = new QDateEdit(QDate::currentDate(), parent);
  picker->setDateRange(CProjectNormaliser::EarliestDay(), CProjectNormaliser::LatestDay());
  picker->setCalendarPopup(true);
  picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
  return picker;
}

// Shows the date of `time`; a time without a date leaves the picker and its time as they were.
void ShowTime(QDateEdit* picker, int64_t time, int64_t& held) {
  const QDate date = QDateTime::fromSecsSinceEpoch(time).date();
  if (!date.isValid()) return;
  // held is updated before setDate. The dateChanged handler then finds the same date as the held
  // time and keeps it whole. When called from LoadFromSettings, m_loading also stops it from
  // marking.
  held = time;
  picker->setDate(date);
}

}  // namespace

// Both held times start at now, matching the pickers' first date, so the first day the user picks
// keeps the current time of day.
CFilterModifiedDlg::CFilterModifiedDlg(QWidget* parent)
    : CColorResizeDialog(parent), m_types(new QButtonGroup(this)), m_kind(new QComboBox(this)),
      m_from(MakePicker(this)), m_to(MakePicker(this)), m_fromTime(QDateTime::currentSecsSinceEpoch()),
      m_toTime(m_fromTime) {
  const char* texts[] = {"包含所有日期(&A)", "在最近一周内修改(&W)", "在最近一个月内修改(&M)", "在最近一年内修改(&Y)",
                         "指定日期 范围/类型(&S)"};
  auto* layout = new QGridLayout(this);
  for (int i = 0; i < 5; ++i) {
    auto* radio = new QRadioButton(texts[i], this);
    // The radios get ids 1010 to 1014 in text order, so each enum value names the radio with the
    // matching text.
    m_types->addButton(radio, IDC_DATE_ALL + i);
    layout->addWidget(radio, i, 0, 1, 2);
  }
  m_kind->addItems({"修改日期", "创建日期", "访问日期"});
  m_kind->setCurrentIndex(0);
  auto* fromLabel = new QLabel("从(&F)：", this);
  auto* toLabel = new QLabel("到(&T)：", this);
  fromLabel->setBuddy(m_from);
  toLabel->setBuddy(m_to);
  layout->addWidget(m_kind, 5, 0, 1, 2);
  layout->addWidget(fromLabel, 6, 0);
  layout->addWidget(m_from, 6, 1);
  layout->addWidget(toLabel, 7, 0);
  layout->addWidget(m_to, 7, 1);
  layout->setColumnStretch(1, 1);

  connect(m_types, &QButtonGroup::buttonClicked, this, &CFilterModifiedDlg::OnDateTypeClicked);
  connect(m_kind, &QComboBox::currentIndexChanged, this, &CFilterModifiedDlg::OnDateChanged);
  // Each picker passes its own held time by reference, so the handler updates only the time behind
  // the picker that changed.
  connect(m_from, &QDateEdit::dateChanged, this, [this] { OnPickerDateChanged(m_from, m_fromTime); });
  connect(m_to, &QDateEdit::dateChanged, this, [this] { OnPickerDateChanged(m_to, m_toTime); });
  // No radio is checked yet, so the kind combo and both pickers start disabled.
  EnableControls();
}

QAbstractButton* CFilterModifiedDlg::Radio(int id) const { return m_types->button(id); }

int CFilterModifiedDlg::CheckedRadio() const { return m_types->checkedId(); }

void CFilterModifiedDlg::LoadFromSettings() {
  const CFilterCriteria& filter = CProjectSettings::GetInstance().Filter;
  m_loading = true;
  // An unknown DateMatchType leaves radio at -1, and CheckOnly then unchecks every radio.
  int radio = -1;
  switch (filter.DateMatchType) {
    case DATE_CLASS_ANY: radio = IDC_DATE_ALL; break;
    case DATE_CLASS_LAST_WEEK: radio = IDC_DATE_WEEK; break;
    case DATE_CLASS_LAST_MONTH: radio = IDC_DATE_MONTH; break;
    case DATE_CLASS_LAST_YEAR: radio = IDC_DATE_YEAR; break;
    case DATE_CLASS_WRITTEN:
    case DATE_CLASS_CREATED:
    case DATE_CLASS_ACCESSED:
      radio = IDC_DATE_CUSTOM;
      // The combo index is the class minus DATE_CLASS_WRITTEN: written 0, created 1, accessed 2.
      // Only custom classes load the range; otherwise the pickers keep what they showed.
      m_kind->setCurrentIndex(filter.DateMatchType - DATE_CLASS_WRITTEN);
      SetDateRange(filter.FromTime, filter.ToTime);
      break;
    default: break;
  }
  // The setCurrentIndex, picker and radio changes above happen while m_loading is set, so none of
  // them mark the project.
  CheckOnly(m_types, radio);
  m_loading = false;
  EnableControls();
}

void CFilterModifiedDlg::SaveToSettings() {
  CFilterCriteria& filter = CProjectSettings::GetInstance().Filter;
  uint16_t dateClass = DATE_CLASS_ANY;
  // No checked radio (-1) and the "all dates" radio both fall through to DATE_CLASS_ANY.
  switch (m_types->checkedId()) {
    case IDC_DATE_WEEK: dateClass = DATE_CLASS_LAST_WEEK; break;
    case IDC_DATE_MONTH: dateClass = DATE_CLASS_LAST_MONTH; break;
    case IDC_DATE_YEAR: dateClass = DATE_CLASS_LAST_YEAR; break;
    case IDC_DATE_CUSTOM: {
      // The kinds are listed as the classes of a stored range: written, created, accessed.
      const int kind = m_kind->currentIndex();
      // A kind index outside 0 to 2, such as -1 for no selection, keeps DATE_CLASS_ANY, but the
      // range is still written.
      const bool listed = kind >= 0 && kind <= DATE_CLASS_ACCESSED - DATE_CLASS_WRITTEN;
      if (listed) dateClass = static_cast<uint16_t>(DATE_CLASS_WRITTEN + kind);
      // The held seconds are written, not the picker's date at midnight, so a range the user never
      // touched is stored back unchanged. Non-custom classes leave FromTime and ToTime as they
      // were.
      filter.FromTime = m_from->date().isValid() ? m_fromTime : 0;
      filter.ToTime = m_to->date().isValid() ? m_toTime : 0;
      break;
    }
    default: break;
  }
  filter.DateMatchType = dateClass;
}

void CFilterModifiedDlg::SetDateRange(int64_t fromTime, int64_t toTime) {
  ShowTime(m_from, fromTime, m_fromTime);
  ShowTime(m_to, toTime, m_toTime);
}

void CFilterModifiedDlg::EnableControls() {
  // Called after loading and after each radio click, so the kind combo and pickers follow the
  // checked radio.
  const bool custom = m_types->checkedId() == IDC_DATE_CUSTOM;
  m_kind->setEnabled(custom);
  m_from->setEnabled(custom);
  m_to->setEnabled(custom);
}

void CFilterModifiedDlg::OnDateTypeClicked() {
  EnableControls();
  CProjectSettings::GetInstance().MarkDocumentModified(true);
}

void CFilterModifiedDlg::OnPickerDateChanged(QDateEdit* picker, int64_t& time) {
  // The calendar changes the date only: the time of day stays the one the picker held.
  const QDateTime held = QDateTime::fromSecsSinceEpoch(time);
  // For example, if the held time is 14:30 on some day and the user picks the next day, the new
  // time is that next day at 14:30. An equal date, as after ShowTime, changes nothing.
  if (picker->date() != held.date()) {
    const QDateTime chosen(picker->date(), held.time());
    // If the picked date and held time of day do not form a valid moment, the held time stays as
    // it was.
    if (chosen.isValid()) time = chosen.toSecsSinceEpoch();
  }
  // This still marks the project even when the date matched, unless loading is under way.
  OnDateChanged();
}

void CFilterModifiedDlg::OnDateChanged() {
  if (!m_loading) CProjectSettings::GetInstance().MarkDocumentModified(true);
}
