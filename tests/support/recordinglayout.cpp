/*
 * A layout that draws nothing and records each call as a RecordedCall of operation name and
 * argument strings, in call order, with a count for each operation. Methods taking a request also
 * keep the request itself in a list of its type. Every call passes through record, which runs the
 * beforeAnswer hook and decides success from the occurrences given to failOn, so failOn must come
 * before the call it targets.
 */
#include "support/recordinglayout.h"

#include "common/numbers.h"

namespace plakato::testing {

QString RecordedCall::toString() const {
  return operation + QLatin1Char('(') + arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Occurrences count from 1 for each operation: failOn("placePage", 2) makes only the second
// placePage return false; repeating a pair changes nothing.
void RecordingLayout::failOn(const QString& operation, int occurrence) {
  failures_[operation].insert(occurrence);
}

// Zero for an operation never called.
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
  // The count is raised before the failure check, so the first call is occurrence 1; the hook sees
  // the call already listed and counted, and runs before the answer is decided.
  const int occurrence = ++counts_[operation];
  if (beforeAnswer) beforeAnswer(call);
  return !failures_.value(operation).contains(occurrence);
}

namespace {

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
QString number(double value) { return formatNumber(value); }
QString whole(std::int64_t value) { return formatNumber(double(value)); }
QString binding(BindingSide b) { return flag(b == BindingSide::Right); }

}  // namespace

// Arguments in a fixed order: numbers through formatNumber, booleans as 1 or 0, right-hand binding
// as 1.
QStringList RecordingLayout::arguments(const SinglePageDocumentRequest& r) {
  return {whole(r.pages), number(r.widthMm), number(r.heightMm), number(r.bleedMm),
          flag(r.facingPages), binding(r.binding)};
}

QStringList RecordingLayout::arguments(const SpreadDocumentRequest& r) {
  return {whole(r.spreads), number(r.widthMm), number(r.heightMm), binding(r.binding),
          number(r.bleedMm)};
}

QStringList RecordingLayout::arguments(const PlacementRequest& r) {
  // crop and fit go out as plain integers; the last entry is 1 only for PlaceOn::Page.
  return {whole(r.target),       r.file,
          whole(r.sourcePage),   flag(r.transparent),
          QString::number(r.crop), QString::number(int(r.fit)),
          number(r.frame.left),  number(r.frame.top),
          number(r.frame.right), number(r.frame.bottom),
          number(r.scaleX),      number(r.scaleY),
          number(r.offsetX),     number(r.offsetY),
          number(r.rotation),    flag(r.stroke),
          flag(r.placeOn == PlaceOn::Page)};
}

QStringList RecordingLayout::arguments(const CaptionRequest& r) {
  return {whole(r.page),         number(r.frame.left), number(r.frame.top),
          number(r.frame.right), number(r.frame.bottom), r.text,
          r.colour,              number(r.pointSize)};
}

bool RecordingLayout::makeSinglePageDocument(const SinglePageDocumentRequest& request) {
  singlePageDocuments << request;
  return record(QStringLiteral("makeSinglePageDocument"), arguments(request));
}

bool RecordingLayout::makeSpreadDocument(const SpreadDocumentRequest& request) {
  spreadDocuments << request;
  return record(QStringLiteral("makeSpreadDocument"), arguments(request));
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
  const bool ok = record(QStringLiteral("exportPdf"), QStringList{outputName} + settings.toList());
  // Only a failing call copies failureReason; a success clears the previous reason.
  lastFailureReason_ = ok ? QString() : failureReason;
  return ok;
}

bool RecordingLayout::saveDocument(const QString& outputName, const OutputSettings& settings) {
  const bool ok = record(QStringLiteral("saveDocument"), QStringList{outputName} + settings.toList());
  lastFailureReason_ = ok ? QString() : failureReason;
  return ok;
}

QString RecordingLayout::listPdfPresets() {
  // The result of record is ignored, so failOn only counts these calls and the reply is
  // presetListReply whatever the occurrence.
  record(QStringLiteral("listPdfPresets"), {});
  return presetListReply;
}

QString RecordingLayout::countDocumentPages(const QString& path) {
  record(QStringLiteral("countDocumentPages"), {path});
  return pageCountReplies.value(path);
}

void RecordingLayout::activateSelf() { record(QStringLiteral("activateSelf"), {}); }

}  // namespace plakato::testing
