// Pictures of the main window for the documentation, taken when GEMINOR_SNAPSHOT_DIR names a folder.
#pragma once

class CMainFrame;

/**
 * When the environment variable GEMINOR_SNAPSHOT_DIR names a folder, the first results that the frame
 * shows are photographed: the main window, at the size it opened with, as "main-window.png" and the file-type
 * chart by count as "file-type-chart.png" in that folder; then the program ends. Without the variable nothing
 * happens. scripts/make-screenshots uses it to make the pictures in docs/.
 */
void ArmWindowSnapshots(CMainFrame& frame);
