// The hub's message ids and the message value that carries one notification to its receivers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/OperationOutcome.h"

inline constexpr uint32_t WM_APP = 0x8000;

/** A scan or an import begins (HubMessage::OperationStarted). */
inline constexpr uint32_t WM_OPERATION_STARTED = WM_APP + 100;
/** A scan or an import has ended, also after a cancel or a failure (HubMessage::OperationFinished). */
inline constexpr uint32_t WM_OPERATION_FINISHED = WM_APP + 101;
/** The scan entered a folder (HubMessage::ScanFolder). */
inline constexpr uint32_t WM_SCAN_FOLDER = WM_APP + 102;
/** The comparison of the sorted stream begins (HubMessage::ScanCompareStarted). */
inline constexpr uint32_t WM_SCAN_COMPARE_STARTED = WM_APP + 103;
/** The walk of all scan paths is done (HubMessage::ScanEnumDone). */
inline constexpr uint32_t WM_SCAN_ENUM_DONE = WM_APP + 104;
/** Comparison progress (HubMessage::ScanCompareProgress). */
inline constexpr uint32_t WM_SCAN_COMPARE_PROGRESS = WM_APP + 105;
/** A finished duplicate group was appended to the list (HubMessage::DupGroupFound). */
inline constexpr uint32_t WM_DUP_GROUP_FOUND = WM_APP + 106;
/** The results view selected a file (HubMessage::ResultFileSelected). */
inline constexpr uint32_t WM_RESULT_FILE_SELECTED = WM_APP + 107;
/** The export job ended (HubMessage::JobDone: the result is 1 when the report was written). */
inline constexpr uint32_t WM_EXPORT_DONE = WM_APP + 108;
/** The ZIP job adds a file (HubMessage::ZipAddingFile). */
inline constexpr uint32_t WM_ZIP_ADDING_FILE = WM_APP + 109;
/** The ZIP job ended (HubMessage::JobDone: the result is the archive's result code). */
inline constexpr uint32_t WM_ZIP_DONE = WM_APP + 110;
/** The scan starts a scan path (HubMessage::ScanPathStarted). */
inline constexpr uint32_t WM_SCAN_PATH_STARTED = WM_APP + 111;
/** The import job ended (HubMessage::JobDone: the result is 1 when the report was read to its end or the
 *  read was cancelled, 0 when it failed). */
inline constexpr uint32_t WM_IMPORT_DONE = WM_APP + 112;
/** The update check's result; its worker hands it straight to its dialog, never through the hub. */
inline constexpr uint32_t WM_UPDATE_CHECK_RESULT = WM_APP + 200;

/**
 * One notification, carried by value (every receiver gets its own copy of the path). A message is made by
 * the named constructor of its id and read through the accessors of that id; an accessor of another id
 * answers nothing meaningful.
 */
class HubMessage {
 public:
  /** WM_OPERATION_STARTED: a scan or an import begins. */
  static HubMessage OperationStarted(EOperation operation);
  /** WM_OPERATION_FINISHED: a scan or an import ended, and how. */
  static HubMessage OperationFinished(EOperation operation, EScanOutcome outcome);
  /** WM_SCAN_FOLDER: the scan announces a subfolder by its full path. */
  static HubMessage ScanFolder(std::string path);
  /** WM_SCAN_COMPARE_STARTED: the comparison begins over the files the walk accepted. */
  static HubMessage ScanCompareStarted(int32_t acceptedFiles);
  /** WM_SCAN_ENUM_DONE: the walk of every scan path is done. */
  static HubMessage ScanEnumDone();
  /** WM_SCAN_COMPARE_PROGRESS: the duplicate files found so far. */
  static HubMessage ScanCompareProgress(int32_t duplicateFiles);
  /** WM_DUP_GROUP_FOUND: the group at this index of the duplicate list is complete. */
  static HubMessage DupGroupFound(size_t groupIndex, EOperation operation);
  /** WM_RESULT_FILE_SELECTED: the results view selected the file at this full path. */
  static HubMessage ResultFileSelected(std::string path);
  /** WM_ZIP_ADDING_FILE: the ZIP job adds the file of this index and path. */
  static HubMessage ZipAddingFile(size_t fileIndex, std::string path);
  /** WM_SCAN_PATH_STARTED: the scan walks the scan path of this index in the project's list. */
  static HubMessage ScanPathStarted(size_t pathIndex);
  /** The done message `doneId` of a worker's job (WM_EXPORT_DONE, WM_ZIP_DONE, WM_IMPORT_DONE): whether the
   *  job was cancelled and what it answered. */
  static HubMessage JobDone(uint32_t doneId, bool cancelled, int64_t result);

