// Step 1 of the new-project wizard: the scan template that decides what makes files duplicates.
#include "settingsui/WizardPropPageTemplates.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Gives secondary notes the palette's dark text color.
QLabel* MakeNote(const QString& text) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  label->setForegroundRole(QPalette::Dark);
  return label;
}

QLabel* MakeLinkTitle(const QString& text) {
  // The title is drawn as a link so that a click emits linkActivated. The text is HTML-escaped so
  // that it cannot break the markup.
  auto* label = new QLabel(QString("<a href=\"#\" style=\"color:#0000ff\">%1</a>").arg(text.toHtmlEscaped()));
  label->setTextFormat(Qt::RichText);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // Without opening external links, Qt does not try to follow "#" and only emits the signal.
  label->setOpenExternalLinks(false);
  return label;
}

}  // namespace

CWizardPropPageTemplates::CWizardPropPageTemplates(QWidget* parent) : QWizardPage(parent) {
  setTitle("文件比较");
  auto* layout = new QVBoxLayout(this);
  auto* header = new QLabel("Geminor 可以使用文件属性的多样性 (例如：名称、大小、最后修改日期或内容) 进行文件比较处理。");
  header->setWordWrap(true);
  layout->addWidget(header);

  // The row order must match kQuickScan, kChecksumScan and kStrongScan (0, 1, 2), because frame i
  // is later compared with m_chosen.
  const struct {
    const char* title;
    const char* description;
    void (CWizardPropPageTemplates::*onClick)();
  } templates[] = {
      {"快速重复扫描", "通过比较文件名和大小扫描选定驱动器或文件夹。这个可以快速提供合理的精确度结果。",
       &CWizardPropPageTemplates::OnQuickScanClicked},
      {"校验和重复扫描",
       "通过比较文件名、大小和 32 位 CRC 内容校验和扫描选定驱动器或文件夹。快速，有非常好的精确度。",
       &CWizardPropPageTemplates::OnChecksumScanClicked},
      {"强大的校验和重复扫描", "通过比较文件大小和 128 位 MD5 内容校验和扫描选定驱动器或文件夹。有非常高的精确度。",
       &CWizardPropPageTemplates::OnStrongScanClicked},
  };
  const QIcon icon = style()->standardIcon(QStyle::SP_FileDialogContentsView);
  // The count of 3 matches both the table and the size of m_frames.
  for (int i = 0; i < 3; ++i) {
    auto* frame = new QFrame;
    auto* grid = new QGridLayout(frame);
    auto* iconLabel = new QLabel;
    iconLabel->setPixmap(icon.pixmap(32, 32));
    auto* title = MakeLinkTitle(templates[i].title);
    auto* description = new QLabel(templates[i].description);
    description->setWordWrap(true);
    grid->addWidget(iconLabel, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(title, 0, 1);
    grid->addWidget(description, 1, 1);
    grid->setColumnStretch(1, 1);
    // The link text passed by the signal is dropped; each title calls the handler stored in its
    // row.
    connect(title, &QLabel::linkActivated, this, templates[i].onClick);
    m_frames[i] = frame;
    layout->addWidget(frame);
  }
  auto* separator = new QFrame;
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  layout->addWidget(separator);
  layout->addWidget(MakeNote("注意：你可以在工程创建以后通过工程选项窗口，调整文件比较选项。"));
  layout->addStretch();
  // This draws the box around the template chosen at construction, the checksum scan at index 1.
  UpdateTemplateFrames();
}

void CWizardPropPageTemplates::OnQuickScanClicked() { Choose(kQuickScan); }

void CWizardPropPageTemplates::OnChecksumScanClicked() { Choose(kChecksumScan); }

void CWizardPropPageTemplates::OnStrongScanClicked() { Choose(kStrongScan); }

void CWizardPropPageTemplates::Choose(int chosen) {
  m_chosen = chosen;
  UpdateTemplateFrames();
}

void CWizardPropPageTemplates::UpdateTemplateFrames() {
  // Exactly one frame gets a box while m_chosen is between 0 and 2.
  for (int i = 0; i < 3; ++i) m_frames[i]->setFrameShape(i == m_chosen ? QFrame::Box : QFrame::NoFrame);
}
