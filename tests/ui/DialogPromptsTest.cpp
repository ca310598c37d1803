// The program's own page set-up, printer chooser and print preview, as the prompts open them when no test stands
// in.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/PdfPages.h"
#include "tests/support/TempDir.h"
#include "ui/MessageDlg.h"
#include "ui/PrintDialog.h"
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

/**
 * Acts on the modal dialogs that come up while the caller's dialog runs, one step after another: each step waits
 * for the modal dialog it is meant for and acts on it from the event loop, so that a dialog its act opens does
 * not hold the script. A dialog no step is waiting for fails the test and is closed, so that nothing waits for
 * ever.
 */
class ModalScript {
 public:
  struct Step {
    std::function<bool(QWidget&)> isFor;
    std::function<void(QWidget&)> act;
  };

  explicit ModalScript(std::vector<Step> steps) : m_steps(std::move(steps)) {
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || modal == m_lastActedOn) return;
      const bool seenBefore = std::find(m_actedOn.begin(), m_actedOn.end(), modal) != m_actedOn.end();
      const bool expected = m_next < m_steps.size() && m_steps[m_next].isFor(*modal);
      // A dialog acted on before that is modal again while the one it opened closes (the preview after its
      // printer chooser) is only on its way out, unless the next step is meant for it.
      if (seenBefore && !expected) return;
      m_lastActedOn = modal;
      if (!seenBefore) m_actedOn.emplace_back(modal);
      QPointer<QWidget> target(modal);
      std::function<void(QWidget&)> act = [](QWidget& unexpected) { static_cast<QDialog&>(unexpected).reject(); };
      if (expected) {
        act = m_steps[m_next++].act;
      } else {
        ADD_FAILURE() << "a dialog no step waits for: " << modal->metaObject()->className() << " "
                      << modal->windowTitle().toStdString();
      }
      QMetaObject::invokeMethod(
          modal,
          [target, act] {
            if (target) act(*target);
          },
          Qt::QueuedConnection);
    });
    m_timer.start();
  }
  /** True when every step has acted. */
  bool Done() const { return m_next == m_steps.size(); }

 private:
  std::vector<Step> m_steps;
  size_t m_next = 0;
  QPointer<QWidget> m_lastActedOn;          ///< the next step waits for another dialog, or this one modal again
  std::vector<QPointer<QWidget>> m_actedOn;  ///< every dialog acted on
  QTimer m_timer;
};

template <typename T>
bool IsA(QWidget& widget) {
  return dynamic_cast<T*>(&widget) != nullptr;
}

/** Presses the printer chooser's print button, as the user does. */
void PressPrint(QWidget& chooser) {
  chooser.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly)->button(QDialogButtonBox::Ok)->click();
}

/** Presses the preview's print button, as the user does. */
void TriggerPrint(QWidget& preview) {
  const QString text = QCoreApplication::translate("QPrintPreviewDialog", "Print");
  for (QAction* action : preview.findChildren<QAction*>()) {
    if (action->text() == text) {
      action->trigger();
      return;
    }
  }
  ADD_FAILURE() << "the preview has no print button";
}

void PaintSomething(QPrinter& target) {
  QPainter painter(&target);
  painter.drawText(QPointF(100, 100), QStringLiteral("文档"));
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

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
    // The preview's print button, then the print button of the program's own printer chooser.
    bool programsChooser = false;
    ModalScript print(
        {{IsA<QPrintPreviewDialog>, TriggerPrint}, {IsA<QPrintDialog>, [&programsChooser](QWidget& chooser) {
                                                      programsChooser = IsA<CPrintDialog>(chooser);
                                                      PressPrint(chooser);
                                                    }}});
    EXPECT_TRUE(CUserPrompts::PreviewPrint(nullptr, printer, paint));
    EXPECT_TRUE(programsChooser);
  }
  EXPECT_TRUE(PdfPages(file).Text(1).contains(QStringLiteral("预览的文档")));
  EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"printed.pdf"});
}

/** A file to print to that is not a regular file: how to make it, and the word the refusal uses for it. */
struct SNotAFile {
  const char* label;
  const char* kind;
  std::function<void(const TempDir& dir, const std::string& path)> make;
};

