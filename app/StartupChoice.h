// Which project the program opens when it starts.
#pragma once

#include <functional>
#include <string>

/** What start-up does once the main window is up. */
enum class EStartupAction {
  Nothing,             ///< `project` was given without a value: the program starts with the empty project
  OpenAndRun,          ///< open the project named by `project` and scan it at once
  FailProjectMissing,  ///< the project named by `project` does not exist: start-up ends
  OpenNamedFile,       ///< open the project file named on its own (start-up ends when that fails)
  ReopenLast,          ///< open the project that was open last (a new project when that fails)
  NewProject,          ///< start a new project with the default settings
};

/** What start-up knows when it chooses. */
struct StartupFacts {
  bool projectOption = false;   ///< `project` was given, with or without a value
  std::string projectPath;      ///< its value
  std::string namedFile;        ///< the project file named on its own on the command line
  bool reopenLastProject = false;
  std::string lastDocName;      ///< the project that was open last (LastDocName)
};

/** Chooses the start-up action; `exists` answers whether a file exists. */
EStartupAction ChooseStartupAction(const StartupFacts& facts, const std::function<bool(const std::string&)>& exists);
