// The hub's message ids and the message value that carries one notification to its receivers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

inline constexpr uint32_t WM_APP = 0x8000;

/** A scan (wParam 0) or an import (wParam 1) begins. */
inline constexpr uint32_t WM_OPERATION_STARTED = WM_APP + 100;
/** A scan (wParam 0) or an import (wParam 1) has ended, also after a cancel or a failure. */
inline constexpr uint32_t WM_OPERATION_FINISHED = WM_APP + 101;
/** The scan entered a folder: the folder's full path in `text`. */
inline constexpr uint32_t WM_SCAN_FOLDER = WM_APP + 102;
/** The comparison of the sorted stream begins: wParam the number of accepted files. */
inline constexpr uint32_t WM_SCAN_COMPARE_STARTED = WM_APP + 103;
/** The walk of all scan paths is done. */
inline constexpr uint32_t WM_SCAN_ENUM_DONE = WM_APP + 104;
/** Comparison progress: wParam the number of duplicate files so far. */
inline constexpr uint32_t WM_SCAN_COMPARE_PROGRESS = WM_APP + 105;
/** A finished duplicate group in `payload`; lParam 0 from a scan, 1 from an import. */
inline constexpr uint32_t WM_DUP_GROUP_FOUND = WM_APP + 106;
/** The results view selected a file: its full path in `text`. */
inline constexpr uint32_t WM_RESULT_FILE_SELECTED = WM_APP + 107;
/** The export job ended: wParam its cancel flag, lParam the writer's result. */
inline constexpr uint32_t WM_EXPORT_DONE = WM_APP + 108;
/** The ZIP job adds a file: wParam its index, its path in `text`. */
inline constexpr uint32_t WM_ZIP_ADDING_FILE = WM_APP + 109;
/** The ZIP job ended: wParam its cancel flag. */
inline constexpr uint32_t WM_ZIP_DONE = WM_APP + 110;
/** The scan starts a scan path: wParam the path's index in the project's list. */
inline constexpr uint32_t WM_SCAN_PATH_STARTED = WM_APP + 111;
/** The import job ended: wParam its cancel flag, lParam the parse result. */
inline constexpr uint32_t WM_IMPORT_DONE = WM_APP + 112;
/** The update check's result (sent to its dialog, not through the hub): wParam the HTTP result code. */
inline constexpr uint32_t WM_UPDATE_CHECK_RESULT = WM_APP + 200;

/**
 * One notification, carried by value: every receiver gets its own copy of the text, and the
 * payload stays alive until the last receiver has handled the message.
 */
struct HubMessage {
  uint32_t id = 0;
  int64_t wParam = 0;
  int64_t lParam = 0;
  std::string text;
  std::shared_ptr<void> payload;
};
