// The "Attrib Colors" page of the global preferences: the text colours of result rows by file attribute.
#include "settingsui/FileAttribColorsDlg.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/FileAttribColors.h"
#include "settingsui/ColorPickerButton.h"
#include "ui/UserPrompts.h"

// The five pickers are created without a parent; the form layout below reparents them to the page,
// which then owns them.
CFileAttribColorsDlg::CFileAttribColorsDlg(QWidget* parent)
    : QWidget(parent),
      m_normal(new CColorPickerButton),
      m_compressed(new CColorPickerButton),
      m_hidden(new CColorPickerButton),
      m_readOnly(new CColorPickerButton),
      m_system(new CColorPickerButton) {
  // The object names give each picker a stable name to find it by; they are not shown on screen.
  m_normal->setObjectName("FileColorNormal");
  m_compressed->setObjectName("FileColorCompressed");
  m_hidden->setObjectName("FileColorHidden");
  m_readOnly->setObjectName("FileColorReadOnly");
  m_system->setObjectName("FileColorSystem");

  auto* group = new QGroupBox("文件属性颜色");
  auto* form = new QFormLayout(group);
  form->addRow("标准(&N)", m_normal);
  form->addRow("压缩(&C)", m_compressed);
  form->addRow("隐藏(&H)", m_hidden);
  form->addRow("只读(&R)", m_readOnly);
  form->addRow("系统(&S)", m_system);
  auto* restore = new QPushButton("恢复默认(&D)");
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  buttonRow->addWidget(restore);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addStretch();
  layout->addLayout(buttonRow);

  connect(restore, &QPushButton::clicked, this, &CFileAttribColorsDlg::OnRestoreDefaults);
  // Fills the pickers from the settings as the page is made, so a page left untouched saves the
  // stored colours back unchanged.
  LoadColors();
}

// Reads each colour from the CFileAttribColors singleton and overwrites whatever the picker showed
// before.
void CFileAttribColorsDlg::LoadColors() {
  const CFileAttribColors& colors = CFileAttribColors::GetInstance();
  m_normal->SetColor(colors.NormalColor());
  m_compressed->SetColor(colors.CompressedColor());
  m_hidden->SetColor(colors.HiddenColor());
  m_readOnly->SetColor(colors.ReadOnlyColor());
  m_system->SetColor(colors.SystemColor());
}

// Writes all five pickers every time, including those the user never touched.
void CFileAttribColorsDlg::SaveColors() {
  CFileAttribColors& colors = CFileAttribColors::GetInstance();
  colors.SetNormalColor(m_normal->GetColor());
  colors.SetCompressedColor(m_compressed->GetColor());
  colors.SetHiddenColor(m_hidden->GetColor());
  colors.SetReadOnlyColor(m_readOnly->GetColor());
  colors.SetSystemColor(m_system->GetColor());
}

void CFileAttribColorsDlg::OnRestoreDefaults() {
  // Any answer other than Yes, including closing the box, leaves both the settings and the pickers
  // as they are.
  if (CUserPrompts::Show(this, QMessageBox::Warning, "你真的希望恢复默认文件属性颜色吗？",
                         QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  // Writes the defaults into the settings at once, before the surrounding dialog's OK or Cancel;
  // reloading the pickers then drops any picks not yet saved.
  CFileAttribColors::GetInstance().RestoreDefaults();
  LoadColors();
}
