// A hostile file added with a valid 2-page PDF and the job run as the run
// button runs it, the stand-in placing and exporting: what the file's
// structure shows it costs (too many annotations, a page read as null,
// output intents nested too deep among others, marks without an appearance
// that would draw too much) is refused when it is added,
// with its reason; what only its placing finds (a content stream that
// inflates past its budget, a picture that does not decode, a file changed
// since it was added, read again, that no longer reads) leaves its page
// out, named with its reason after the run's outcome.
// Either way the valid pages are exported, and no message holds a library's
// English words outside the brackets that quote it. What costs nothing
// beyond its size however large its numbers (a list box 10^13 or 10^18
// points tall) is placed as it is, at once.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>

#include "engines/endtoendtesting.h"
#include "pdfread/readingbudget.h"
#include "run/runcontrol.h"
#include "support/annotatedpages.h"
#include "support/oddpdfs.h"
#include "support/outputsettingsfixture.h"
#include "support/rasterfixtures.h"
#include "support/tifffixtures.h"
#include "workspace/documentadding.h"
#include "workspace/filelistmodel.h"

namespace plakato {
namespace {

using namespace plakato::testing;

// Where the file's cost is found: when it is added (refused), when its page
// is placed (left out), or nowhere (placed as it is).
enum class Found { AtTheAdd, AtPlacing, Nowhere };

struct Hostile {
  const char* name;
  std::function<void(const QString&)> write;
  Found found;
  const char* reason;  // a part of the reason
  // Found at placing: the page left out, and the rows the file lists.
  int page = 1;
  int rows = 1;
  // Done to the file after it was added, before the run.
  std::function<void(const QString&)> change = {};
};

void PrintTo(const Hostile& hostile, std::ostream* os) { *os << hostile.name; }

void writeText(const QString& path, const QByteArray& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
}

// A page all blue with a list box of a value beyond ASCII, `height` points
// tall (written out in digits, as PDF writes numbers), its rows far above
// the page: their count worked out one row at a time took 13 minutes for
// 10^13 points.
void writeTallListBox(const QString& path, const std::string& height) {
  writeAnnotatedPage(path, {"0 0 1 rg 0 0 300 300 re f",
                            {"/Subtype /Widget /F 4 /FT /Ch /T (list) /Rect [20 20 120 " + height + "] "
                             "/DA (/Helv 10 Tf 0 g) /Opt [(Gr\366\337e) (A4) (A3)] /V (Gr\366\337e)"},
                            "/DA (/Helv 0 Tf 0 g)",
                            {}});
}

void append(const QString& path, const QByteArray& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write(text);
}

// The file written over in place, its inode kept, with fewer pages.
void overwriteWithPages(const QString& path, int pages) {
  const QString other = path + QStringLiteral(".new");
  writeNumberedPdf(other, pages);
  const QByteArray bytes = fileContents(other);
  QFile::remove(other);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
  file.write(bytes);
}

const std::vector<Hostile>& hostileFiles() {
  static const std::vector<Hostile> files{
      // Refused when added: the structure shows what it would cost.
      {"page 1000000 times.pdf", [](const QString& p) { writeRepeatedPage(p, 1000000); }, Found::AtTheAdd,
       "ページが多すぎます"},
      {"deep tree.pdf", [](const QString& p) { writeDeepPageTree(p, 30000); }, Found::AtTheAdd,
       "ページツリーの階層が深すぎます"},
      {"deep forms.pdf", [](const QString& p) { writeNestedForms(p, 30000); }, Found::AtTheAdd,
       "オブジェクトの入れ子が深すぎます"},
      {"float.tif", [](const QString& p) { writeTiffHeaderOnly(p, 23000, 23000, {}); }, Found::AtTheAdd,
       "画像が大きすぎて読み込めません（23,000 × 23,000 ピクセル、上限は展開後のデータで 2 GB）"},
      {"huge.png", [](const QString& p) { writePngBeginning(p, 65536, 65536); }, Found::AtTheAdd,
       "画像が大きすぎて読み込めません（65,536 × 65,536 ピクセル"},
      {"wide.eps",
       [](const QString& p) {
         writeText(p, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: -1e308 0 1e308 100\n%%EndComments\nshowpage\n");
       },
       Found::AtTheAdd, "EPSのバウンディングボックス（%%BoundingBox: -1e308 0 1e308 100）"},
      {"hires.eps",
       [](const QString& p) {
         writeText(p, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%HiResBoundingBox: 0 0 1e400 100\n"
                      "%%EndComments\nshowpage\n");
       },
       Found::AtTheAdd, "EPSのバウンディングボックス（%%HiResBoundingBox: 0 0 1e400 100）"},
      // Found when its page is placed: the page left out, the run goes on.
      {"content bomb.pdf",
       [](const QString& p) { writeLongContentStream(p, kMostDecodedContentBytes + (qint64(1) << 20)); },
       Found::AtPlacing, "ページの内容が大きすぎます（展開すると 2048 MB を超えます）"},
      {"annotations.pdf", [](const QString& p) { writeManyAnnotations(p, kMostAnnotationsOnAPage + 1); },
       Found::AtTheAdd, "1 ページ目：注釈が多すぎます（50,001 個あり、1 ページに 50,000 個までです）"},
      // Marks without an appearance that would draw past the budget of
      // points a page may draw (a squiggle of 10,000 quadrilaterals took
      // 5 GB to draw).
      {"squiggle.pdf", [](const QString& p) { writeLargeMark(p, DrawnMark::Squiggle, 10000); }, Found::AtTheAdd,
       "1 ページ目：外観のない注釈の図形が大きすぎます（描くと 10,050,000 点になり、1 ページに 250,000 点までです）"},
      {"ink.pdf", [](const QString& p) { writeLargeMark(p, DrawnMark::Ink, 250000); }, Found::AtTheAdd,
       "1 ページ目：外観のない注釈の図形が大きすぎます（描くと 250,001 点になり"},
      {"polygon.pdf", [](const QString& p) { writeLargeMark(p, DrawnMark::Polygon, 250001); }, Found::AtTheAdd,
       "1 ページ目：外観のない注釈の図形が大きすぎます（描くと 250,001 点になり"},
      {"null page.pdf", writeMislistedSecondPage, Found::AtTheAdd,
       "2 ページ目を読めません：ページのオブジェクトが壊れています（null として読めます）"},
      {"intents.pdf", [](const QString& p) { writeDeepOutputIntents(p, 100000); }, Found::AtTheAdd,
       "文書のカタログ：オブジェクトの入れ子が深すぎます"},
      // Cross-reference data that would make the preview's reader make room
      // for 30,000,000 entries (1.2 GB) in a file of some hundred bytes.
      {"far subsection.pdf", [](const QString& p) { writeBytes(p, farEntriesPdf(FarEntries::Subsection)); },
       Found::AtTheAdd, "オブジェクト番号 29,999,999 が大きすぎます（この大きさのファイルでは 1,048,576 までです）"},
      {"far index.pdf", [](const QString& p) { writeBytes(p, farEntriesPdf(FarEntries::Index)); }, Found::AtTheAdd,
       "オブジェクト番号 29,999,999 が大きすぎます（この大きさのファイルでは 1,048,576 までです）"},
      {"far xrefstm.pdf", [](const QString& p) { writeBytes(p, farEntriesPdf(FarEntries::XRefStm)); },
       Found::AtTheAdd, "オブジェクト番号 29,999,999 が大きすぎます（この大きさのファイルでは 1,048,576 までです）"},
      {"far content.pdf", [](const QString& p) { writeBytes(p, farEntriesPdf(FarEntries::ContentStream)); },
       Found::AtTheAdd, "オブジェクト番号 29,999,999 が大きすぎます（この大きさのファイルでは 1,048,576 までです）"},
      {"far prev.pdf", [](const QString& p) { writeBytes(p, farEntriesPdf(FarEntries::PrevChain)); },
       Found::AtTheAdd, "オブジェクト番号 29,999,999 が大きすぎます（この大きさのファイルでは 1,048,576 までです）"},
      {"far rebuilt.pdf", [](const QString& p) { writeBytes(p, farEntriesPdf(FarEntries::Rebuilt)); },
       Found::AtTheAdd, "オブジェクト番号 30,000,000 が大きすぎます（この大きさのファイルでは 1,048,576 までです）"},
      {"far rebuilt on opening.pdf",
       [](const QString& p) { writeBytes(p, farEntriesPdf(FarEntries::RebuiltOnOpening)); }, Found::AtTheAdd,
       "オブジェクト番号 30,000,000 が大きすぎます（この大きさのファイルでは 1,048,576 までです）"},
      {"cut.png",
       [](const QString& p) {
         writeRasterImage(p, "png", 400, 300, 72, Qt::red);
         cutFile(p, 0.5);
       },
       Found::AtPlacing, "ファイルが途中で切れていて、画像が最後までありません"},
      // Changed after it was added: read again, left out with the reason its
      // reading now gives.
      {"fewer pages.pdf", [](const QString& p) { writeNumberedPdf(p, 3); }, Found::AtPlacing,
       "そのページがありません（このファイルは 2 ページです）", 3, 3,
       [](const QString& p) { overwriteWithPages(p, 2); }},
      {"junk after eof.pdf", [](const QString& p) { writeNumberedPdf(p, 1); }, Found::AtPlacing,
       "ファイルが壊れているため読めません", 1, 1,
       [](const QString& p) { append(p, QByteArray(4096, 'x') + "\nnot a PDF any more\n"); }},
      {"now text.pdf", [](const QString& p) { writeNumberedPdf(p, 1); }, Found::AtPlacing, "PDFとして読めません", 1, 1,
       [](const QString& p) { writeText(p, "just some text now\n"); }},
      {"squiggle grown.pdf", [](const QString& p) { writeLargeMark(p, DrawnMark::Squiggle, 248); }, Found::AtPlacing,
       "外観のない注釈の図形が大きすぎます（描くと 250,245 点になり", 1, 1,
       [](const QString& p) { writeLargeMark(p, DrawnMark::Squiggle, 249); }},
      // Placed as it is, at once: a sound file, never rebuilt, whose stream
      // holds the line "30000000 0 obj".
      {"line in a stream.pdf", [](const QString& p) { writeBytes(p, farEntriesPdf(FarEntries::InAStream)); },
       Found::Nowhere, ""},
      {"list box 10^13 pt.pdf", [](const QString& p) { writeTallListBox(p, "10000000000000"); }, Found::Nowhere, ""},
      {"list box 10^18 pt.pdf", [](const QString& p) { writeTallListBox(p, "1000000000000000000"); }, Found::Nowhere,
       ""},
  };
  return files;
}

// The words of ASCII letters a message holds outside the brackets （…） that
// quote a library, but for the files' names and the names of formats and
// programs.
QStringList englishWords(QString message, const QStringList& names) {
  for (const QString& name : names) message.remove(name);
  static const QRegularExpression quoted(QStringLiteral("（[^（）]*）"));
  while (message.contains(quoted)) message.remove(quoted);
  static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
  static const QStringList known{QStringLiteral("PDF"), QStringLiteral("EPS"), QStringLiteral("Ghostscript")};
  QStringList words;
  for (auto match = word.globalMatch(message); match.hasNext();) {
    const QString found = match.next().captured(0);
    if (!known.contains(found)) words << found;
  }
  return words;
}

class HostileSources : public EnginesEndToEnd, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileSources, TheValidFileIsExportedAndTheHostileOneRefusedWithItsReason) {
  const Hostile& hostile = GetParam();
  const QString valid = dir.path(QStringLiteral("valid.pdf"));
  writeNumberedPdf(valid, 2);
  const QString path = dir.path(QString::fromUtf8(hostile.name));
  hostile.write(path);
  const QString name = QFileInfo(path).fileName();

