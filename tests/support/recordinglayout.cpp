#include "support/recordinglayout.h"

namespace plakato::testing {

QString RecordedCall::toString() const {
  return operation + QLatin1Char('(') + arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void RecordingLayout::failOn(const QString& operation, int occurrence) {
  failures_[operation].insert(occurrence);
}

int RecordingLayout::count(const QString& operation) const { return counts_.value(operation); }

QList<RecordedCall> RecordingLayout::callsOf(const QString& operation) const {
  QList<RecordedCall> found;
  for (const RecordedCall& call : calls) {
    if (call.operation == operation) found << call;
  }
  return found;
}

QStringList RecordingLayout::operations() const {
  QStringList names;
  for (const RecordedCall& call : calls) names << call.operation;
  return names;
}

bool RecordingLayout::record(const QString& operation, const QStringList& arguments) {
  const RecordedCall call{operation, arguments};
  calls << call;
  const int occurrence = ++counts_[operation];
  if (beforeAnswer) beforeAnswer(call);
  return !failures_.value(operation).contains(occurrence);
}

QStringList RecordingLayout::arguments(const PlacementRequest& r) {
  return {r.page,  r.file,   r.sourcePage, r.transparent, r.crop,     r.fit,
          r.left,  r.top,    r.right,      r.bottom,      r.scaleX,   r.scaleY,
          r.offsetX, r.offsetY, r.rotation, r.stroke,    QString::number(r.pageMode)};
}

QStringList RecordingLayout::arguments(const CaptionRequest& r) {
  return {r.page, r.left, r.top, r.right, r.bottom, r.text, r.colour, r.pointSize, r.unused};
}

bool RecordingLayout::makeSinglePageDocument(const QString& pages, const QString& widthMm,
                                             const QString& heightMm, const QString& bleedMm,
                                             const QString& facing, const QString& binding) {
  return record(QStringLiteral("makeSinglePageDocument"),
                {pages, widthMm, heightMm, bleedMm, facing, binding});
}

bool RecordingLayout::makeSpreadDocument(const QString& spreads, const QString& widthMm,
                                         const QString& heightMm, const QString& binding,
                                         const QString& bleedMm) {
  return record(QStringLiteral("makeSpreadDocument"),
                {spreads, widthMm, heightMm, binding, bleedMm});
}

bool RecordingLayout::placePage(const PlacementRequest& request) {
  placements << request;
  return record(QStringLiteral("placePage"), arguments(request));
}

bool RecordingLayout::addCaption(const CaptionRequest& request) {
  captions << request;
  return record(QStringLiteral("addCaption"), arguments(request));
}

bool RecordingLayout::exportPdf(const QString& outputName, const OutputSettings& settings) {
  return record(QStringLiteral("exportPdf"), QStringList{outputName} + settings.toList());
}

bool RecordingLayout::saveDocument(const QString& outputName, const OutputSettings& settings) {
  return record(QStringLiteral("saveDocument"), QStringList{outputName} + settings.toList());
}

QString RecordingLayout::listPdfPresets() {
  record(QStringLiteral("listPdfPresets"), {});
  return presetListReply;
}

QString RecordingLayout::countDocumentPages(const QString& path) {
  record(QStringLiteral("countDocumentPages"), {path});
  return pageCountReplies.value(path);
}

void RecordingLayout::activateSelf() { record(QStringLiteral("activateSelf"), {}); }

}  // namespace plakato::testing
