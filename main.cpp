// Geminor: finds duplicate files. Starts the application object and answers its exit status.
#include "app/PairhoundApp.h"
#include "platform/FileUtil.h"

int main(int argc, char** argv) {
  InitClusterSize();
  CPairhoundApp app(argc, argv);
  return app.Run();
}