  // Added as the program adds documents.
  FileListModel list;
  StandardPageCounter counter;
  ASSERT_EQ(addDocumentToList(list, valid, counter), 2);
  const int hostileRows = addDocumentToList(list, path, counter);
  QStringList messages = dialogs->messages;
  if (hostile.found == Found::AtTheAdd) {
    EXPECT_EQ(hostileRows, 0);
    ASSERT_EQ(dialogs->messages.size(), 1);
    const QStringList lines = dialogs->messages.first().split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[%1] ").arg(name))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QString::fromUtf8(hostile.reason))) << lines[1].toStdString();
  } else {
    EXPECT_EQ(hostileRows, hostile.rows);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(u'\n').toStdString();
    if (hostile.change) hostile.change(path);
  }
  dialogs->messages.clear();

  // Run as the run button runs it: single pages of 200 x 200 pt, exported.
  Job job;
  job.settings.pageWidthMm = job.settings.pageHeightMm = QStringLiteral("70.5556");
  job.settings.bleed = Bleed::Off;
  job.settings.pasteKind = PasteKind::SinglePage;
  job.settings.exportPdf = true;
  job.settings.outputSettings = outputSettingsForFolders(dir.path(QStringLiteral("out")), QString(), {QStringLiteral("job")}, QStringLiteral("1"));
  job.settings.outputSettings.presetName = standin::kPresetHighQuality;
  ASSERT_TRUE(QDir().mkpath(dir.path(QStringLiteral("out"))));
  job.rows = list.rows();
  RunSteps steps;
  steps.impose = [&](const Job& imposed) { return impose(imposed, layout, sink); };
  const RunReport report = runJob(job, session.applicationName(), layout, steps);
  messages << report.message;

