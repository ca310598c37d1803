// The steps of a run started with a project around its first scan, the same with a window and without one.
#pragma once

#include <functional>

#include "engine/OperationOutcome.h"

class CUnattendedRun;
class QString;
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
 * For a run whose report is still to come: checks before the scan that the report can be written where the
 * options say (the name `date` makes; the writer's own check of the target, its folder and the right to write
 * there). When it cannot, writes why to standard error, records it as the report's failure (with the status of a
 * report not written) and answers true: no report is written, and a run that ends by itself scans nothing. Once
 * refused, the run answers true again without looking.
 */
bool TellReportTargetRefused(CUnattendedRun& run);

/**
 * The actions after the first scan of a run started with `project`: a scan that did not complete is named on
 * standard error and writes nothing; a completed one writes the report asked for through `writeReport` (true
 * when the report was written; otherwise it gives why), unless the report was refused before the scan. Either
 * failure is recorded as the run's exit status, a report's with its reason.
 */
void RunActionsAfterScan(CUnattendedRun& run, EScanOutcome outcome,
                         const std::function<bool(QString& failure)>& writeReport);
