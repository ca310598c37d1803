// Filter page of the file-name masks: combo with history, hint and presets.
#include "app/FilterMasksDlg.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "app/HelpManager.h"
#include "app/HistoryComboBox.h"
#include "engine/ProjectNormaliser.h"
#include "engine/ProjectSettings.h"
#include "filetypes/FileTypeGroupDlg.h"
#include "filetypes/FileTypeGroupEditorDlg.h"

CFilterMasksDlg::CFilterMasksDlg(QWidget* parent)
    : CColorResizeDialog(parent), m_masks(new CHistoryComboBox(this)),
      m_hint(new QLabel("提示：安全支持通配符 (例如：*.txt)。用分号分隔多种掩码。", this)),
      m_presets(new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), "预置(&P)...", this)) {
  m_hint->setWordWrap(true);
  QPalette hintPalette = m_hint->palette();
  hintPalette.setColor(QPalette::WindowText, QColor(96, 96, 96));
  m_hint->setPalette(hintPalette);
  m_presets->setIconSize(QSize(16, 16));
  // Typed text is capped at the normaliser's longest mask list, so the combo never holds a list
  // longer than the project accepts.
  m_masks->lineEdit()->setMaxLength(static_cast<int>(CProjectNormaliser::kLongestMaskList));

  auto* layout = new QGridLayout(this);
  layout->addWidget(m_masks, 0, 0, 1, 2);
  layout->addWidget(m_hint, 1, 0, 1, 2);
  layout->addWidget(m_presets, 2, 0);
  layout->setColumnStretch(1, 1);

  // Gives the file-type group editor a help handler that shows the requested help context through
  // the help manager.
  CFileTypeGroupEditorDlg::SetHelpHandler([](int context) { CHelpManager::GetInstance().ShowContext(context); });
  // The history is loaded before the signals are connected, so filling the combo marks nothing.
  m_masks->LoadHistory(kHistoryName);
  // The filter watches the combo itself for focus leaving, as the comment above eventFilter
  // explains.
  m_masks->installEventFilter(this);
  connect(m_masks, &QComboBox::editTextChanged, this, &CFilterMasksDlg::OnMasksChanged);
  // Typing changes the edit text, and choosing a history entry changes the index. Both paths mark
  // the project unless m_quiet is set.
  connect(m_masks, &QComboBox::currentIndexChanged, this, &CFilterMasksDlg::OnMasksChanged);
  connect(m_presets, &QPushButton::clicked, this, &CFilterMasksDlg::OnPresets);
}

// The history is saved when the page goes, so masks added during its life are kept under
// kHistoryName.
CFilterMasksDlg::~CFilterMasksDlg() { m_masks->SaveHistory(kHistoryName); }

void CFilterMasksDlg::LoadFromSettings() {
  // m_quiet wraps setEditText so that showing the stored mask list does not mark the project
  // modified.
  m_quiet = true;
  m_masks->setEditText(QString::fromStdString(CProjectSettings::GetInstance().Filter.SearchMask));
  m_quiet = false;
}

void CFilterMasksDlg::SaveToSettings() {
  CProjectSettings::GetInstance().Filter.SearchMask = m_masks->currentText().toStdString();
}

void CFilterMasksDlg::OnPresets() {
  QString masks;
  // A cancelled picker, or a group whose masks are empty, leaves both the combo and the modified
  // flag untouched.
  if (!PickFileTypeGroup(masks) || masks.isEmpty()) return;
  // m_quiet stops the history update and the new text from marking the project through the change
  // signals. The project is marked once, after both steps.
  AddQuietly(masks);
  m_quiet = true;
  m_masks->setEditText(masks);
  m_quiet = false;
  CProjectSettings::GetInstance().MarkDocumentModified(true);
}

bool CFilterMasksDlg::PickFileTypeGroup(QString& masks) {
  CFileTypeGroupDlg picker(this);
  if (picker.exec() != QDialog::Accepted) return false;
  masks = picker.GetMasks();
  return true;
}

// The combo holds the keyboard focus for its edit field, so the focus leaves the combo, not the field.
// Opening the combo's own list is no leaving.
bool CFilterMasksDlg::eventFilter(QObject* watched, QEvent* event) {
  // A focus change caused by the combo's own popup is skipped. Any other loss of focus adds the
  // current text to the history, quietly.
  if (watched == m_masks && event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
    AddQuietly(m_masks->currentText());
  return CColorResizeDialog::eventFilter(watched, event);
}

void CFilterMasksDlg::OnMasksChanged() {
  // Shared by both combo signals. While m_quiet is set, the change is one the page made itself.
  if (!m_quiet) CProjectSettings::GetInstance().MarkDocumentModified(true);
}

void CFilterMasksDlg::AddQuietly(const QString& text) {
  // Setting and clearing the flag around AddToHistory keeps any change signals it emits from
  // marking the project.
  m_quiet = true;
  m_masks->AddToHistory(text);
  m_quiet = false;
}