  /** The message id. */
  uint32_t Id() const { return m_id; }
  /** True for a message of which an operation sends many as it goes (a folder entered, a group found, progress),
   *  which a window may take a moment later together with the next ones. */
  bool IsProgress() const {
    return m_id == WM_SCAN_FOLDER || m_id == WM_SCAN_COMPARE_PROGRESS || m_id == WM_DUP_GROUP_FOUND ||
           m_id == WM_ZIP_ADDING_FILE;
  }
  /** WM_OPERATION_STARTED, WM_OPERATION_FINISHED, WM_DUP_GROUP_FOUND: a scan or an import. */
  EOperation Operation() const { return static_cast<EOperation>(m_first); }
  /** WM_OPERATION_FINISHED: how the operation ended. */
  EScanOutcome Outcome() const { return static_cast<EScanOutcome>(m_second); }
  /** WM_SCAN_FOLDER, WM_RESULT_FILE_SELECTED, WM_ZIP_ADDING_FILE: the full path. */
  const std::string& Path() const { return m_path; }
  /** WM_SCAN_COMPARE_STARTED: the files the walk accepted. */
  int32_t AcceptedFiles() const { return static_cast<int32_t>(m_first); }
  /** WM_SCAN_COMPARE_PROGRESS: the duplicate files found so far. */
  int32_t DuplicateFiles() const { return static_cast<int32_t>(m_first); }
  /** WM_DUP_GROUP_FOUND: the group's index in the duplicate list. */
  size_t GroupIndex() const { return static_cast<size_t>(m_second); }
  /** WM_ZIP_ADDING_FILE: the file's index in the job. */
  size_t FileIndex() const { return static_cast<size_t>(m_second); }
  /** WM_SCAN_PATH_STARTED: the scan path's index in the project's list. */
  size_t PathIndex() const { return static_cast<size_t>(m_second); }
  /** A job's done message: true when the job was cancelled. */
  bool JobCancelled() const { return m_first != 0; }
  /** A job's done message: what the job answered. */
  int64_t JobResult() const { return m_second; }

 private:
  HubMessage(uint32_t id, int64_t first, int64_t second, std::string path = {})
      : m_id(id), m_first(first), m_second(second), m_path(std::move(path)) {}

  uint32_t m_id;
  int64_t m_first;
  int64_t m_second;
  std::string m_path;
};

inline HubMessage HubMessage::OperationStarted(EOperation operation) {
  return {WM_OPERATION_STARTED, static_cast<int64_t>(operation), 0};
}
inline HubMessage HubMessage::OperationFinished(EOperation operation, EScanOutcome outcome) {
  return {WM_OPERATION_FINISHED, static_cast<int64_t>(operation), static_cast<int64_t>(outcome)};
}
inline HubMessage HubMessage::ScanFolder(std::string path) { return {WM_SCAN_FOLDER, 0, 0, std::move(path)}; }
inline HubMessage HubMessage::ScanCompareStarted(int32_t acceptedFiles) {
  return {WM_SCAN_COMPARE_STARTED, acceptedFiles, 0};
}
inline HubMessage HubMessage::ScanEnumDone() { return {WM_SCAN_ENUM_DONE, 0, 0}; }
inline HubMessage HubMessage::ScanCompareProgress(int32_t duplicateFiles) {
  return {WM_SCAN_COMPARE_PROGRESS, duplicateFiles, 0};
}
inline HubMessage HubMessage::DupGroupFound(size_t groupIndex, EOperation operation) {
  return {WM_DUP_GROUP_FOUND, static_cast<int64_t>(operation), static_cast<int64_t>(groupIndex)};
}
inline HubMessage HubMessage::ResultFileSelected(std::string path) {
  return {WM_RESULT_FILE_SELECTED, 0, 0, std::move(path)};
}
inline HubMessage HubMessage::ZipAddingFile(size_t fileIndex, std::string path) {
  return {WM_ZIP_ADDING_FILE, 0, static_cast<int64_t>(fileIndex), std::move(path)};
}
inline HubMessage HubMessage::ScanPathStarted(size_t pathIndex) {
  return {WM_SCAN_PATH_STARTED, 0, static_cast<int64_t>(pathIndex)};
}
inline HubMessage HubMessage::JobDone(uint32_t doneId, bool cancelled, int64_t result) {
  return {doneId, cancelled ? 1 : 0, result};
}
