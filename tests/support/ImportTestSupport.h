// Shared pieces of the import tests: writing a report of a model and reading one into a list.
#pragma once

#include <atomic>
#include <string>

#include "engine/DupList.h"
#include "reports/ReportColumnMask.h"
#include "reports/XmlReportReader.h"

/** Writes the XML report of `list` to `path` with the given columns; false when it was not written. */
bool WriteXmlReport(const CDupList& list, const std::string& path, ReportColumnMask mask = kAllReportColumns);

/**
 * Writes to `path` the report of `groups` groups of two files each (f0.txt, f1.txt... in /a and /b, 10 bytes)
 * and answers the path; a report that could not be written fails the calling test.
 */
std::string WritePairsReport(int groups, const std::string& path);

/**
 * Reads the report at `path` into `list` with the process-wide statistics and event log; messages go to `errorFile`.
 * Tokens longer than `maxTokenBytes` end the read.
 */
XmlImportOutcome ImportReport(CDupList& list, const std::string& path, const std::string& errorFile,
                              uint64_t maxTokenBytes = CXmlReportReader::kMaxTokenBytes);

/** The text of a report from a body of groups (the declaration and the Report element added). */
std::string ReportText(const std::string& groups, const std::string& encoding = "UTF-8");

/** The XML of one group of the given files (each a Duplicate element's inner text). */
std::string GroupXml(std::initializer_list<std::string> duplicates);

/** The inner text of a Duplicate element with the name, folder and size. */
std::string DuplicateXml(const std::string& name, const std::string& folder = "/d", const std::string& size = "10");
