// The project document: starts, opens and saves the project and asks to save a changed one.
#include "app/PairhoundDoc.h"

#include <QFileInfo>
#include <ctime>

#include "app/ProjectPanes.h"
#include "engine/AppException.h"
#include "engine/ProjectFileError.h"
#include "engine/ProjectNormaliser.h"
#include "engine/ProjectSettings.h"
#include "platform/PathText.h"
#include "settings/ProjectDefaultsSettings.h"
#include "ui/UserPrompts.h"

const QString& CPairhoundDoc::UntitledTitle() {
  static const QString title = QStringLiteral("无标题");
  return title;
}

const QString& CPairhoundDoc::ProjectFilter() {
  static const QString filter = QStringLiteral("Geminor 工程 (*.gmr)");
  return filter;
}

CPairhoundDoc::CPairhoundDoc(CProjectSettings& settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_title(UntitledTitle()) {
  // Every change the settings report reaches the modified flag through this notifier; it holds
  // this document, so the destructor clears it again.
  CProjectSettings::SetModifiedNotifier([this](bool modified) { SetModifiedFlag(modified); });
}

CPairhoundDoc::~CPairhoundDoc() { CProjectSettings::SetModifiedNotifier(nullptr); }

void CPairhoundDoc::SetModifiedFlag(bool modified) {
  // Returning on an unchanged value means modifiedChanged fires only on a real transition, however
  // often edits mark the project.
  if (m_modified == modified) return;
  m_modified = modified;
  emit modifiedChanged(modified);
}

void CPairhoundDoc::SetPathName(const std::string& path) {
  m_path = path;
  // The title is the last path component only: a path ending in "/work/photos.gmr" gives the title
  // "photos.gmr".
  m_title = QFileInfo(PathToText(path)).fileName();
  emit titleChanged();
}

void CPairhoundDoc::SetUntitled() {
  m_path.clear();
  m_title = UntitledTitle();
  emit titleChanged();
}

QString CPairhoundDoc::GetPromptName() const {
  // A saved project is named by its file name; an untitled one by its title, or by the untitled
  // title when the title is empty.
  if (!m_path.empty()) return QFileInfo(PathToText(m_path)).fileName();
  return m_title.isEmpty() ? UntitledTitle() : m_title;
}

bool CPairhoundDoc::OnNewDocument() {
  // The flag is cleared before the settings and panes are refilled, so a new project starts out
  // unchanged.
  SetModifiedFlag(false);
  const CProjectDefaults& defaults = CProjectDefaultsSettings::GetInstance().Defaults();
  m_settings.SetDefaults();
  m_settings.AddDefaultExcludedPaths(defaults);
  m_settings.AddDefaultScanPaths(defaults);
  // The panes show every new project, the first one too: what they show is what a run scans and a save writes.
  if (m_panes != nullptr) m_panes->LoadPanesFromSettings();
  // Only the first call, the project made at start, stays unchanged and so closes without a
  // prompt; any later new project is marked changed, so SaveModified asks before it is dropped.
  if (!m_firstNew) SetModifiedFlag(true);
  m_firstNew = false;
  return true;
}

bool CPairhoundDoc::OnOpenDocument(const std::string& path) {
  try {
    m_settings.Read(path);
  } catch (const CProjectFileError& error) {
    CUserPrompts::Show(m_dialogParent, QMessageBox::Critical, QString::fromStdString(error.what()));
    return false;
  } catch (const CAppException& error) {
    CUserPrompts::Show(m_dialogParent, QMessageBox::Critical, QString::fromStdString(error.FullText()));
  }
  // A hand-edited file may hold values the panes cannot show; a run with the window and one without scan the
  // same project only when both take it as the panes hold it. The file itself stays as it is.
  CProjectNormaliser::Normalise(m_settings, std::time(nullptr));
  if (m_panes != nullptr) m_panes->LoadPanesFromSettings();
  emit fileUsed(PathToText(path));
  return true;
}

bool CPairhoundDoc::OnSaveDocument(const std::string& path) {
  // The panes are copied into the settings first, so the file gets what the user sees rather than
  // the settings as last loaded.
  if (m_panes != nullptr) m_panes->SavePanesToSettings();
  try {
    m_settings.Write(path);
  } catch (const CProjectFileError& error) {
    CUserPrompts::Show(m_dialogParent, QMessageBox::Critical, QString::fromStdString(error.what()));
    return false;
  } catch (const CAppException& error) {
    CUserPrompts::Show(m_dialogParent, QMessageBox::Critical, QString::fromStdString(error.FullText()));
    return false;
  }
  // The flag is cleared only after the write succeeded; on either error above, the flag and the
  // path stay as they were.
  SetModifiedFlag(false);
  emit fileUsed(PathToText(path));
  return true;
}

bool CPairhoundDoc::SaveModified() {
  if (!m_modified) return true;
  const QString name = GetPromptName();
  // The untitled title, compared without case, gets the plain prompt; any other name gets the
  // prompt that names it.
  const QString prompt = name.compare(UntitledTitle(), Qt::CaseInsensitive) == 0
                             ? QStringLiteral("当前工程未保存，立即保存工程吗？")
                             : QStringLiteral("当前工程已改变。立即保存改变到 %1 吗？").arg(name);
  const CUserPrompts::Button answer = CUserPrompts::Show(m_dialogParent, QMessageBox::Question, prompt,
                                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                                         QMessageBox::NoButton, QMessageBox::No);
  // Yes saves and passes on the save's result, and No drops the changes and returns true; anything
  // else, such as Cancel, returns false so the caller keeps the project.
  switch (answer) {
    case QMessageBox::Yes:
      return DoFileSave();
    case QMessageBox::No:
      return true;
    default:
      return false;
  }
}

bool CPairhoundDoc::DoFileSave() { return DoSave(m_path); }

bool CPairhoundDoc::DoFileSaveAs() { return DoSave(std::string()); }

bool CPairhoundDoc::DoSave(const std::string& path) {
  std::string target = path;
  if (target.empty()) {
    // An untitled project suggests its title plus ".gmr" in the chooser; a saved one suggests its
    // current full path.
    const QString suggested = m_path.empty() ? m_title + QStringLiteral(".gmr") : PathToText(m_path);
    const QString chosen = CUserPrompts::AskSaveFileName(m_dialogParent, QStringLiteral("另存工程为"), suggested,
                                                         ProjectFilter(), QString::fromLatin1(kProjectExtension));
    // An empty answer is a cancelled chooser: nothing is saved and the path stays.
    if (chosen.isEmpty()) return false;
    target = TextToPath(QFileInfo(chosen).absoluteFilePath());
  }
  if (!OnSaveDocument(target)) return false;
  // The path and title change only after a successful write, so a failed Save As keeps the old
  // file as the project's file.
  SetPathName(target);
  return true;
}
