#pragma once
// A PDF held open for drawing its pages one after another, asking nobody
// anything: the stand-in's document window draws the pages of its own export
// from it. A page that cannot be drawn is a null image.

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <memory>

class QIODevice;

namespace Poppler {
class Document;
}

namespace plakato {

class PdfPages {
 public:
  // Null when the file cannot be read as PDF or is locked, when poppler's
  // table would be larger than the reading rule allows (popplertables.h),
  // and when the program is ending.
  static std::unique_ptr<PdfPages> open(const QString& path);
  ~PdfPages();
  PdfPages(const PdfPages&) = delete;
  PdfPages& operator=(const PdfPages&) = delete;

  int pageCount() const;
  // The size in points as a viewer shows the page (0-based index); empty
  // when there is no such page.
  QSizeF pageSize(int index) const;
  // The page drawn as large as fits in bound (pixels), its proportions kept,
  // on white paper.
  QImage render(int index, const QSize& bound) const;

 private:
  PdfPages(std::unique_ptr<QIODevice> file, std::unique_ptr<Poppler::Document> document);
  // What poppler reads the file through (none: by its path), kept past the
  // document.
  std::unique_ptr<QIODevice> file_;
  std::unique_ptr<Poppler::Document> document_;
};

}  // namespace plakato
