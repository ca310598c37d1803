// The new-project wizard: scan template, folders, file types and scan options of a new project.
#pragma once

#include <QString>
#include <QWizard>
#include <functional>

class CProjectSettings;
class CWizardPropPageTemplates;
class CWizardPropPagePaths;
class CWizardPropPageFileTypes;
class CWizardPropPageStart;

/**
 * Four steps run modally. After Finish the caller hands the project settings to
 * ApplyToProject, which first has the owner begin a new, untitled project and then writes the
 * wizard's choices into it. Cancel touches nothing.
 */
class CWizardPropSheet : public QWizard {
  Q_OBJECT

 public:
  /** Begins a new project (asking to save the open one); true only when a new untitled
   *  project now stands in place of the old one. */
  using NewProjectAction = std::function<bool()>;

  /** The picture beside the first and the last step. */
  static constexpr const char* kSidePicture = ":/res/wizard.png";

  explicit CWizardPropSheet(const QString& caption = "工程向导", QWidget* parent = nullptr,
                            NewProjectAction newProject = {});

  /**
   * Runs the new-project action and, when it made a new project, writes into `project`: the
   * defaults, the default excluded folders, the chosen folders (enabled), the masks and their
   * case switch, the template's match options and the four scan switches. False, with
   * `project` untouched, when the new-project action declined. Without an action the project
   * is written at once.
   */
  bool ApplyToProject(CProjectSettings& project);

  CWizardPropPageTemplates* TemplatesPage() const { return m_templates; }
  CWizardPropPagePaths* PathsPage() const { return m_paths; }
  CWizardPropPageFileTypes* FileTypesPage() const { return m_fileTypes; }
  CWizardPropPageStart* StartPage() const { return m_start; }

 private:
  /** Sets the match options of the chosen template; any other number leaves them as they are. */
  void ApplyTemplate(CProjectSettings& project) const;

  NewProjectAction m_newProject;
  CWizardPropPageTemplates* m_templates;
  CWizardPropPagePaths* m_paths;
  CWizardPropPageFileTypes* m_fileTypes;
  CWizardPropPageStart* m_start;
};