const std::vector<SNotAFile>& NotAFileCases() {
  static const std::vector<SNotAFile> cases = {
      {"fifo", "命名管道", [](const TempDir&, const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
      {"folder", "文件夹", [](const TempDir&, const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0); }},
      {"link to a fifo", "命名管道",
       [](const TempDir& dir, const std::string& path) {
         ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
         ASSERT_EQ(::symlink("pipe", path.c_str()), 0);
       }},
  };
  return cases;
}

/**
 * Reads a FIFO on a thread of its own while it lives, so that whatever writes into it is never held, and counts
 * the bytes that came.
 */
class FifoReader {
 public:
  explicit FifoReader(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    if (m_fd < 0) return;
    m_thread = std::thread([this] {
      char buffer[65536];
      while (!m_stop) {
        pollfd wait{m_fd, POLLIN, 0};
        ::poll(&wait, 1, 20);
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got > 0) {
          m_bytes += static_cast<size_t>(got);
        } else {
          ::usleep(10000);  // no writer: the FIFO reads as ended at once
        }
      }
    });
  }
  ~FifoReader() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_fd >= 0) ::close(m_fd);
  }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  bool IsOpen() const { return m_fd >= 0; }
  /** The bytes written into the FIFO so far. */
  size_t Bytes() const { return m_bytes; }

 private:
  int m_fd;
  std::atomic<bool> m_stop{false};
  std::atomic<size_t> m_bytes{0};
  std::thread m_thread;
};

// Qt's print dialog opens the chosen file to see whether it can be written: on a FIFO without a reader that
// open never returns. The chooser looks first and refuses, and stays open for another choice; the FIFO is read
// here, so that a chooser that opened it anyway, or printed into it, neither hangs the test nor goes unseen.
TEST(DialogPrompts, ThePrinterChooserRefusesAFileThatIsNotARegularFileAndStaysOpen) {
  for (const bool fromThePreview : {false, true}) {
    for (const SNotAFile& target : NotAFileCases()) {
      SCOPED_TRACE(std::string(target.label) + (fromThePreview ? " from the preview" : ""));
      TempDir dir;
      const std::string path = dir / "print.pdf";
      target.make(dir, path);
      struct stat st {};
      ASSERT_EQ(::stat(path.c_str(), &st), 0);
      std::optional<FifoReader> reader;
      if (S_ISFIFO(st.st_mode)) {
        reader.emplace(path);
        ASSERT_TRUE(reader->IsOpen());
      }
      const std::vector<std::string> before = NamesIn(dir.Path());
      QPrinter printer;
      PdfPrinter(printer, QString::fromStdString(path));

      QString refusal;
      bool stayedOpen = false;
      std::vector<ModalScript::Step> steps;
      if (fromThePreview) steps.push_back({IsA<QPrintPreviewDialog>, TriggerPrint});
      steps.push_back({IsA<QPrintDialog>, PressPrint});
      steps.push_back({IsA<CMessageDlg>, [&refusal](QWidget& box) {
                         refusal = static_cast<CMessageDlg&>(box).TextLabel()->text();
                         static_cast<CMessageDlg&>(box).ButtonOf(QMessageBox::Ok)->click();
                       }});
      steps.push_back({IsA<QPrintDialog>, [&stayedOpen](QWidget& chooser) {
                         stayedOpen = true;
                         static_cast<QDialog&>(chooser).reject();
                       }});
      if (fromThePreview)
        steps.push_back({IsA<QPrintPreviewDialog>, [](QWidget& preview) { static_cast<QDialog&>(preview).reject(); }});
      bool printed = true;
      {
        ModalScript script(std::move(steps));
        printed = fromThePreview ? CUserPrompts::PreviewPrint(nullptr, printer, PaintSomething)
                                 : CUserPrompts::ChoosePrinter(nullptr, printer);
        EXPECT_TRUE(script.Done());
      }
      EXPECT_FALSE(printed);
      EXPECT_TRUE(stayedOpen);
      EXPECT_TRUE(refusal.contains(QStringLiteral("不是普通文件"))) << refusal.toStdString();
      EXPECT_TRUE(refusal.contains(QString::fromUtf8(target.kind))) << refusal.toStdString();
      EXPECT_EQ(NamesIn(dir.Path()), before);
      if (reader) {
        EXPECT_EQ(reader->Bytes(), 0u) << "something was written into the FIFO";
      }
    }
  }
}

TEST(DialogPrompts, ThePrinterChooserTakesANewFileWithoutMakingIt) {
  TempDir dir;
  const std::string path = dir / "new.pdf";
  QPrinter printer;
  PdfPrinter(printer, QString::fromStdString(path));
  {
    ModalScript script({{IsA<QPrintDialog>, PressPrint}});
    EXPECT_TRUE(CUserPrompts::ChoosePrinter(nullptr, printer));
  }
  EXPECT_EQ(printer.outputFileName().toStdString(), path);
  EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{}) << "nothing is printed before the caller prints";
}

}  // namespace
