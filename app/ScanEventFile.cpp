// The event file: every scan event as one line of text, written in one piece.
#include "app/ScanEventFile.h"

#include "app/ScanEventText.h"
#include "platform/AtomicFile.h"

std::string CScanEventFile::Build(const std::vector<CScanErrorEntry>& entries) {
  std::string content;
  for (const CScanErrorEntry& entry : entries) content += CScanEventText::FileLine(entry) + "\r\n";
  return content;
}

bool CScanEventFile::Write(const std::string& path, const std::vector<CScanErrorEntry>& entries, std::string* error) {
  return WriteFileAtomically(path, Build(entries), BackupMode::None, error);
}
