// The feedback dialog: invites the user to write and offers two mail links.
#include "app/FeedbackDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/UserPrompts.h"

CFeedbackDlg::CFeedbackDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("我们需要你的反馈！");

  auto* icon = new QLabel(this);
  // A standard information icon at 32 by 32 pixels sits at the top left, beside the texts.
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  auto* intro = new QLabel("你对 Geminor 有意见？你认为发现了一处错误？需要一个现有没有的功能？我们，希望你能告诉我们。", this);
  intro->setWordWrap(true);
  auto* invite = new QLabel("你的反馈可以帮助我们改进程序，希望你能抽取部分时间发送邮件给我们，告诉我们你的问题。", this);
  invite->setWordWrap(true);

  // MakeLink builds both address labels and connects their activation.
  m_feedback = MakeLink(kFeedbackAddress);
  m_errorReport = MakeLink(kErrorReportAddress);
  auto* links = new QGridLayout;
  links->addWidget(new QLabel("反馈：", this), 0, 0);
  links->addWidget(m_feedback, 0, 1);
  links->addWidget(new QLabel("错误报告：", this), 1, 0);
  links->addWidget(m_errorReport, 1, 1);

  // The button is kept as m_done so that GetDlgItem can return it; accept closes with Accepted.
  auto* done = new QPushButton("完成(&D)", this);
  done->setDefault(true);
  m_done = done;
  connect(done, &QPushButton::clicked, this, &QDialog::accept);

  auto* texts = new QVBoxLayout;
  texts->addWidget(intro);
  texts->addWidget(invite);
  texts->addLayout(links);
  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addLayout(texts, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(done);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
}

QLabel* CFeedbackDlg::MakeLink(const char* address) {
  const QString text = QString::fromUtf8(address);
  // The address is HTML-escaped in both the href and the visible text, so a character special to
  // HTML cannot break the anchor.
  auto* link = new QLabel(QString("<a href=\"mailto:%1\">%1</a>").arg(text.toHtmlEscaped()), this);
  link->setTextFormat(Qt::RichText);
  link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // The activated target is the whole href, mailto scheme included. It is handed to
  // CUserPrompts::OpenUrl together with the text to show if no mail program starts.
  connect(link, &QLabel::linkActivated, this, [this](const QString& target) {
    CUserPrompts::OpenUrl(this, QUrl(target), QStringLiteral("运行缺省邮件程序失败"));
  });
  return link;
}

QWidget* CFeedbackDlg::GetDlgItem(int id) const {
  // A fixed switch over the three ids; any other id gives null.
  switch (id) {
    case IDC_LINK_FEEDBACK: return m_feedback;
    case IDC_LINK_ERROR_REPORT: return m_errorReport;
    case IDC_BUTTON_DONE: return m_done;
    default: return nullptr;
  }
}
