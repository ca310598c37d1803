// The About box: the program's name and version and links to its help and release notes.
#include "app/AboutDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "app/PathText.h"
#include "app/ProductVersion.h"
#include "platform/FileUtil.h"
#include "ui/UserPrompts.h"

namespace {

constexpr const char* kProductTitle = "Geminor";

// A link opens its page in the desktop's browser; a browser that cannot be started is reported, as for the
// release notes.
QLabel* MakeLink(const QString& text, const std::string& file, QWidget* parent) {
  const QString path = PathToText(CFileUtil::GetAppFilePath(file));
  const QString url = QUrl::fromLocalFile(path).toString();
  auto* label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped()), parent);
  label->setObjectName(QString::fromStdString(file));
  QObject::connect(label, &QLabel::linkActivated, parent, [parent, path] {
    CUserPrompts::OpenUrl(parent, QUrl::fromLocalFile(path), QStringLiteral("运行缺省浏览器失败"));
  });
  return label;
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

  auto* links = new QGroupBox(QStringLiteral("版本 && 链接"), this);
  auto* linkLayout = new QVBoxLayout(links);
  linkLayout->addWidget(MakeLink(QStringLiteral("帮助内容"), "help/index.html", links));
  linkLayout->addWidget(MakeLink(QStringLiteral("版本发布注释"), "ReleaseNotes.htm", links));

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
