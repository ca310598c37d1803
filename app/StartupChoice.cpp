// Which project the program opens when it starts.
#include "app/StartupChoice.h"

// The project option wins over a named file, which wins over reopening. `exists` is called only
// for the path of the branch taken, and the last project only when reopening is on and its name is
// not empty.
EStartupAction ChooseStartupAction(const StartupFacts& facts, const std::function<bool(const std::string&)>& exists) {
  if (facts.projectOption) {
    if (facts.projectPath.empty()) return EStartupAction::Nothing;
    return exists(facts.projectPath) ? EStartupAction::OpenAndRun : EStartupAction::FailProjectMissing;
  }
  if (!facts.namedFile.empty()) return EStartupAction::OpenNamedFile;
  if (facts.reopenLastProject && !facts.lastDocName.empty() && exists(facts.lastDocName))
    return EStartupAction::ReopenLast;
  return EStartupAction::NewProject;
}
