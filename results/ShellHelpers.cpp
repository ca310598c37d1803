// Shell commands: open, open the folder, terminal, properties, a folder chooser, clipboard, file-type icons.
#include "results/ShellHelpers.h"

#include <sys/stat.h>

#include <QClipboard>
#include <QGuiApplication>
#include <cstdlib>

#include "platform/FileUtil.h"
#include "platform/PathParts.h"
#include "platform/PathText.h"
#include "results/FilePropertiesDlg.h"
#include "ui/SystemImageList.h"
#include "ui/UserPrompts.h"

namespace {

// The message is the description, a line break, then the path decoded as text.
void ReportFailure(QWidget* parent, const QString& what, const std::string& path) {
  CUserPrompts::Show(parent, QMessageBox::Critical, what + QStringLiteral("\n") + PathToText(path));
}

// Uses stat, not lstat, so a symlink to a folder counts as a folder; any stat failure means not a
// folder.
bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

/** The URL of a path that exists, or a reported failure and an invalid URL. */
QUrl UrlOfExistingPath(const std::string& path, QWidget* parent) {
  // A missing path is reported here, so callers only need to check the URL's validity.
  if (path.empty() || !CFileUtil::FileExists(path)) {
    ReportFailure(parent, QStringLiteral("找不到文件或文件夹，它可能已被移动或删除："), path);
    return {};
  }
  const QUrl url = LocalFileUrl(path);
  // A path that exists can still give an invalid URL (relative, or a name that does not survive
  // the text round trip); that is reported too, and the invalid URL is returned.
  if (!url.isValid()) ReportFailure(parent, QStringLiteral("此路径无法交给桌面打开："), path);
  return url;
}

/** Hands the URL to the desktop; a failure, at once or when the desktop answers, is reported with `what` and `path`. */
bool OpenWithDesktop(const QUrl& url, QWidget* parent, const QString& what, const std::string& path) {
  return CUserPrompts::OpenUrl(parent, url, what + QStringLiteral("\n") + PathToText(path));
}

}  // namespace

// A name whose bytes do not come back unchanged from PathToText then TextToPath is refused,
// because the desktop would receive a different name.
QUrl LocalFileUrl(const std::string& path) {
  if (path.empty() || path.front() != '/') return {};
  const QString name = PathToText(path);
  if (TextToPath(name) != path) return {};
  return QUrl::fromLocalFile(name);
}

// Otherwise the drive and directory parts are joined, which the header describes as the containing
// folder with its trailing "/".
std::string ExploreFolderOf(const std::string& path) {
  if (IsFolder(path)) return path;
  const CPathParts parts(path);
  return parts.GetDrive() + parts.GetDir();
}

// An unset or empty TERMINAL falls back to x-terminal-emulator.
std::string GetCommandInterpreter() {
  const char* terminal = std::getenv("TERMINAL");
  return terminal != nullptr && *terminal != '\0' ? std::string(terminal) : std::string("x-terminal-emulator");
}

bool ShellOpen(const std::string& path, QWidget* parent) {
  const QUrl url = UrlOfExistingPath(path, parent);
  if (!url.isValid()) return false;
  return OpenWithDesktop(url, parent, QStringLiteral("没有程序能打开此文件："), path);
}

// The folder, not the original path, is checked and named in any failure message.
bool ShellExplore(const std::string& path, QWidget* parent) {
  const std::string folder = ExploreFolderOf(path);
  const QUrl url = UrlOfExistingPath(folder, parent);
  if (!url.isValid()) return false;
  return OpenWithDesktop(url, parent, QStringLiteral("无法打开文件夹："), folder);
}

bool OpenCommandPrompt(const std::string& path, QWidget* parent) {
  const std::string folder = ExploreFolderOf(path);
  // The folder must be absolute, representable as text and an existing folder before anything
  // starts; the terminal gets no arguments, only that folder as its working directory.
  if (!LocalFileUrl(folder).isValid() || !IsFolder(folder)) {
    ReportFailure(parent, QStringLiteral("找不到文件夹："), folder);
    return false;
  }
  const std::string terminal = GetCommandInterpreter();
  if (CUserPrompts::StartProgram(PathToText(terminal), {}, PathToText(folder))) return true;
  ReportFailure(parent, QStringLiteral("无法启动终端程序："), terminal);
  return false;
}

bool ShellProperties(const std::string& path, QWidget* parent) { return CFilePropertiesDlg::ShowFor(path, parent); }

// An empty answer (cancel) leaves result unchanged; a choice is appended rather than assigned, so
// a caller who wants only the folder passes an empty string.
bool BrowseForFolder(std::string& result, QWidget* owner, const std::string& start) {
  const QString folder = CUserPrompts::AskFolder(owner, QStringLiteral("选择文件夹..."), PathToText(start));
  if (folder.isEmpty()) return false;
  result += TextToPath(folder);
  return true;
}

void PlaceTextOnClipboard(const std::string& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(PathToText(text));
}

// Empty strings are skipped: {"/a", "", "/b"} gives "/a\r\n/b\r\n", and a list of only empty
// strings puts empty text on the clipboard.
void CopyStringsToClipboard(const std::vector<std::string>& strings) {
  std::string text;
  for (const std::string& line : strings)
    if (!line.empty()) text.append(line).append("\r\n");
  PlaceTextOnClipboard(text);
}

void CopyTextToClipboard(const std::string& text) { CopyStringsToClipboard({text}); }

// Folders are looked up by path, files only by extension, so files with the same extension share
// an icon.
QIcon GetShellSmallIcon(const std::string& path) {
  CSystemImageList& icons = CSystemImageList::GetInstance();
  if (IsFolder(path)) return icons.GetIcon(icons.GetIconIndex(path, false));
  return icons.GetIcon(icons.GetIconIndexByExt(CPathParts(path).GetExt().c_str()));
}
