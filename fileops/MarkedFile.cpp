// One marked file as the results hand it to the file actions.
#include "fileops/MarkedFile.h"

#include "engine/DupFileInfo.h"

// Fields are copied as the record holds them, so an imported record gives 0 identity and stamp;
// group points at the record's own group.
CMarkedFile CMarkedFile::FromRecord(const CDupFileInfo& record) {
  CMarkedFile file;
  file.path = record.GetFullPath();
  file.device = record.GetDevice();
  file.inode = record.GetInode();
  file.size = record.GetSize();
  file.lastWriteTime = record.GetLastWriteTime();
  file.changeStamp = record.GetChangeStamp();
  file.group = record.GetGroup();
  return file;
}

std::vector<std::string> PathsOf(const std::vector<CMarkedFile>& files) {
  std::vector<std::string> paths;
  // Empty paths are kept, so paths[i] always belongs to files[i].
  paths.reserve(files.size());
  for (const CMarkedFile& file : files) paths.push_back(file.path);
  return paths;
}
