// Real PDFs written by other programs (tests/fixtures/pdf-corpus: producer
// output of TeX, office suites and PDF writers, damaged streams, encrypted
// files, filled forms, annotations) the whole way: added to the file list as
// the program adds documents, imposed by the engines with every script
// composed by the program and run by the stand-in, exported, and rendered
// with poppler. Each output page must keep the dark pixels of the source
// pages placed on it, and filled form fields their values. A file the
// program cannot place is refused, with a reason, when it is added.

#include <gtest/gtest.h>
#include <poppler-annotation.h>
#include <poppler-form.h>
#include <poppler-qt6.h>

#include <QDir>
#include <QFileInfo>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

#include "endtoendtesting.h"
#include "standin/export/exportpages.h"
#include "standin/document/placement.h"
#include "workspace/documentadding.h"
#include "workspace/filelistmodel.h"

namespace plakato {
namespace {

using namespace plakato::testing;

// Source and output are drawn at this resolution (the source at this times
// its scale), without antialiasing.
constexpr double kCompareDpi = 50;
// A source pixel this dark is content; the output keeps it when a pixel this
// dark lies within one pixel of where it lands (rounding at another scale,
// and poppler drawing a page inside a transparency group a shade lighter).
constexpr int kSourceDark = 128;
constexpr int kOutputDark = 192;
// The share of a source page's dark pixels its output must keep.
constexpr double kKeptShare = 0.97;

QString corpusFolder() { return QStringLiteral(PLAKATO_SOURCE_DIR "/tests/fixtures/pdf-corpus"); }

// The files that the program refuses, each with a part of the reason the
// operator is told. Every other file of the corpus is placed: viewers open
// them all.
const std::map<QString, QString>& expectedRefusals() {
  static const std::map<QString, QString> refusals{
      // Poppler opens it ("May not be a PDF file"), but its first 1024 bytes
      // hold no PDF header, so neither the stand-in nor a reader that keeps
      // to the header places it.
      {QStringLiteral("fuzz-16214.pdf"), QStringLiteral("no PDF header")},
  };
  return refusals;
}

std::unique_ptr<Poppler::Document> openForDrawing(const QString& path, bool annotations) {
  std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
  if (!document || document->isLocked()) return nullptr;
  document->setRenderHint(Poppler::Document::Antialiasing, false);
  document->setRenderHint(Poppler::Document::TextAntialiasing, false);
  document->setRenderHint(Poppler::Document::HideAnnotations, !annotations);
  return document;
}

QImage draw(const Poppler::Document& document, int index, double dpi) {
  const std::unique_ptr<Poppler::Page> page = document.page(index);
  return page ? page->renderToImage(dpi, dpi).convertToFormat(QImage::Format_Grayscale8) : QImage();
}

int grey(const QImage& image, int x, int y) { return image.constScanLine(y)[x]; }

// The darkest pixel within one pixel of (x, y); white outside the image.
int darkestAround(const QImage& image, int x, int y) {
  int darkest = 255;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int px = x + dx, py = y + dy;
      if (px >= 0 && py >= 0 && px < image.width() && py < image.height()) darkest = std::min(darkest, grey(image, px, py));
    }
  }
  return darkest;
}

int darkPixels(const QImage& image, const QRect& region, int threshold) {
  int dark = 0;
  const QRect r = region.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) dark += grey(image, x, y) < threshold;
  }
  return dark;
}

// A source file as the test draws it: without annotations (its content) and
// with them (what a viewer shows).
struct Source {
  std::unique_ptr<Poppler::Document> content, shown;
};

// One source page placed on an output page: the graphic's local mm (its
// displayed top-left at 0, 0) to the output page's mm, and the frame that
// clips it there.
struct Placement {
  QString file;
  int page = 0;  // 1-based
  QTransform localToOutput;
  QRectF frame;
};

// Rows added to the list, and the files refused with what the operator was
// told about each.
struct Listing {
  QList<FileListRow> rows;
  QStringList placedFiles;
  std::map<QString, QString> refused;
};

// What the comparison found.
struct Findings {
  int pagesChecked = 0;
  int darkPixelsChecked = 0;
  int fieldsChecked = 0;
  int annotationsChecked = 0;
  QStringList failures;
};

