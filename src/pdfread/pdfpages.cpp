/*
 * Opens a PDF through openInPoppler, keeps the device poppler reads through beside the document,
 * and turns on antialiasing for shapes and text. Page sizes and pictures then come from that one
 * document, by 0-based index, checked against the page count before each page is fetched.
 */
#include "pdfread/pdfpages.h"

#include <poppler-qt6.h>

#include <QIODevice>

#include <algorithm>

#include "common/termination.h"
#include "pdfread/popplerload.h"

namespace plakato {

std::unique_ptr<PdfPages> PdfPages::open(const QString& path) {
  // Never a file whose table poppler would make larger than the reading rule
  // allows (popplertables.h), nor one read while the program ends.
  PopplerOpening opening;
  try {
    opening = openInPoppler(path);
  } catch (const TerminationStop&) {
    // A stop for the program's end is swallowed here: the caller just gets no pages.
    return nullptr;
  }
  std::unique_ptr<Poppler::Document>& document = opening.document;
  if (!document || document->isLocked()) return nullptr;
  document->setRenderHint(Poppler::Document::Antialiasing);
  document->setRenderHint(Poppler::Document::TextAntialiasing);
  return std::unique_ptr<PdfPages>(new PdfPages(std::move(opening.file), std::move(document)));
}

// Members are destroyed in reverse order of declaration, so document_ goes before file_, the
// device it reads through.
PdfPages::PdfPages(std::unique_ptr<QIODevice> file, std::unique_ptr<Poppler::Document> document)
    : file_(std::move(file)), document_(std::move(document)) {}

PdfPages::~PdfPages() = default;

int PdfPages::pageCount() const { return document_->numPages(); }

QSizeF PdfPages::pageSize(int index) const {
  if (index < 0 || index >= pageCount()) return {};
  const std::unique_ptr<Poppler::Page> page = document_->page(index);
  return page ? page->pageSizeF() : QSizeF();
}

QImage PdfPages::render(int index, const QSize& bound) const {
  if (index < 0 || index >= pageCount() || bound.isEmpty()) return {};
  const std::unique_ptr<Poppler::Page> page = document_->page(index);
  if (!page) return {};
  const QSizeF points = page->pageSizeF();
  // A zero side would divide by zero in the resolution below.
  if (points.isEmpty()) return {};
  // For example, 595×842 points in a 1000×1000 bound: min(1.68, 1.19) × 72 ≈ 85.5 dpi, about
  // 707×1000 pixels.
  const double dpi = 72.0 * std::min(bound.width() / points.width(), bound.height() / points.height());
  QImage image = page->renderToImage(dpi, dpi);
  // Rounding may give a pixel more than the bound.
  if (image.width() > bound.width() || image.height() > bound.height()) {
    // Only the overflowing edge is trimmed, from the right and bottom.
    image = image.copy(0, 0, std::min(image.width(), bound.width()), std::min(image.height(), bound.height()));
  }
  return image;
}

}  // namespace plakato
