// Each print job on the shared printer gets its own name and, when it prints to a file, a file of its own
// named after it: never the file the last job wrote.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QStandardPaths>

#include "tests/support/TempDir.h"
#include "ui/PrinterSettings.h"

namespace {

// One case of DefaultOutputFile: the job's document name, the files already in the folder, and the
// name expected beside last.pdf.
struct NameCase {
  const char* documentName;
  std::vector<std::string> taken;  // files already in the folder
  const char* expected;            // the file offered, in the folder of the last one
};

// Google Test calls PrintTo to show a parameter in test names and failures, so only the quoted
// document name is printed.
void PrintTo(const NameCase& c, std::ostream* out) { *out << '"' << c.documentName << '"'; }

class DefaultOutputFileTest : public ::testing::TestWithParam<NameCase> {};

// last.pdf is written so that the folder of the last file exists and is dir, and the taken names
// are written beside it.
TEST_P(DefaultOutputFileTest, IsNamedAfterTheJobInTheFolderOfTheLastFileAndIsNeverTaken) {
  TempDir dir;
  dir.WriteFile("last.pdf", "%PDF-");
  for (const std::string& name : GetParam().taken) dir.WriteFile(name, "%PDF-");
  EXPECT_EQ(CPrinterSettings::DefaultOutputFile(QString::fromUtf8(GetParam().documentName),
                                                QString::fromStdString(dir / "last.pdf"))
                .toStdString(),
            dir / GetParam().expected);
}

// "scan.gmr" gives "scan.pdf", while "v1.2 photos" keeps its dot. The slash and the tab become
// underscores, and an empty name gives print.pdf. "last" meets the existing last.pdf and so
// becomes "last (2)". With scan.pdf and "scan (2).pdf" taken, the next free number is 3.
INSTANTIATE_TEST_SUITE_P(Names, DefaultOutputFileTest,
                         ::testing::Values(NameCase{"Duplicate File Report", {}, "Duplicate File Report.pdf"},
                                           NameCase{"scan.gmr", {}, "scan.pdf"},
                                           NameCase{"按大小前 10 文件", {}, "按大小前 10 文件.pdf"},
                                           NameCase{"v1.2 photos", {}, "v1.2 photos.pdf"},
                                           NameCase{"a/b\tc", {}, "a_b_c.pdf"}, NameCase{"", {}, "print.pdf"},
                                           NameCase{"last", {}, "last (2).pdf"},
                                           NameCase{"scan.gmr", {"scan.pdf", "scan (2).pdf"}, "scan (3).pdf"}));

// report.pdf is a link to a file that does not exist, yet the expected "report (2)" counts the
// link itself as taken. x.pdf is never written, but its folder exists, so that folder is still
// used.
TEST(DefaultOutputFile, ADanglingLinkIsATakenName) {
  TempDir dir;
  ASSERT_EQ(::symlink((dir / "nowhere.pdf").c_str(), (dir / "report.pdf").c_str()), 0);
  EXPECT_EQ(CPrinterSettings::DefaultOutputFile(QStringLiteral("report"), QString::fromStdString(dir / "x.pdf"))
                .toStdString(),
            dir / "report (2).pdf");
}

TEST(DefaultOutputFile, WithoutAnEarlierFolderItGoesToTheDocumentsOrHomeFolder) {
  // An empty last path, and a last path whose folder does not exist, both lead to the same
  // fallback.
  for (const QString& last : {QString(), QStringLiteral("/nonexistent-folder-of-geminor/old.pdf")}) {
    const QString offered = CPrinterSettings::DefaultOutputFile(QStringLiteral("Geminor print test"), last);
    const QString folder = QFileInfo(offered).absolutePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_TRUE(folder == QDir(documents).absolutePath() || folder == QDir::homePath()) << offered.toStdString();
    // Only the start of the name is checked, since a taken name gets a number appended, as in the
    // cases above.
    EXPECT_TRUE(QFileInfo(offered).fileName().startsWith(QStringLiteral("Geminor print test")));
  }
}

TEST(PrinterSettings, EachJobOnAFilePrinterOffersItsOwnFileNeverTheLastJobsFile) {
  TempDir dir;
  // This is the one shared printer, set here as a PDF file printer whose last file is results.pdf
  // in dir.
  QPrinter& printer = CPrinterSettings::GetInstance().Printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(dir / "results.pdf"));
  dir.WriteFile("results.pdf", "%PDF- the results");

  QPrinter& job = CPrinterSettings::GetInstance().BeginJob(QStringLiteral("Duplicate File Report"));
  // BeginJob hands back that same printer object with the job's name and a new file, not a fresh
  // printer.
  EXPECT_EQ(&job, &printer);
  EXPECT_EQ(job.docName().toStdString(), "Duplicate File Report");
  EXPECT_EQ(job.outputFormat(), QPrinter::PdfFormat);
  EXPECT_EQ(job.outputFileName().toStdString(), dir / "Duplicate File Report.pdf");

  // The same job again, after its file was written, does not offer that file either.
  dir.WriteFile("Duplicate File Report.pdf", "%PDF- the summary");
  // Now "Duplicate File Report.pdf" exists, so the same job name is offered "(2)", and results.pdf
  // is left as it was.
  CPrinterSettings::GetInstance().BeginJob(QStringLiteral("Duplicate File Report"));
  EXPECT_EQ(job.outputFileName().toStdString(), dir / "Duplicate File Report (2).pdf");
  EXPECT_EQ(TempDir::ReadFile(dir / "results.pdf"), "%PDF- the results");
}

}  // namespace
