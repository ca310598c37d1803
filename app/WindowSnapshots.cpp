// Pictures of the main window for the documentation, taken when GEMINOR_SNAPSHOT_DIR names a folder.
#include "app/WindowSnapshots.h"

#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QGraphicsView>
#include <QTimer>
#include <cstdlib>

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "results/PairhoundView.h"
#include "results/ResultsModel.h"
#include "ui/UserPrompts.h"

namespace {

constexpr QSize kChartSize(720, 440);

void Save(QWidget& widget, const QDir& folder, const QString& name) {
  if (!widget.grab().save(folder.filePath(name)))
    CUserPrompts::WriteToStandardError(QStringLiteral("无法保存 %1").arg(folder.filePath(name)));
}

void TakeSnapshots(CMainFrame& frame, const QDir& folder) {
  // The counters and panes lay out their new texts, each layout asking its parent's in turn.
  for (int round = 0; round < 4; ++round) QCoreApplication::processEvents();
  Save(frame, folder, QStringLiteral("main-window.png"));
  QDockWidget* chart = frame.GetPane(IDP_FILE_TYPES_CHART_COUNT);
  chart->setFloating(true);
  chart->resize(kChartSize);
  chart->show();
  chart->raise();
  for (int round = 0; round < 4; ++round) QCoreApplication::processEvents();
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
