// The scan and report of a run that ends by itself, carried out without a window.
#pragma once

#include <QObject>
#include <functional>

#include "engine/IHubReceiver.h"
#include "engine/OperationOutcome.h"

class CScanEndWatchdog;
class CUnattendedRun;

/**
 * Drives a run started with a project and `exit`: nobody sees it, so no window is made. It starts the scan of
 * the open project, writes the scan events to standard error when the scan ends, then takes the same steps
 * after the scan as the window does (the report asked for, the exit status) and ends the program with the
 * run's status. A scan whose end never arrives although the scan thread is idle is ended by a watchdog.
 */
class CUnattendedScan : public QObject, public IHubReceiver {
  Q_OBJECT

 public:
  /** Follows `run` (kept by reference); `quit` ends the program with an exit status. */
  CUnattendedScan(CUnattendedRun& run, std::function<void(int status)> quit);
  ~CUnattendedScan() override;

  /** Starts the scan; a refused scan ends the run at once. */
  void Start();
  /** How the scan ended (Completed until it has). */
  EScanOutcome LastOutcome() const { return m_lastOutcome; }

  void OnHubMessage(const HubMessage& message) override;

 private:
  void OnScanFinished(EScanOutcome outcome);
  void RunActions();
  bool WriteReport();
  /** Says on standard error that the report was not written for want of memory, when there is room to say it. */
  void TellOutOfMemory() noexcept;
  void End();

  CUnattendedRun& m_run;
  std::function<void(int status)> m_quit;
  CScanEndWatchdog* m_watchdog = nullptr;
  bool m_awaitingScanEnd = false;
  EScanOutcome m_lastOutcome = EScanOutcome::Completed;
};
