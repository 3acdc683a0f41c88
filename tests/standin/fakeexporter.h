#pragma once
// A PdfExporter for tests: records every call and answers as told.

#include <QList>
#include <QString>

#include "standin/document/exporter.h"

namespace plakato::standin::testing {

class FakeExporter : public PdfExporter {
 public:
  struct Call {
    int documentSerial = 0;
    int pageCount = 0;
    QString path;
    QString preset;
  };

  bool exportPdf(Application&, const Document& document, const QString& path, const QString& presetName,
                 QString* error, QList<LeftOutPage>* leftOut) override {
    calls.append(Call{document.serial, document.pageCount(), path, presetName});
    if (!succeed && error) *error = QStringLiteral("the disk is full");
    if (succeed && leftOut) *leftOut = leavesOut;
    return succeed;
  }

  bool succeed = true;
  QList<LeftOutPage> leavesOut;  // what a successful export says it left out
  QList<Call> calls;
};

}  // namespace plakato::standin::testing
