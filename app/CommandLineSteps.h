// The steps of a run started with a project around its first scan, the same with a window and without one.
#pragma once

#include <functional>

#include "engine/OperationOutcome.h"

class CUnattendedRun;
class QWidget;

/** Writes the scan events to standard error, as the events notice would list them, for a run nobody watches. */
void WriteScanEventsToStandardError();

/**
 * Tells that the scan could not start (a message box over `parent`, or standard error in an unattended run).
 * For an unattended run whose command-line actions are still to come it also writes why the scan was refused,
 * records the status of a failed scan and answers true: its actions end here.
 */
bool TellScanRefused(QWidget* parent, CUnattendedRun* run);

/**
 * The actions after the first scan of an unattended run: a scan that did not complete is named on standard
 * error and writes nothing; a completed one writes the report asked for through `writeReport` (true when the
 * report was written). Either failure is recorded as the run's exit status.
 */
void RunActionsAfterScan(CUnattendedRun& run, EScanOutcome outcome, const std::function<bool()>& writeReport);
