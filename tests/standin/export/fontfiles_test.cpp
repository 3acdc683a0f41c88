// The system fonts an export embeds: those of the families the install
// gives, embedded from the bytes they were measured from. A font file
// replaced or removed while an export runs (a package upgrade) changes
// nothing of what it prints, and another font the machine holds, even one
// its configuration prefers, prints nothing. Each export runs in a child
// process of its own that sees the fonts of a fontconfig configuration of
// the test's own.
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>

#include "standin/export/exportcheckpoints.h"
#include "standin/export/exportdocuments.h"
#include "support/annotatedpages.h"
#include "support/fixtures.h"

using namespace plakato::standin;
using namespace plakato::standin::exporttest;
using plakato::testing::FixtureDir;
using plakato::testing::pdfTextString;
using plakato::testing::writeAnnotatedPage;

namespace {

// The folder of the test's fonts and files, named to the child processes.
constexpr const char* kFolderVariable = "PLAKATO_TEST_FONT_FOLDER";

QString fontFile(const QString& family) {
  QProcess process;
  process.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{file}"), family});
  process.waitForFinished(30000);
  return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

enum class Change { None, Removed, Replaced };

// In the child: the export of the field's page with the test's fonts, the
// font file changed as `change` says once the sources are prepared (the
// text measured and drawn) and before the fonts are embedded. Exits 0 when
// the export is written.
[[noreturn]] void exportWithOwnFonts(const QString& folder, Change change, const QString& output) {
  qputenv("FONTCONFIG_FILE", QFile::encodeName(folder + QStringLiteral("/fonts.conf")));
  const QString copy = folder + QStringLiteral("/fonts/Copied.ttf");
  bool changed = false;
  watchExportCheckPoints([&](ExportStep step) {
    if (step != ExportStep::Placing || changed) return;
    changed = true;
    if (change == Change::Removed) QFile::remove(copy);
    if (change == Change::Replaced) {
      QFile::remove(copy);
      QFile::copy(folder + QStringLiteral("/Serif.ttf"), copy);
    }
  });
  Document document = pagesDocument(1, 200, 200, 0);
  document.editSpreads()[0].frames.append(
      graphicFrame(1, edges(10, 10, 200, 200), folder + QStringLiteral("/field.pdf"), 1, PdfCrop::Media));
  const bool written = exportDocument(document, output, kPresetHighQuality);
  std::fflush(nullptr);
  ::_exit(written && changed ? 0 : 1);
}

// A copy of the TrueType font `font` whose names say `to` where they said
// `from` (as many letters; in the name table's single-byte and UTF-16
// strings alike): another family and PostScript name, the same glyphs.
QByteArray renamed(QByteArray font, const QByteArray& from, const QByteArray& to) {
  const auto number = [&](qsizetype at, int bytes) {
    qint64 value = 0;
    for (int i = 0; i < bytes && at + i < font.size(); ++i) value = value << 8 | uchar(font[at + i]);
    return qsizetype(value);
  };
  QByteArray wideFrom, wideTo;
  for (char c : from) wideFrom.append('\0').append(c);
  for (char c : to) wideTo.append('\0').append(c);
  const qsizetype tables = number(4, 2);
  for (qsizetype i = 0; i < tables; ++i) {
    const qsizetype record = 12 + 16 * i;
    if (font.mid(record, 4) != "name") continue;
    const qsizetype offset = number(record + 8, 4), length = number(record + 12, 4);
    QByteArray names = font.mid(offset, length);
    names.replace(from, to).replace(wideFrom, wideTo);
    font.replace(offset, length, names);
  }
  return font;
}

// In the child: the export of the test's page of fields, with the fonts of
// the test's configuration. Exits 0 when the export is written.
[[noreturn]] void exportWithStrayFont(const QString& folder, const QString& output) {
  qputenv("FONTCONFIG_FILE", QFile::encodeName(folder + QStringLiteral("/fonts.conf")));
  Document document = pagesDocument(1, 200, 200, 0);
  document.editSpreads()[0].frames.append(
      graphicFrame(1, edges(10, 10, 200, 200), folder + QStringLiteral("/fields.pdf"), 1, PdfCrop::Media));
  const bool written = exportDocument(document, output, kPresetHighQuality);
  std::fflush(nullptr);
  ::_exit(written ? 0 : 1);
}

// The PostScript names of the fonts a PDF embeds (their descriptors'
// /FontName, without a subset's tag).
std::set<std::string> embeddedFonts(const QString& path) {
  QPDF pdf;
  pdf.processFile(QFile::encodeName(path).constData());
  std::set<std::string> names;
  for (QPDFObjectHandle object : pdf.getAllObjects()) {
    if (!object.isDictionary() || !object.getKey("/Type").isNameAndEquals("/FontDescriptor")) continue;
    QPDFObjectHandle name = object.getKey("/FontName");
    if (!name.isName()) continue;
    std::string font = name.getName().substr(1);
    if (font.size() > 7 && font[6] == '+') font = font.substr(7);
    names.insert(font);
  }
  return names;
}

}  // namespace

// A letter a field's font lacks is set in a font of the families
// scripts/install-deps.sh installs, chosen by the field's kind of face, and
// in no other font the machine holds, even one its configuration prefers:
// "ễ" in a Courier field printed in DejaVu Math TeX Gyre where
// fonts-dejavu-extra was installed. The test's configuration sees the
// system's fonts and a copy of DejaVu Sans of its own under another name
// ("Strayy Sans"), preferred for every kind of face. Courier's "Ł" is set in
// DejaVu Sans Mono, its "ễ" (which no monospaced face of those families
// has) in DejaVu Sans, as Helvetica's; Times' in DejaVu Serif.
TEST(FontFiles, LettersAFieldsFontLacksAreSetInTheInstalledFamilies) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::optional<FixtureDir> dir;
  QString folder = qEnvironmentVariable(kFolderVariable);
  if (folder.isEmpty()) {
    dir.emplace();
    folder = dir->path(QStringLiteral("stray"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/fonts")));
    QFile sans(fontFile(QStringLiteral("DejaVu Sans:style=Book")));
    ASSERT_TRUE(sans.open(QIODevice::ReadOnly)) << "DejaVu Sans (fonts-dejavu-core) is installed";
    QFile stray(folder + QStringLiteral("/fonts/Stray.ttf"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write(renamed(sans.readAll(), "DejaVu", "Strayy"));
    stray.close();
    QString preferred;
    for (const char* kind : {"monospace", "sans-serif", "serif"}) {
      preferred += QStringLiteral("<alias binding=\"strong\"><family>%1</family><prefer><family>Strayy Sans</family>"
                                  "</prefer></alias>\n")
                       .arg(QLatin1String(kind));
    }
    QFile config(folder + QStringLiteral("/fonts.conf"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                "<fontconfig>\n<dir>%1/fonts</dir>\n<cachedir>%1/cache</cachedir>\n%2"
                                "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n</fontconfig>\n")
                     .arg(folder, preferred)
                     .toUtf8());
    config.close();
    const auto field = [](const char* name, int bottom, const char* font, const char16_t* value) {
      return "/Subtype /Widget /F 4 /FT /Tx /T (" + std::string(name) + ") /Rect [20 " + std::to_string(bottom) +
             " 280 " + std::to_string(bottom + 40) + "] /DA (" + font + " 24 Tf 0 g) /V " +
             pdfTextString(QString::fromUtf16(value));
    };
    writeAnnotatedPage(folder + QStringLiteral("/fields.pdf"),
                       {"",
                        {field("mono", 200, "/Cour", u"\u0141\u00F3d\u017A \u1EC5"),
                         field("sans", 140, "/Helv", u"\u1EC5"), field("serif", 80, "/TiRo", u"\u1EC5")},
                        "",
                        {}});
    qputenv(kFolderVariable, folder.toUtf8());
  }
  const QString output = folder + QStringLiteral("/fields-out.pdf");
  EXPECT_EXIT(exportWithStrayFont(folder, output), ::testing::ExitedWithCode(0), "");
  qunsetenv(kFolderVariable);

  // The fonts embedded, and the files the test's configuration finds them in.
  const std::set<std::string> embedded = embeddedFonts(output);
  QStringList files;
  for (const std::string& name : embedded) {
    QProcess list;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), folder + QStringLiteral("/fonts.conf"));
    list.setProcessEnvironment(environment);
    list.start(QStringLiteral("fc-list"), {QStringLiteral(":postscriptname=") + QString::fromStdString(name),
                                           QStringLiteral("file")});
    list.waitForFinished(30000);
    files << QString::fromStdString(name) + QStringLiteral(" in ") +
                 QString::fromLocal8Bit(list.readAllStandardOutput()).trimmed().replace(u'\n', u' ');
  }
  const std::set<std::string> expected{"DejaVuSansMono", "DejaVuSans", "DejaVuSerif"};
  EXPECT_EQ(embedded, expected) << files.join(QStringLiteral("; ")).toStdString();
  const QString text = plakato::testing::pdfPageText(output, 1);
  EXPECT_TRUE(text.contains(QString::fromUtf16(u"\u0141\u00F3d\u017A \u1EC5"))) << text.toStdString();
  EXPECT_EQ(text.count(QChar(0x1EC5)), 3) << text.toStdString();
}

TEST(FontFiles, AFontFileChangedAfterItWasMeasuredIsEmbeddedAsMeasured) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The parent makes the folder; a child (this test run again) finds it
  // named in its environment.
  std::optional<FixtureDir> dir;
  QString folder = qEnvironmentVariable(kFolderVariable);
  if (folder.isEmpty()) {
    dir.emplace();
    folder = dir->path(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/fonts")));
    const QString sans = fontFile(QStringLiteral("DejaVu Sans:style=Book"));
    const QString serif = fontFile(QStringLiteral("DejaVu Serif:style=Book"));
    ASSERT_TRUE(sans.endsWith(QStringLiteral("DejaVuSans.ttf")) && serif.endsWith(QStringLiteral("DejaVuSerif.ttf")))
        << "DejaVu Sans and DejaVu Serif (fonts-dejavu-core) are installed: " << sans.toStdString() << ", "
        << serif.toStdString();
    ASSERT_TRUE(QFile::copy(sans, folder + QStringLiteral("/fonts/Copied.ttf")));
    ASSERT_TRUE(QFile::copy(serif, folder + QStringLiteral("/Serif.ttf")));
    QFile config(folder + QStringLiteral("/fonts.conf"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                "<fontconfig>\n<dir>%1/fonts</dir>\n<cachedir>%1/cache</cachedir>\n</fontconfig>\n")
                     .arg(folder)
                     .toUtf8());
    config.close();
    // A field valued in Cyrillic, which only the copied font has.
    writeAnnotatedPage(folder + QStringLiteral("/field.pdf"),
                       {"",
                        {"/Subtype /Widget /F 4 /FT /Tx /T (name) /Rect [20 200 280 240] /DA (/Helv 24 Tf 0 g) "
                         "/V <FEFF041F04400438043204350442002C0020043C04380440>"},
                        "",
                        {}});
    qputenv(kFolderVariable, folder.toUtf8());
  }
  const struct {
    const char* name;
    Change change;
  } changes[] = {{"kept", Change::None}, {"removed", Change::Removed}, {"replaced", Change::Replaced}};
  for (const auto& c : changes) {
    const QString output = folder + QStringLiteral("/%1.pdf").arg(QString::fromLatin1(c.name));
    EXPECT_EXIT(exportWithOwnFonts(folder, c.change, output), ::testing::ExitedWithCode(0), "") << c.name;
    if (c.change == Change::Removed) {
      EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/fonts/Copied.ttf")));
    }
    // The next export starts from the font as it was.
    QFile::remove(folder + QStringLiteral("/fonts/Copied.ttf"));
    QFile::copy(fontFile(QStringLiteral("DejaVu Sans:style=Book")), folder + QStringLiteral("/fonts/Copied.ttf"));
  }
  qunsetenv(kFolderVariable);

  // Each prints the value in the measured font's glyphs, pixel for pixel
  // alike, and reads it back.
  const QImage kept = plakato::testing::renderPdfPage(folder + QStringLiteral("/kept.pdf"), 1, 100);
  ASSERT_FALSE(kept.isNull());
  for (const char* name : {"kept", "removed", "replaced"}) {
    SCOPED_TRACE(name);
    const QString path = folder + QStringLiteral("/%1.pdf").arg(QString::fromLatin1(name));
    EXPECT_TRUE(plakato::testing::pdfPageText(path, 1).contains(QStringLiteral("Привет, мир")));
    const QImage printed = plakato::testing::renderPdfPage(path, 1, 100);
    ASSERT_EQ(printed.size(), kept.size());
    EXPECT_TRUE(printed == kept) << "the glyphs drawn are the measured font's";
  }
  // The value is printed: ink in the field.
  int ink = 0;
  for (int y = 0; y < kept.height(); ++y) {
    for (int x = 0; x < kept.width(); ++x) ink += qGray(kept.pixel(x, y)) < 128;
  }
  EXPECT_GT(ink, 200);
}
