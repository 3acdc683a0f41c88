// The PDFs the stand-in opened to count the pages of the files it places,
// kept, by absolute path and for the version they were opened at, until the
// export takes them or they are let go (placedpdfs.h). Each holds the objects
// qpdf parsed of its file and what was measured of them, not the file's
// bytes (openedpdf.h).

#include <QThreadPool>
#include <map>
#include <optional>

#include "pdfread/openedpdf.h"
#include "pdfread/pdfinfo.h"
#include "standin/document/placedpdfs.h"

namespace plakato::standin {

namespace {

class KeptPdfs : public PlacedPdfs {
 public:
  KeptPdfs() {
    freeing_.setMaxThreadCount(1);
    freeing_.setObjectName(QStringLiteral("export freeing"));
  }
  // What is being taken apart is finished before anything else goes.
  ~KeptPdfs() override { freeing_.waitForDone(); }

  int countPages(const QString& path, const FileVersion& version) override {
    std::optional<OpenedPdf> opened;
    const int pages = countPdfPagesToPlace(path, version, &opened);
    if (opened) {
      kept_.insert_or_assign(path, std::move(*opened));
    } else {
      kept_.erase(path);
    }
    return pages;
  }

  std::unique_ptr<OpenedPdf> take(const QString& path) override {
    const auto found = kept_.find(path);
    if (found == kept_.end()) return nullptr;
    auto opened = std::make_unique<OpenedPdf>(std::move(found->second));
    kept_.erase(found);
    if (!(regularFileVersion(path) == std::optional<FileVersion>(opened->version)) || opened->changed()) {
      return nullptr;
    }
    return opened;
  }

  // Taken apart aside, as a finished export is.
  void letGo() override {
    if (kept_.empty()) return;
    freeAside(std::make_shared<std::map<QString, OpenedPdf>>(std::move(kept_)));
    kept_.clear();
  }
  bool holds(const QString& path) const override { return kept_.count(path) > 0; }

  void freeAside(std::shared_ptr<void> finished) override {
    freeing_.start([finished = std::move(finished)]() mutable { finished.reset(); });
  }

 private:
  std::map<QString, OpenedPdf> kept_;
  QThreadPool freeing_;
};

}  // namespace

std::unique_ptr<PlacedPdfs> makePlacedPdfs() { return std::make_unique<KeptPdfs>(); }

}  // namespace plakato::standin
