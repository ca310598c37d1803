// Shared pieces of the report tests: a fixed model of duplicates, file helpers and a strict CSV reader.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/DupList.h"
#include "engine/ProjectSettings.h"
#include "reports/SummaryReportHtml.h"

/** One file of a test model. */
struct ModelFile {
  std::string name;
  std::string folder;
  int64_t size = 0;
  int64_t time = 0;
  std::string hash;   ///< empty for none
  std::string owner;  ///< empty: the owner look-up finds none
};

/**
 * Sets the process state the reports depend on to fixed values: time zone CST-8, cluster size
 * 4096, automatic size texts, an owner look-up that answers the owners of the model's files; the
 * duplicate list and the project's paths are emptied.
 */
void ResetReportEnvironment();

/** Appends one group of `files` to the list and registers their owners. */
void AddModelGroup(CDupList& list, const std::vector<ModelFile>& files);

/** The small model the expected reports are made from: two groups, CJK names, an empty file. */
void BuildGoldenModel(CDupList& list, CProjectSettings& project);

/** The whole file, or nullopt when it cannot be read. */
std::optional<std::string> ReadBytes(const std::string& path);

/** True when every LF of the text is preceded by CR. */
bool AllLinesEndInCrLf(const std::string& text);

/**
 * The cells of every file row of an HTML report's table of groups (group heading rows left out), each
 * as its text between the cell's tags with the writer's break hints ("<wbr>") taken out; not unescaped.
 */
std::vector<std::vector<std::string>> HtmlFileRows(const std::string& html);

/** The file names of a folder (hidden ones included), sorted. */
std::vector<std::string> FolderEntries(const std::string& folder);

/**
 * Reads CSV as RFC 4180 defines it (a leading UTF-8 byte-order mark skipped): records end in CR LF,
 * quoted fields may hold separators, quotes (doubled) and line ends. nullopt when the text breaks
 * the grammar (a quote inside an unquoted field, text after a closing quote, an open quote at the end).
 */
std::optional<std::vector<std::vector<std::string>>> ReadCsv(const std::string& text);

/** Summary figures made up for the page tests: large counts, a disabled and an empty scan path, one exclusion. */
SummaryFigures SampleSummaryFigures();
