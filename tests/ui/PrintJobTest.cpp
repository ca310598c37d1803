// A print to a file that cannot start: the user is told the reason, and nothing is left beside the file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/FakePrompts.h"
#include "tests/support/TempDir.h"
#include "ui/UserPrompts.h"

namespace {

/**
 * While it lives, this process can open one file more than it has open: the limit on its descriptors lies just
 * above the lowest free one.
 */
class COneDescriptorLeft {
 public:
  COneDescriptorLeft() {
    ::getrlimit(RLIMIT_NOFILE, &m_earlier);
    const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (lowestFree < 0) return;
    ::close(lowestFree);
    rlimit limit = m_earlier;
    limit.rlim_cur = static_cast<rlim_t>(lowestFree) + 1;
    m_set = ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
  }
  ~COneDescriptorLeft() {
    if (m_set) ::setrlimit(RLIMIT_NOFILE, &m_earlier);
  }
  COneDescriptorLeft(const COneDescriptorLeft&) = delete;
  COneDescriptorLeft& operator=(const COneDescriptorLeft&) = delete;

  /** True when the limit was set. */
  bool IsSet() const { return m_set; }

 private:
  rlimit m_earlier{};
  bool m_set = false;
};

/** The printer chooser of the tests, which leaves the print job one descriptor from the moment a file is chosen. */
class CChooserLeavingOneDescriptor : public CFakePrompts {
 public:
  bool ChoosePrinter(QWidget* parent, QPrinter& printer) override {
    const bool chosen = CFakePrompts::ChoosePrinter(parent, printer);
    limit.emplace();
    limited = limit->IsSet();
    return chosen;
  }

  std::optional<COneDescriptorLeft> limit;  ///< set once a file is chosen
  bool limited = false;                     ///< whether the limit could be set
};

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Qt's PDF writer opens the file it writes by its name, beside the descriptor of the temporary file that takes the
// document: with one descriptor left the temporary file is made, and the writer cannot open it. The message names that
// reason (it used to blame a document not written whole); nothing is printed and nothing is left in the folder, an
// earlier file included.
TEST(PrintJob, APrintThatCannotStartSaysWhy) {
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "over an earlier file" : "a new file");
    TempDir dir;
    const std::string path = dir / "print.pdf";
    if (earlier) dir.WriteFile("print.pdf", "%PDF- an earlier print");
    CChooserLeavingOneDescriptor prompts;
    prompts.printToFile = QString::fromStdString(path);
    prompts.whileShown = [&prompts](const CFakePrompts::Message&) { prompts.limit.reset(); };
    int painted = 0;
    QPrinter printer;
    const bool printed = CUserPrompts::Print(nullptr, printer, [&painted](QPrinter& target) {
      ++painted;
      QPainter painter(&target);
      painter.drawText(QPointF(100, 100), QStringLiteral("文档"));
    });
    ASSERT_TRUE(prompts.limited);
    EXPECT_FALSE(printed);
    EXPECT_EQ(painted, 0);
    const QString told = prompts.OnlyText();
    EXPECT_TRUE(told.startsWith(QStringLiteral("不能打印到文件：%1: 打印无法开始：").arg(QString::fromStdString(path))))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromLocal8Bit(std::strerror(EMFILE)))) << told.toStdString();
    EXPECT_EQ(NamesIn(dir.Path()), earlier ? std::vector<std::string>{"print.pdf"} : std::vector<std::string>{});
    if (earlier) {
      EXPECT_EQ(TempDir::ReadFile(path), "%PDF- an earlier print");
    }
  }
}

}  // namespace
