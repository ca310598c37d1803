// The program's own page set-up and print preview, as the prompts open them when no test stands in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "tests/support/PdfPages.h"
#include "tests/support/TempDir.h"
#include "ui/UserPrompts.h"

namespace {

/** Runs `act` on the first modal dialog of type T that comes up while the caller's dialog runs. */
template <typename T>
class ModalAnswer {
 public:
  explicit ModalAnswer(std::function<void(T&)> act) : m_act(std::move(act)) {
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
        m_timer.stop();
        m_act(*dialog);
      }
    });
    m_timer.start();
  }

 private:
  std::function<void(T&)> m_act;
  QTimer m_timer;
};

QPrinter& PdfPrinter(QPrinter& printer, const QString& file) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  printer.setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
  return printer;
}

TEST(DialogPrompts, ThePageSetUpChangesThePrinterOnlyWhenAccepted) {
  TempDir dir;
  QPrinter printer;
  PdfPrinter(printer, QString::fromStdString(dir / "out.pdf"));
  const auto chooseLandscapeA5 = [](QPageSetupDialog& setup) {
    setup.findChild<QRadioButton*>(QStringLiteral("landscape"))->click();
    auto* sizes = setup.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    sizes->setCurrentIndex(sizes->findText(QStringLiteral("A5")));
  };
  {
    ModalAnswer<QPageSetupDialog> cancel([&](QPageSetupDialog& setup) {
      chooseLandscapeA5(setup);
      setup.reject();
    });
    EXPECT_FALSE(CUserPrompts::SetUpPage(nullptr, printer));
  }
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
  {
    ModalAnswer<QPageSetupDialog> accept([&](QPageSetupDialog& setup) {
      chooseLandscapeA5(setup);
      setup.accept();
    });
    EXPECT_TRUE(CUserPrompts::SetUpPage(nullptr, printer));
  }
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
}

TEST(DialogPrompts, ThePreviewShowsTheDocumentAndPrintsItToThePrinter) {
  TempDir dir;
  const QString file = QString::fromStdString(dir / "printed.pdf");
  QPrinter printer;
  PdfPrinter(printer, file);
  int painted = 0;
  const CUserPrompts::PaintFn paint = [&painted](QPrinter& target) {
    ++painted;
    QPainter painter(&target);
    painter.drawText(QPointF(100, 100), QStringLiteral("预览的文档"));
  };
  {
    ModalAnswer<QPrintPreviewDialog> close([](QPrintPreviewDialog& preview) { preview.reject(); });
    EXPECT_FALSE(CUserPrompts::PreviewPrint(nullptr, printer, paint));
  }
  EXPECT_GT(painted, 0) << "the preview draws its pages";
  EXPECT_FALSE(QFileInfo::exists(file)) << "closing the preview prints nothing";

  {
    ModalAnswer<QPrintPreviewDialog> print([](QPrintPreviewDialog& preview) {
      preview.findChild<QPrintPreviewWidget*>()->print();
      preview.accept();
    });
    EXPECT_TRUE(CUserPrompts::PreviewPrint(nullptr, printer, paint));
  }
  EXPECT_TRUE(PdfPages(file).Text(1).contains(QStringLiteral("预览的文档")));
}

}  // namespace
