// Help window: a text browser with back, forward and contents buttons.
#include "app/HelpWindow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// Qt::Window makes this a top-level window even when it has a parent. Back and Forward start
// disabled and then follow the browser's backwardAvailable and forwardAvailable signals. Contents
// only emits contentsRequested, so whoever connects that signal decides which page it means.
CHelpWindow::CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), m_browser(new QTextBrowser(this)) {
  setWindowTitle(QStringLiteral("Geminor 帮助"));
  resize(720, 560);
  // Links between help pages load in this browser and enter its history. Links with external
  // schemes go to the desktop's own handler.
  m_browser->setOpenLinks(true);
  m_browser->setOpenExternalLinks(true);

  auto* back = new QPushButton(QStringLiteral("后退(&B)"), this);
  auto* forward = new QPushButton(QStringLiteral("前进(&F)"), this);
  auto* contents = new QPushButton(QStringLiteral("目录(&C)"), this);
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
  connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
  connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
  connect(contents, &QPushButton::clicked, this, &CHelpWindow::contentsRequested);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(back);
  buttons->addWidget(forward);
  buttons->addWidget(contents);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(m_browser);
}

bool CHelpWindow::ShowPage(const std::string& path) {
  const QString text = QString::fromStdString(path);
  // The anchor is split off because the file check needs a bare path. For "export.html#columns"
  // the file tested is "export.html", and "columns" becomes the URL's fragment.
  const qsizetype hash = text.indexOf('#');
  const QString file = hash < 0 ? text : text.left(hash);
  if (!QFileInfo(file).isFile()) {
    ShowNotice(QStringLiteral("找不到帮助页：%1").arg(file));
    return false;
  }
  QUrl url = QUrl::fromLocalFile(file);
  if (hash >= 0) url.setFragment(text.mid(hash + 1));
  m_browser->setSource(url);
  return true;
}

void CHelpWindow::ShowNotice(const QString& text) {
  // The history is cleared so that Back cannot return to an earlier page from a notice. The empty
  // source makes CurrentPage report an empty text while the notice is shown.
  m_browser->clearHistory();
  m_browser->setSource(QUrl());
  m_browser->setPlainText(text);
}

std::string CHelpWindow::CurrentPage() const {
  const QUrl source = m_browser->source();
  return source.isLocalFile() ? source.toLocalFile().toStdString() : std::string();
}
