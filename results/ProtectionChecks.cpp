// The two file tests of the result manager.
#include "results/ProtectionChecks.h"

#include "platform/FileAttributes.h"
#include "platform/PathParts.h"
#include "settings/ProtectionSettings.h"

bool IsProtectedFile(const std::string& path) {
  // The system attribute bit answers true before any mask is consulted.
  if ((GetFileAttributesOf(path) & FILE_ATTRIBUTE_SYSTEM) != 0) return true;
  const CPathParts parts(path);
  const std::string name = parts.GetFileName() + parts.GetExt();
  // An empty name answers false without a mask lookup.
  if (name.empty()) return false;
  return CProtectionSettings::GetInstance().MatchesAnyMask(name);
}

// Tests only the read-only attribute bit.
bool IsReadOnlyFile(const std::string& path) { return (GetFileAttributesOf(path) & FILE_ATTRIBUTE_READONLY) != 0; }
