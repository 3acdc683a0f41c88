#pragma once
// A LayoutScripts that records every call with its arguments instead of
// running scripts, and answers as the test scripts it: any call can be made
// to fail (return false) or to run a hook first (to throw, or to look at the
// program's state in the middle of a run).

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

#include "indesign/layoutscripts.h"

namespace plakato::testing {

// One call as it reached the layout scripts: the operation's name (the
// LayoutScripts method: "makeSinglePageDocument", "makeSpreadDocument",
// "placePage", "addCaption", "exportPdf", "saveDocument", "listPdfPresets",
// "countDocumentPages", "activateSelf") and its arguments as texts, numbers
// written with formatNumber, flags and choices as "1" / "0" and codes:
//  - makeSinglePageDocument: pages, width, height, bleed, facing pages,
//    binding ("1" right to left);
//  - makeSpreadDocument: spreads, width, height, binding, bleed;
//  - placePage: target, file, source page, transparent, crop row, fit code,
//    left, top, right, bottom, scales, offsets, rotation, stroke, and last
//    the page mode ("1" a page, "0" a spread);
//  - addCaption: page, left, top, right, bottom, text, colour, point size;
//  - exportPdf and saveDocument: the output name and then the sixteen output
//    settings.
struct RecordedCall {
  QString operation;
  QStringList arguments;
  QString toString() const;  // "placePage(1, /a.pdf, …)"
  friend bool operator==(const RecordedCall&, const RecordedCall&) = default;
};

class RecordingLayout : public LayoutScripts {
 public:
  // Everything, in order.
  QList<RecordedCall> calls;
  // The requests themselves, in order.
  QList<SinglePageDocumentRequest> singlePageDocuments;
  QList<SpreadDocumentRequest> spreadDocuments;
  QList<PlacementRequest> placements;
  QList<CaptionRequest> captions;

  // The n-th call (1-based) of an operation returns false. Operations that
  // return no Boolean ignore this.
  void failOn(const QString& operation, int occurrence = 1);
  // Runs before every call is answered (after it is recorded); may throw.
  std::function<void(const RecordedCall&)> beforeAnswer;

  // The reason a failing exportPdf or saveDocument gives (lastFailureReason()).
  QString failureReason;

  // The pages the layout application says it left out, until they are
  // taken (takeLeftOutPages(), which is not recorded as a call): a test or
  // its beforeAnswer hook notes them.
  QList<LeftOutPage> leftOut;

  // Replies of the queries.
  QString presetListReply;
  QHash<QString, QString> pageCountReplies;  // by path; missing: ""

  int count(const QString& operation) const;
  QList<RecordedCall> callsOf(const QString& operation) const;
  QStringList operations() const;  // the operations' names, in order

  bool makeSinglePageDocument(const SinglePageDocumentRequest& request) override;
  bool makeSpreadDocument(const SpreadDocumentRequest& request) override;
  bool placePage(const PlacementRequest& request) override;
  bool addCaption(const CaptionRequest& request) override;
  bool exportPdf(const QString& outputName, const OutputSettings& settings) override;
  bool saveDocument(const QString& outputName, const OutputSettings& settings) override;
  QString listPdfPresets() override;
  QString countDocumentPages(const QString& path) override;
  void activateSelf() override;
  QString lastFailureReason() const override { return lastFailureReason_; }
  QList<LeftOutPage> takeLeftOutPages() override { return std::exchange(leftOut, {}); }

  // The arguments of a request as its call records them.
  static QStringList arguments(const SinglePageDocumentRequest& request);
  static QStringList arguments(const SpreadDocumentRequest& request);
  static QStringList arguments(const PlacementRequest& request);
  static QStringList arguments(const CaptionRequest& request);

 private:
  bool record(const QString& operation, const QStringList& arguments);
  QString lastFailureReason_;
  QHash<QString, QSet<int>> failures_;
  QHash<QString, int> counts_;
};

}  // namespace plakato::testing
