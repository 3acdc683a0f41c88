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

#include "indesign/layoutscripts.h"

namespace plakato::testing {

// One call as it reached the layout scripts: the operation's name (the
// LayoutScripts method: "makeSinglePageDocument", "makeSpreadDocument",
// "placePage", "addCaption", "exportPdf", "saveDocument", "listPdfPresets",
// "countDocumentPages", "activateSelf") and its arguments as texts, in the
// method's order. placePage lists the request's fields in their order, the
// page mode last; exportPdf and saveDocument list the output name and then
// the sixteen output settings.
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
  QList<PlacementRequest> placements;
  QList<CaptionRequest> captions;

  // The n-th call (1-based) of an operation returns false. Operations that
  // return no Boolean ignore this.
  void failOn(const QString& operation, int occurrence = 1);
  // Runs before every call is answered (after it is recorded); may throw.
  std::function<void(const RecordedCall&)> beforeAnswer;

  // Replies of the queries.
  QString presetListReply;
  QHash<QString, QString> pageCountReplies;  // by path; missing: ""

  int count(const QString& operation) const;
  QList<RecordedCall> callsOf(const QString& operation) const;
  QStringList operations() const;  // the operations' names, in order

  bool makeSinglePageDocument(const QString& pages, const QString& widthMm,
                              const QString& heightMm, const QString& bleedMm,
                              const QString& facing, const QString& binding) override;
  bool makeSpreadDocument(const QString& spreads, const QString& widthMm,
                          const QString& heightMm, const QString& binding,
                          const QString& bleedMm) override;
  bool placePage(const PlacementRequest& request) override;
  bool addCaption(const CaptionRequest& request) override;
  bool exportPdf(const QString& outputName, const OutputSettings& settings) override;
  bool saveDocument(const QString& outputName, const OutputSettings& settings) override;
  QString listPdfPresets() override;
  QString countDocumentPages(const QString& path) override;
  void activateSelf() override;

  // The arguments of a request as placePage records them.
  static QStringList arguments(const PlacementRequest& request);
  static QStringList arguments(const CaptionRequest& request);

 private:
  bool record(const QString& operation, const QStringList& arguments);
  QHash<QString, QSet<int>> failures_;
  QHash<QString, int> counts_;
};

}  // namespace plakato::testing