class PdfCorpus : public EnginesEndToEnd {
 protected:
  // Adds every file of the corpus to a file list as the program adds a
  // document.
  Listing listCorpus() {
    Listing listing;
    FileListModel list;
    StandardPageCounter counter;
    const QStringList names = QDir(corpusFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    EXPECT_EQ(names.size(), 32);
    for (const QString& name : names) {
      const QString path = QDir(corpusFolder()).filePath(name);
      const int before = list.count();
      dialogs->buttonDialogs.clear();
      dialogs->messages.clear();
      const int added = addDocumentToList(list, path, counter);
      EXPECT_EQ(list.count(), before + added);
      if (added > 0) {
        listing.placedFiles << path;
        continue;
      }
      QStringList told;
      for (const ButtonDialog& dialog : dialogs->buttonDialogs) told << dialog.explanation;
      told << dialogs->messages;
      listing.refused[name] = told.join(QStringLiteral(" / "));
    }
    listing.rows = list.rows();
    dialogs->buttonDialogs.clear();
    dialogs->messages.clear();
    return listing;
  }

  // Where each source page of the imposed document lands on each output
  // page: the frames of the stand-in's document, cut into output pages as
  // the preset cuts them, and the graphic in each frame where the layout
  // application's placing rules put it.
  std::vector<std::vector<Placement>> placements(const QString& preset) {
    std::vector<std::vector<Placement>> byPage;
    const standin::Document* document = application.activeDocument;
    EXPECT_NE(document, nullptr);
    if (!document) return byPage;
    const std::optional<standin::ExportLayout> layoutOfPreset = standin::exportLayoutForPreset(preset);
    EXPECT_TRUE(layoutOfPreset.has_value());
    for (const standin::ExportPage& page : standin::exportPages(*document, *layoutOfPreset)) {
      std::vector<Placement> onPage;
      const QTransform spreadToOutput = QTransform::fromTranslate(-page.media.left(), -page.media.top());
      for (const standin::Frame& frame : document->spreads().at(page.spreadIndex).frames) {
        if (!frame.graphic) continue;
        const QRectF bounds = frame.bounds.rect().normalized();
        if (!bounds.intersects(page.media)) continue;
        const QSizeF points = displayedSize(frame.graphic->file, frame.graphic->page);
        const QSizeF natural(points.width() * 25.4 / 72, points.height() * 25.4 / 72);
        const standin::GraphicPlacement placed =
            standin::placeGraphic(bounds, natural, frame.graphic->ops, frame.graphic->referencePoint);
        onPage.push_back(Placement{frame.graphic->file, frame.graphic->page, placed.localToSpread * spreadToOutput,
                                   spreadToOutput.mapRect(bounds).intersected(QRectF(QPointF(0, 0), page.media.size()))});
      }
      byPage.push_back(std::move(onPage));
    }
    return byPage;
  }

  QSizeF displayedSize(const QString& file, int page) {
    Source& source = sourceOf(file);
    const std::unique_ptr<Poppler::Page> p = source.content ? source.content->page(page - 1) : nullptr;
    return p ? p->pageSizeF() : QSizeF();
  }

  Source& sourceOf(const QString& file) {
    Source& source = sources_[file];
    if (!source.content) {
      source.content = openForDrawing(file, false);
      source.shown = openForDrawing(file, true);
    }
    return source;
  }

  // Renders every output page and compares it with the source pages placed
  // on it.
  Findings compare(const QString& output, const std::vector<std::vector<Placement>>& pages) {
    Findings findings;
    std::unique_ptr<Poppler::Document> exported = openForDrawing(output, false);
    EXPECT_TRUE(exported);
    if (!exported) return findings;
    EXPECT_EQ(exported->numPages(), int(pages.size()));
    for (int index = 0; index < std::min(exported->numPages(), int(pages.size())); ++index) {
      const QImage image = draw(*exported, index, kCompareDpi);
      for (const Placement& placement : pages[size_t(index)]) {
        const std::string where = QStringLiteral("%1 page %2 on output page %3 of %4")
                                      .arg(QFileInfo(placement.file).fileName())
                                      .arg(placement.page)
                                      .arg(index + 1)
                                      .arg(QFileInfo(output).fileName())
                                      .toStdString();
        comparePage(output, index, image, placement, where, findings);
      }
    }
    return findings;
  }

  void comparePage(const QString& output, int outputIndex, const QImage& image, const Placement& placement,
                   const std::string& where, Findings& findings) {
    const QTransform& m = placement.localToOutput;
    // The engines place pages upright here: a scale and a shift.
    if (std::abs(m.m12()) > 1e-9 || std::abs(m.m21()) > 1e-9 || std::abs(m.m11() - m.m22()) > 1e-9) {
      findings.failures << QString::fromStdString(where + ": placed turned or distorted, not compared");
      return;
    }
    Source& source = sourceOf(placement.file);
    const double scale = m.m11();
    const QImage content = draw(*source.content, placement.page - 1, kCompareDpi * scale);
    const QImage shown = draw(*source.shown, placement.page - 1, kCompareDpi * scale);
    if (content.isNull() || shown.isNull()) {
      findings.failures << QString::fromStdString(where + ": poppler cannot draw the source page");
      return;
    }
    const double pxPerMm = kCompareDpi / 25.4;
    const QPointF origin = m.map(QPointF(0, 0)) * pxPerMm;
    const QRect frame = QRectF(placement.frame.topLeft() * pxPerMm, placement.frame.bottomRight() * pxPerMm)
                            .toAlignedRect()
                            .adjusted(2, 2, -2, -2);
    const std::unique_ptr<Poppler::Page> sourcePage = source.content->page(placement.page - 1);
    const bool upright = sourcePage->orientation() == Poppler::Page::Portrait;
    // Source pixels -> output pixels.
    const auto toOutput = [&](const QRectF& sourcePx) { return sourcePx.translated(origin).toAlignedRect(); };
    const auto sourceRect = [&](const QRectF& normalised) {
      return QRectF(normalised.left() * content.width(), normalised.top() * content.height(),
                    normalised.width() * content.width(), normalised.height() * content.height());
    };

    // Printed annotations are looked at on their own; the page's content
    // around them must be kept pixel for pixel.
    std::vector<QRect> printedAreas;
    if (upright) {
      for (const std::unique_ptr<Poppler::Annotation>& annotation : sourcePage->annotations()) {
        const int flags = annotation->flags();
        if (flags & (Poppler::Annotation::Hidden | Poppler::Annotation::DenyPrint)) continue;
        const QRectF area = sourceRect(annotation->boundary());
        printedAreas.push_back(area.toAlignedRect().adjusted(-2, -2, 2, 2));
        if (annotation->subType() == Poppler::Annotation::AWidget) continue;  // form fields below
        const int before = darkPixels(shown, area.toAlignedRect(), kSourceDark);
        if (before == 0 || !frame.contains(toOutput(area))) continue;
        const int after = darkPixels(image, toOutput(area), kOutputDark);
        ++findings.annotationsChecked;
        if (after < before / 2) {
          findings.failures << QString::fromStdString(where) +
                                   QStringLiteral(": a printable annotation keeps %1 of %2 dark pixels").arg(after).arg(before);
        }
      }
      for (const std::unique_ptr<Poppler::FormField>& field : sourcePage->formFields()) {
        if (!field->isVisible() || !field->isPrintable()) continue;
        const QRectF area = sourceRect(field->rect());
        if (!frame.contains(toOutput(area))) continue;
        if (field->type() == Poppler::FormField::FormText) {
          const QString value = static_cast<const Poppler::FormFieldText&>(*field).text();
          if (value.trimmed().isEmpty()) continue;
          // The value prints as text where the field lies; an appearance
          // that draws it as a picture keeps its dark pixels instead.
          const QRectF regionMm((area.left() + origin.x()) / pxPerMm, (area.top() + origin.y()) / pxPerMm,
                                area.width() / pxPerMm, area.height() / pxPerMm);
          const QString printed = pdfTextInRegion(output, outputIndex + 1, regionMm.adjusted(-1, -1, 1, 1));
          if (printed.simplified().contains(value.simplified())) {
            ++findings.fieldsChecked;
            continue;
          }
          expectFieldPixelsKept(shown, image, area, toOutput, where + ": the field holding \"" + value.toStdString() +
                                                               "\" (printing \"" + printed.toStdString() + "\")",
                                findings);
        } else if (field->type() == Poppler::FormField::FormSignature ||
                   field->type() == Poppler::FormField::FormChoice) {
          expectFieldPixelsKept(shown, image, area, toOutput, where + ": a signature or choice field", findings);
        } else if (field->type() == Poppler::FormField::FormButton) {
          const auto& button = static_cast<const Poppler::FormFieldButton&>(*field);
          if (button.buttonType() == Poppler::FormFieldButton::Push || !button.state()) continue;
          // A button that is on prints its mark (where the mark is dark).
          const int before = darkPixels(shown, area.toAlignedRect(), kSourceDark);
          if (before == 0) continue;
          ++findings.fieldsChecked;
          const int after = darkPixels(image, toOutput(area), kOutputDark);
          if (after < before / 2) {
            findings.failures << QString::fromStdString(where) +
                                     QStringLiteral(": a button that is on keeps %1 of %2 dark pixels").arg(after).arg(before);
          }
        }
      }
    }

    int checked = 0, kept = 0;
    for (int y = 0; y < content.height(); ++y) {
      for (int x = 0; x < content.width(); ++x) {
        if (grey(content, x, y) >= kSourceDark) continue;
        const QPoint at(int(std::floor(x + origin.x())), int(std::floor(y + origin.y())));
        if (!frame.contains(at)) continue;  // the frame clips the page
        if (std::any_of(printedAreas.begin(), printedAreas.end(), [&](const QRect& r) { return r.contains(x, y); })) {
          continue;
        }
        ++checked;
        kept += darkestAround(image, at.x(), at.y()) < kOutputDark;
      }
    }
    ++findings.pagesChecked;
    findings.darkPixelsChecked += checked;
    if (checked > 0 && kept < kKeptShare * checked) {
      findings.failures << QString::fromStdString(where) +
                               QStringLiteral(": keeps %1 of %2 dark pixels").arg(kept).arg(checked);
    }
  }

  // The dark pixels inside a field's edges, as a viewer shows it, are kept
  // (half of them at least: the viewer draws some fields its own way). A
  // field that shows nothing dark at this scale is not counted.
  template <typename ToOutput>
  static void expectFieldPixelsKept(const QImage& shown, const QImage& image, const QRectF& area,
                                    const ToOutput& toOutput, const std::string& what, Findings& findings) {
    const QRect inside = area.toAlignedRect().adjusted(2, 2, -2, -2);
    const int before = darkPixels(shown, inside, kSourceDark);
    if (before == 0) return;
    ++findings.fieldsChecked;
    const int after = darkPixels(image, toOutput(QRectF(inside)), kOutputDark);
    if (after < before / 2) {
      findings.failures << QString::fromStdString(what) +
                               QStringLiteral(" keeps %1 of %2 dark pixels").arg(after).arg(before);
    }
  }

  // A job of pages of the given size (mm, as typed) and bleed (none: no
  // bleed), centred at 100 % unless the test says otherwise.
  static Job corpusJob(const char* width, const char* height, const char* bleed) {
    Job job;
    job.settings.pageWidthMm = QString::fromLatin1(width);
    job.settings.pageHeightMm = QString::fromLatin1(height);
    job.settings.bleed = bleed ? Bleed::On : Bleed::Off;
    if (bleed) job.settings.bleedMm = QString::fromLatin1(bleed);
    return job;
  }

  // Imposes the job, exports it with the preset, compares every placed page
  // with its source and says what was compared.
  Findings imposeAndCompare(Job& job, const QString& preset, const char* name, int placedPages,
                            int leastDarkPixels) {
    const QString path = imposeAndExport(job, preset, QStringLiteral("corpus %1").arg(QLatin1String(name)));
    const Findings findings = compare(path, placements(preset));
    std::cout << name << ": " << findings.pagesChecked << " placed pages compared, " << findings.darkPixelsChecked
              << " dark pixels, " << findings.fieldsChecked << " form fields, " << findings.annotationsChecked
              << " other annotations\n";
    EXPECT_EQ(findings.pagesChecked, placedPages) << name;
    EXPECT_GT(findings.darkPixelsChecked, leastDarkPixels) << name;
    EXPECT_TRUE(findings.failures.isEmpty()) << findings.failures.join('\n').toStdString();
    return findings;
  }

  std::map<QString, Source> sources_;
};

TEST_F(PdfCorpus, FilesAreListedOrRefusedWithTheirReasonWhenTheyAreAdded) {
  const Listing listing = listCorpus();
  std::cout << "placed: " << listing.placedFiles.size() << " files, " << listing.rows.size() << " pages\n";
  for (const auto& [name, reason] : listing.refused) std::cout << "refused: " << name.toStdString() << ": " << reason.toStdString() << "\n";
  std::map<QString, QString> refusedNames;
  for (const auto& [name, reason] : listing.refused) refusedNames[name] = QString();
  std::map<QString, QString> expectedNames;
  for (const auto& [name, reason] : expectedRefusals()) expectedNames[name] = QString();
  EXPECT_EQ(refusedNames, expectedNames);
  for (const auto& [name, part] : expectedRefusals()) {
    const auto found = listing.refused.find(name);
    if (found == listing.refused.end()) continue;
    EXPECT_TRUE(found->second.contains(part)) << name.toStdString() << ": " << found->second.toStdString();
    // The operator learns which file was not added, and why, naming the full
    // path once.
    EXPECT_TRUE(found->second.contains(QStringLiteral("[%1] ").arg(name))) << found->second.toStdString();
    EXPECT_EQ(found->second.count(QDir(corpusFolder()).filePath(name)), 1) << found->second.toStdString();
  }
  // Every file that is listed is one poppler draws, page for page.
  for (const QString& path : listing.placedFiles) {
    const std::unique_ptr<Poppler::Document> document = openForDrawing(path, true);
    ASSERT_TRUE(document) << path.toStdString();
    for (int page = 0; page < document->numPages(); ++page) {
      EXPECT_FALSE(draw(*document, page, 10).isNull()) << path.toStdString() << " page " << page + 1;
    }
  }
}

// Every page of every listed file, one to a sheet of 280 x 280 mm at 100 %,
// centred: portrait and landscape pages alike show whole.
TEST_F(PdfCorpus, SinglePagesKeepWhatTheirSourcePagesPrint) {
  const Listing listing = listCorpus();
  Job job = corpusJob("280", "280", nullptr);
  job.settings.pasteKind = PasteKind::SinglePage;
  job.rows = listing.rows;
  const Findings findings =
      imposeAndCompare(job, standin::kPresetHighQuality, "single pages", int(listing.rows.size()), 100000);
  // The filled forms: "abc potato", "salad πʬ xyz", the buttons that are on
  // and the signature.
  EXPECT_GE(findings.fieldsChecked, 5);
}

// Multi-up: every page of every listed file at 50 %, four to a sheet (2 × 2,
// one-sided, vertical order), each centred in its slot of 110 × 145 mm.
TEST_F(PdfCorpus, MultiUpSheetsKeepEveryPageAtItsScale) {
  const Listing listing = listCorpus();
  Job job = corpusJob("110", "145", "3");
  job.settings.scaleWidthPercent = job.settings.scaleHeightPercent = QStringLiteral("50");
  job.settings.mode = Mode::MultiUp;
  job.settings.multiUpRows = job.settings.multiUpColumns = QStringLiteral("2");
  job.rows = listing.rows;
  imposeAndCompare(job, standin::kPresetPress, "multi-up", int(listing.rows.size()), 20000);
}

// A saddle-stitched booklet of the first page of every listed file, Letter
// pages, printer spreads exported as one PDF page each.
TEST_F(PdfCorpus, BookletSpreadsKeepEveryPage) {
  const Listing listing = listCorpus();
  Job job = corpusJob("215.9", "279.4", "3");
  job.settings.mode = Mode::Booklet;
  job.settings.bookletKind = BookletKind::SaddleStitch;
  for (const FileListRow& row : listing.rows) {
    if (row.page == QLatin1String("1")) job.rows << row;
  }
  dialogs->yesNoAnswers.enqueue(true);  // blank pages to make up the last sheet
  imposeAndCompare(job, standin::kPresetSpreads, "saddle-stitched booklet", int(listing.placedFiles.size()), 20000);
}

}  // namespace
}  // namespace plakato
