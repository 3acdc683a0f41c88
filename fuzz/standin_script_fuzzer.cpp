// Fuzz target: arbitrary bytes run as scripts through the stand-in
// page-layout application. Every input gets a fresh application; saves and
// exports may write only inside this run's scratch output folder
// (scratch.h), which the input names by its placeholder.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scratch.h"
#include "pdfread/openedsources.h"
#include "standin/document/documentfile.h"
#include "standin/script/standinrunner.h"

namespace {

using namespace plakato;

// A small valid PDF of the given number of pages.
QByteArray minimalPdf(int pages) {
  QByteArray out = "%PDF-1.4\n";
  QList<qsizetype> offsets;
  auto object = [&](const QByteArray& body) {
    offsets.append(out.size());
    out += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  QByteArray kids;
  for (int i = 0; i < pages; ++i) kids += QByteArray::number(3 + i) + " 0 R ";
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
  for (int i = 0; i < pages; ++i) object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >>");
  const qsizetype xref = out.size();
  out += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (qsizetype offset : offsets) out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
  out += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         QByteArray::number(xref) + "\n%%EOF\n";
  return out;
}

class ScratchExporter : public standin::PdfExporter {
 public:
  bool exportPdf(standin::Application&, const standin::Document& document, const QString& path,
                 const QString&, QString* error, QList<LeftOutPage>*) override {
    // Touch what an exporter reads, write nothing.
    int frames = 0;
    for (int s = 0; s < document.spreads().size(); ++s) {
      frames += int(document.spreads()[s].frames.size());
      (void)document.spreadBleedRect(s);
    }
    if (path.endsWith(QStringLiteral("fail.pdf"))) {
      if (error) *error = QStringLiteral("refused");
      return false;
    }
    return frames >= 0;
  }
};

QString inScratch(const char* name) { return QDir(fuzz::scratchFolder()).filePath(QLatin1String(name)); }

// Everything the document file keeps of a document but its name.
bool sameContent(const standin::Document& a, const standin::Document& b) {
  return a.preferences() == b.preferences() && a.masterMargins() == b.masterMargins() &&
         a.rulerOrigin() == b.rulerOrigin() && a.transformReferencePoint() == b.transformReferencePoint() &&
         a.swatches() == b.swatches() && a.spreads() == b.spreads();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (fuzz::scratchFolder().isEmpty()) __builtin_trap();  // no scratch folder: nothing would run as meant
  QDir().mkpath(inScratch("out"));
  QFile pdf(inScratch("source.pdf"));
  if (pdf.open(QIODevice::WriteOnly)) pdf.write(minimalPdf(3));
  pdf.close();
  QImage image(8, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  image.save(inScratch("photo.png"), "PNG");
  standin::Document document;
  document.setPagesPerDocument(4);
  standin::DocumentFile::save(document, inScratch("saved.indd"), nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QString source = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  source.replace(fuzz::kScratchPlaceholder, fuzz::scratchFolder());
  OpenedSources sources;
  standin::Application application(sources);
  const QString allowed = inScratch("out") + QLatin1Char('/');
  application.writeGuard = [allowed](const QString& path) {
    return QDir::cleanPath(path).startsWith(allowed);
  };
  ScratchExporter exporter;
  standin::StandInRunner runner(application, exporter);
  // A form feed separates the scripts of one run (a document, placements,
  // an export, a save), which share the application as they do in a job.
  const QStringList scripts = source.split(QChar(u'\f'));
  for (qsizetype i = 0; i < scripts.size() && i < 16; ++i) {
    // The documents as they were (their lists are shared until they change).
    std::vector<standin::Document> before;
    for (const auto& document : application.documents) before.push_back(*document);
    const QString reply = runner.run(scripts[i]);
    // A change of a document's content always moves its revision.
    for (const standin::Document& was : before) {
      const standin::Document* now = application.findDocument(was.serial);
      if (now && now->revision() == was.revision() && !sameContent(*now, was)) __builtin_trap();
    }
    // Every reply is one of the three forms.
    if (reply.startsWith(QStringLiteral("Compile error: ")) || reply.startsWith(QStringLiteral("Execute error: "))) {
      if (!reply.contains(QStringLiteral("\nDetails: "))) __builtin_trap();
    } else if (reply.contains(QLatin1Char('"'))) {
      __builtin_trap();
    }
  }
  return 0;
}
