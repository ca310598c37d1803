// The About box: the program's name and version, its mail and web addresses, and links to its help and release notes.
#include "app/AboutDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>

#include "app/FeedbackDlg.h"
#include "app/HelpManager.h"
#include "app/ProductVersion.h"
#include "platform/FileUtil.h"
#include "platform/PathText.h"
#include "reports/HtmlReportExporter.h"
#include "ui/UserPrompts.h"

namespace {

constexpr const char* kProductTitle = "Geminor";

// A link named `name` showing `text`, which runs `open` when the user follows it.
QLabel* MakeLink(const QString& name, const QString& text, const QString& target, QWidget* parent,
                 const std::function<void()>& open) {
  auto* label =
      new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), text.toHtmlEscaped()), parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::RichText);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  QObject::connect(label, &QLabel::linkActivated, parent, open);
  return label;
}

// A link that the desktop opens: a program that cannot be started for it is reported with `failureText`.
QLabel* MakeDesktopLink(const QString& name, const QString& text, const QUrl& url, const QString& failureText,
                        QWidget* parent) {
  return MakeLink(name, text, url.toString(), parent,
                  [parent, url, failureText] { CUserPrompts::OpenUrl(parent, url, failureText); });
}

}  // namespace

QString CAboutDlg::FormatVersionLine(const QString& title, const QString& version) {
  return QStringLiteral("%1 - version %2").arg(title, version);
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  const QString title = QString::fromLatin1(kProductTitle);
  setWindowTitle(QStringLiteral("关于 ") + title);

  auto* picture = new QLabel(this);
  const QIcon icon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                         : QApplication::windowIcon();
  picture->setPixmap(icon.pixmap(48, 48));
  m_version = new QLabel(FormatVersionLine(title, QString::fromStdString(GetProductVersion())), this);
  auto* about = new QLabel(QStringLiteral("查找重复文件：按文件名、大小、修改时间和内容比较，标记并处理多余的副本。"), this);
  about->setWordWrap(true);

  // The mail and web links go to the addresses the feedback dialog and the reports give; the help opens in the
  // program's own help window, as F1 does; the release notes in the desktop's browser, as their command does.
  auto* links = new QGroupBox(QStringLiteral("版本 && 链接"), this);
  auto* linkLayout = new QVBoxLayout(links);
  const QString mail = QString::fromLatin1(CFeedbackDlg::kFeedbackAddress);
  const QString web = QString::fromLatin1(CHtmlReportExporter::kProductWebPage);
  const QString releaseNotes = PathToText(CFileUtil::GetAppFilePath("ReleaseNotes.htm"));
  linkLayout->addWidget(MakeDesktopLink(QString::fromLatin1(kMailLinkName), mail,
                                        QUrl(QStringLiteral("mailto:") + mail), QStringLiteral("运行缺省邮件程序失败"),
                                        links));
  linkLayout->addWidget(
      MakeDesktopLink(QString::fromLatin1(kWebLinkName), web, QUrl(web), QStringLiteral("运行缺省浏览器失败"), links));
  linkLayout->addWidget(MakeLink(QString::fromLatin1(kHelpLinkName), QStringLiteral("帮助内容"),
                                 QUrl::fromLocalFile(PathToText(CHelpManager::GetHelpFilePath())).toString(), links,
                                 [] { CHelpManager::GetInstance().ShowContents(); }));
  linkLayout->addWidget(MakeDesktopLink(QString::fromLatin1(kReleaseNotesLinkName), QStringLiteral("版本发布注释"),
                                        QUrl::fromLocalFile(releaseNotes), QStringLiteral("运行缺省浏览器失败"),
                                        links));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* top = new QHBoxLayout;
  top->addWidget(picture, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->addWidget(m_version);
  texts->addWidget(about);
  top->addLayout(texts, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(links);
  layout->addWidget(buttons);
}
