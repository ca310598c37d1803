// Pictures of the main window for the documentation, taken when GEMINOR_SNAPSHOT_DIR names a folder.
#include "app/WindowSnapshots.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QGraphicsView>
#include <QTimer>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "engine/WinThreadEx.h"
#include "platform/AtomicFile.h"
#include "platform/PathText.h"
#include "results/PairhoundView.h"
#include "results/ResultsModel.h"
#include "ui/UserPrompts.h"

namespace {

constexpr QSize kChartSize(720, 440);

// The picture is written as every file the program keeps is (WriteFileAtomically): a link on the way is followed only
// where it may be.
void Save(QWidget& widget, const QDir& folder, const QString& name) {
  const QString path = folder.filePath(name);
  QByteArray picture;
  QBuffer buffer(&picture);
  buffer.open(QIODevice::WriteOnly);
  std::string error;
  if (!widget.grab().save(&buffer, "PNG") ||
      !WriteFileAtomically(TextToPath(path), std::string_view(picture.constData(), static_cast<size_t>(picture.size())),
                           BackupMode::None, &error))
    CUserPrompts::WriteToStandardError(
        QStringLiteral("无法保存 %1").arg(path) +
        (error.empty() ? QString() : QStringLiteral("：") + QString::fromStdString(error)));
}

void TakeSnapshots(CMainFrame& frame, const QDir& folder) {
  // The counters and panes lay out their new texts, each layout asking its parent's in turn.
  for (int round = 0; round < 4; ++round) PumpWaitingMessages();
  Save(frame, folder, QStringLiteral("main-window.png"));
  QDockWidget* chart = frame.GetPane(IDP_FILE_TYPES_CHART_COUNT);
  chart->setFloating(true);
  chart->resize(kChartSize);
  chart->show();
  chart->raise();
  for (int round = 0; round < 4; ++round) PumpWaitingMessages();
  QWidget* chartView = chart->widget()->findChild<QGraphicsView*>();
  Save(chartView != nullptr ? *chartView : *chart->widget(), folder, QStringLiteral("file-type-chart.png"));
  QCoreApplication::exit(0);
}

}  // namespace

void ArmWindowSnapshots(CMainFrame& frame) {
  const char* target = std::getenv("GEMINOR_SNAPSHOT_DIR");
  if (target == nullptr || *target == '\0' || frame.ResultsView() == nullptr) return;
  // The window is photographed as it opened on the screen, as a user meets it.
  const QDir folder(QString::fromLocal8Bit(target));
  QObject::connect(frame.ResultsView(), &CPairhoundView::populated, &frame, [&frame, folder] {
    if (frame.ResultsView()->Model()->rowCount() == 0 || frame.property("snapshotTaken").toBool()) return;
    frame.setProperty("snapshotTaken", true);
    // The views lay themselves out once the event loop has run.
    QTimer::singleShot(0, &frame, [&frame, folder] { TakeSnapshots(frame, folder); });
  });
}
