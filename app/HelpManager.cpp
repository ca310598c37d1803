// Help by context id, topic, popup or contents, shown in the program's help window.
#include "app/HelpManager.h"

#include <QApplication>
#include <QCursor>
#include <QWhatsThis>
#include <QWindow>
#include <array>
#include <utility>

#include "platform/FileUtil.h"

namespace {

constexpr const char* kContentsPage = "index.html";

constexpr std::array<std::pair<int, const char*>, 5> kContextPages{{
    {kHelpFilters, "filters.html"},
    {kHelpResultManager, "result-manager.html"},
    {kHelpExport, "export.html"},
    {kHelpImportXml, "import-xml.html"},
    {kHelpFileTypeGroups, "file-type-groups.html"},
}};

// A topic names a page inside the help folder: no absolute path, no way up.
bool IsHelpTopic(const std::string& topic) {
  if (topic.empty() || topic.front() == '/') return false;
  return topic != ".." && topic.rfind("../", 0) != 0 && topic.find("/../") == std::string::npos;
}

}  // namespace

CHelpManager& CHelpManager::GetInstance() {
  static CHelpManager instance;
  return instance;
}

std::string CHelpManager::GetHelpFilePath() { return CFileUtil::GetAppFilePath("help/"); }

std::string CHelpManager::PageOfContext(int contextId) {
  for (const auto& [id, page] : kContextPages)
    if (id == contextId) return page;
  return std::string();
}

std::string CHelpManager::ResolveContext(int contextId) {
  const std::string page = PageOfContext(contextId);
  if (!page.empty()) {
    const std::string path = GetHelpFilePath() + page;
    if (CFileUtil::FileExists(path)) return path;
  }
  return GetHelpFilePath() + kContentsPage;
}

void CHelpManager::ShowContext(int contextId) { Show(ResolveContext(contextId)); }

void CHelpManager::ShowPopup(const QString& text) { QWhatsThis::showText(QCursor::pos(), text); }

bool CHelpManager::ShowTopic(const std::string& topic) {
  if (!IsHelpTopic(topic)) {
    EnsureWindow().ShowNotice(QStringLiteral("没有这个帮助主题：%1").arg(QString::fromStdString(topic)));
    return false;
  }
  return Show(GetHelpFilePath() + topic);
}

bool CHelpManager::ShowContents() { return Show(GetHelpFilePath() + kContentsPage); }

bool CHelpManager::Show(const std::string& path) { return EnsureWindow().ShowPage(path); }

CHelpWindow& CHelpManager::EnsureWindow() {
  if (!m_window) {
    m_window = new CHelpWindow;
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(m_window, &CHelpWindow::contentsRequested, m_window, [this] { ShowContents(); });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, m_window, &QObject::deleteLater);
  }
  // Help asked for in a modal dialog comes over that dialog and takes input while the dialog stays open; asked for
  // elsewhere, it is a window of its own again.
  QWidget* modal = QApplication::activeModalWidget();
  m_window->winId();
  m_window->windowHandle()->setTransientParent(modal != nullptr ? modal->windowHandle() : nullptr);
  m_window->show();
  m_window->raise();
  m_window->activateWindow();
  return *m_window;
}
