// Test doubles for the shell: the program's stand-in dialogs, and panes that count their calls.
#pragma once

#include "app/ProjectPanes.h"
#include "tests/support/FakePrompts.h"

/** Panes that only count how often they were filled and read. */
class CCountingPanes : public IProjectPanes {
 public:
  void LoadPanesFromSettings() override { ++loads; }
  void SavePanesToSettings() override { ++saves; }
  int loads = 0;
  int saves = 0;
};
