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
 * For an unattended run whose report is still to come: checks before the scan that the report can be written
 * where the options say (the name `date` makes; the writer's own check of the target, its folder and the right to
 * write there). When it cannot, writes why to standard error, records the status of a report not written and
 * answers true: the run's actions end here, and a run that ends by itself scans nothing.
 */
bool TellReportTargetRefused(CUnattendedRun& run);

/**
 * The actions after the first scan of an unattended run: a scan that did not complete is named on standard
 * error and writes nothing; a completed one writes the report asked for through `writeReport` (true when the
 * report was written). Either failure is recorded as the run's exit status.
 */
void RunActionsAfterScan(CUnattendedRun& run, EScanOutcome outcome, const std::function<bool()>& writeReport);