  const QStringList lines = report.message.split(u'\n');
  EXPECT_EQ(lines.first(), kExportedMessage);
  if (hostile.found != Found::AtPlacing) {
    EXPECT_EQ(report.message, kExportedMessage);
  } else {
    ASSERT_EQ(lines.size(), 3) << report.message.toStdString();
    EXPECT_EQ(lines[1], kLeftOutHeading);
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("%1 の %2 ページ目：").arg(name).arg(hostile.page)))
        << lines[2].toStdString();
    EXPECT_TRUE(lines[2].contains(QString::fromUtf8(hostile.reason))) << lines[2].toStdString();
    // The page is named once, though its reading named it too.
    EXPECT_EQ(lines[2].count(QStringLiteral("ページ目")), 1) << lines[2].toStdString();
    ASSERT_EQ(report.leftOut.size(), 1);
    EXPECT_EQ(report.leftOut[0].file, path);
  }
  for (const QString& message : messages) {
    EXPECT_EQ(englishWords(message, {name, QStringLiteral("valid.pdf")}), QStringList()) << message.toStdString();
  }

  // The valid pages are placed; the page left out is empty.
  const QString output = dir.path(QStringLiteral("out/job.pdf"));
  ASSERT_TRUE(QFile::exists(output));
  QString check;
  EXPECT_TRUE(qpdfCheck(output, &check)) << check.toStdString();
  ASSERT_EQ(pdfPageCount(output), list.count());
  for (int row = 0; row < list.count(); ++row) {
    SCOPED_TRACE(row + 1);
    const QImage image = renderPdfPage(output, row + 1, 50);
    if (row < 2) {
      EXPECT_EQ(identifyPlacedPage(image, QRectF(image.rect()), 3).page, row + 1);
    } else if (hostile.found == Found::Nowhere) {
      EXPECT_COLOUR(sampleColour(image, QPoint(image.width() / 2, image.height() / 2), 3), QColor(0, 0, 255),
                    "the page placed");
    } else if (row - 2 + 1 == hostile.page) {
      EXPECT_EQ(identifyPlacedPage(image, QRectF(image.rect()), 3).page, 0);
      EXPECT_COLOUR(sampleColour(image, QPoint(image.width() / 2, image.height() / 2), 3), kWhite, "nothing placed");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EachWithAValidFile, HostileSources, ::testing::ValuesIn(hostileFiles()),
                         [](const ::testing::TestParamInfo<Hostile>& info) {
                           QString name = QString::fromUtf8(info.param.name);
                           name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                           return name.toStdString();
                         });

}  // namespace
}  // namespace plakato
