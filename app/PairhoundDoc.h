// The project document: starts, opens and saves the project and asks to save a changed one.
#pragma once

#include <QObject>
#include <QString>
#include <string>

class CProjectSettings;
class IProjectPanes;
class QWidget;

/**
 * The one document of the program. It holds no project data: the process-wide project settings
 * do, and the frame's panes while they are edited. The document moves them between the project
 * file and the panes, keeps the project's path, title and modified flag, and asks before a changed
 * project is dropped. A failed open or save is reported and changes nothing: the open project, its
 * path and its modified flag stay as they were.
 */
class CPairhoundDoc : public QObject {
  Q_OBJECT

 public:
  /** The title of a project that has no file yet. */
  static const QString& UntitledTitle();
  /** The file-chooser filter and extension of project files. */
  static const QString& ProjectFilter();
  static constexpr const char* kProjectExtension = "gmr";

  explicit CPairhoundDoc(CProjectSettings& settings, QObject* parent = nullptr);
  ~CPairhoundDoc() override;

  /** The panes that show the project (not owned; null while there is no frame). */
  void SetPanes(IProjectPanes* panes) { m_panes = panes; }
  /** The window that owns the document's message boxes and file choosers. */
  void SetDialogParent(QWidget* parent) { m_dialogParent = parent; }

  /** Gives the settings the defaults of a new project and shows them in the panes; from the second call on, the
   *  project counts as changed. */
  bool OnNewDocument();
  /** Reads the project file into the settings and fills the panes; false (reported) when it cannot be read. */
  bool OnOpenDocument(const std::string& path);
  /** Copies the panes into the settings and writes the project file; false (reported) when it cannot be written. */
  bool OnSaveDocument(const std::string& path);
  /** Asks whether to save a changed project; false when the user cancels or the save fails. */
  bool SaveModified();
  /** Saves under the project's path, or asks for one when it has none. */
  bool DoFileSave();
  /** Saves under a path the user chooses. */
  bool DoFileSaveAs();

  bool IsModified() const { return m_modified; }
  void SetModifiedFlag(bool modified);
  /** The project file's full path; empty for a project never saved. */
  const std::string& GetPathName() const { return m_path; }
  /** Takes `path` as the project's file and its file name as the title. */
  void SetPathName(const std::string& path);
  /** Forgets the path and takes the untitled title. */
  void SetUntitled();
  const QString& GetTitle() const { return m_title; }
  /** The name the save prompt shows: the file name, or the title of an untitled project. */
  QString GetPromptName() const;

 signals:
  /** The modified flag changed. */
  void modifiedChanged(bool modified);
  /** The path or the title changed. */
  void titleChanged();
  /** A project file was opened or saved under `path`. */
  void fileUsed(const QString& path);

 private:
  bool DoSave(const std::string& path);

  CProjectSettings& m_settings;
  IProjectPanes* m_panes = nullptr;
  QWidget* m_dialogParent = nullptr;
  std::string m_path;
  QString m_title;
  bool m_modified = false;
  bool m_firstNew = true;
};
