// The new-project wizard: scan template, folders, file types and scan options of a new project.
#include "settingsui/WizardPropSheet.h"

#include <QPixmap>
#include <utility>

#include "engine/ContentHash.h"
#include "engine/ProjectSettings.h"
#include "platform/PathText.h"
#include "settings/ProjectDefaultsSettings.h"
#include "settingsui/WizardPropPageFileTypes.h"
#include "settingsui/WizardPropPagePaths.h"
#include "settingsui/WizardPropPageStart.h"
#include "settingsui/WizardPropPageTemplates.h"

// The wizard's pictures are built into this library.
static void InitWizardPictures() { Q_INIT_RESOURCE(pictures); }

CWizardPropSheet::CWizardPropSheet(const QString& caption, QWidget* parent, NewProjectAction newProject)
    : QWizard(parent),
      m_newProject(std::move(newProject)),
      m_templates(new CWizardPropPageTemplates),
      m_paths(new CWizardPropPagePaths),
      m_fileTypes(new CWizardPropPageFileTypes),
      m_start(new CWizardPropPageStart) {
  // The resource must be registered before the QPixmap below loads kSidePicture from it; otherwise
  // the picture would come out empty.
  InitWizardPictures();
  setWindowTitle(caption);
  setWizardStyle(QWizard::ClassicStyle);
  setOption(QWizard::NoBackButtonOnStartPage);
  // The first and the last step show the side picture.
  const QPixmap picture(QString::fromLatin1(kSidePicture));
  m_templates->setPixmap(QWizard::WatermarkPixmap, picture);
  m_start->setPixmap(QWizard::WatermarkPixmap, picture);
  // The order of addPage sets the step order: template, folders, file types, then options.
  addPage(m_templates);
  addPage(m_paths);
  addPage(m_fileTypes);
  addPage(m_start);
}

bool CWizardPropSheet::ApplyToProject(CProjectSettings& project) {
  // The default empty action counts as success. A declined action returns before anything in
  // `project` is written.
  if (m_newProject && !m_newProject()) return false;
  // The defaults go first, so that the lines below overwrite them and any values left from the old
  // project are reset.
  project.SetDefaults();
  project.AddDefaultExcludedPaths(CProjectDefaultsSettings::GetInstance().Defaults());
  // Each chosen folder is added with 1, which marks it enabled.
  for (const QString& path : m_paths->Paths()) project.ScanPaths.Add(TextToPath(path), 1);
  project.Filter.SearchMask = m_fileTypes->Masks().toStdString();
  project.Filter.MasksCaseSensitive = m_fileTypes->CaseSensitive();
  // The template runs after SetDefaults, so its match fields override the defaults, and an unknown
  // template number leaves the defaults in place.
  ApplyTemplate(project);
  project.Filter.SearchSubFolders = m_start->SearchSubFolders();
  project.Filter.SearchSystemFolders = m_start->SearchSystemFolders();
  project.Filter.SearchHiddenFilesFolders = m_start->SearchHiddenFilesFolders();
  project.Filter.SkipZeroLengthFiles = m_start->SkipZeroLengthFiles();
  return true;
}

void CWizardPropSheet::ApplyTemplate(CProjectSettings& project) const {
  CFileMatchOptions& match = project.MatchOptions;
  switch (m_templates->ChosenTemplate()) {
    case CWizardPropPageTemplates::kQuickScan:
      // The quick scan compares no contents, so MatchHashType keeps whatever SetDefaults gave it.
      match.MatchFileNames = 1;
      match.MatchFileSizes = 1;
      match.MatchContents = 0;
      break;
    case CWizardPropPageTemplates::kChecksumScan:
      match.MatchFileNames = 1;
      match.MatchFileSizes = 1;
      match.MatchContents = 1;
      match.MatchHashType = HASH_CRC32;
      break;
    case CWizardPropPageTemplates::kStrongScan:
      match.MatchFileNames = 0;
      match.MatchFileSizes = 1;
      match.MatchContents = 1;
      match.MatchHashType = HASH_MD5;
      break;
    default:
      break;
  }
}
