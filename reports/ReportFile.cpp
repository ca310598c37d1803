// The report file's buffered writes into the kept-file writer.
#include "reports/ReportFile.h"

namespace {

constexpr size_t kFlushSize = 1 << 20;

}  // namespace

std::string CReportFile::ProbeTarget(const std::string& path) {
  CReportFile file;
  if (!file.Open(path)) return file.ErrorText();
  file.Abort();
  return std::string();
}

bool CReportFile::Open(const std::string& path) {
  m_buffer.clear();
  return m_file.Open(path, ".gmr-report-", ".tmp");
}

bool CReportFile::Write(std::string_view text) {
  if (!m_file.IsOpen()) return m_file.Write(text);
  m_buffer.append(text);
  return m_buffer.size() < kFlushSize || Flush();
}

bool CReportFile::Flush() {
  // Nothing left to write: whatever failed before stays with the writer.
  if (m_buffer.empty()) return true;
  const bool written = m_file.Write(m_buffer);
  m_buffer.clear();
  return written;
}

bool CReportFile::Close() { return Flush() && m_file.Close(); }

bool CReportFile::Commit() { return Flush() && m_file.Commit(); }

void CReportFile::Abort() {
  m_buffer.clear();
  m_file.Abort();
}
