// Geminor: finds duplicate files. Until the main frame lands, the program opens an empty main window.
#include <QApplication>
#include <QMainWindow>

#include "platform/FileUtil.h"

int main(int argc, char** argv) {
  InitClusterSize();
  QApplication app(argc, argv);
  QApplication::setOrganizationName("Velquist Software");
  QApplication::setApplicationName("Geminor");
  QMainWindow window;
  window.setWindowTitle("Geminor");
  window.resize(1000, 700);
  window.show();
  return QApplication::exec();
}
