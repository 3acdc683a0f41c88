#pragma once
// The page-layout application as the engines and the run control drive it:
// each operation composes one AppleScript (scripttexts.h), runs it through the
// session's runner and judges the reply.
//
// Operations that return a Boolean compare the reply with "true", ignoring
// case; any other reply (the text false, a "Compile error: …" or
// "Execute error: …" text, or the refusal of a number that is not finite)
// is shown unchanged in a message box and the result is false. When the
// runner knows why the script failed (ScriptRunner::lastFailureReason), the
// reason follows the reply on a second line. The export and the save show
// nothing of their own: their failure is told once, by the run's outcome,
// with lastFailureReason() on its second line. The queries hand their reply
// back as it comes and show nothing.
//
// Once the program is asked to end (SIGTERM, SIGINT: common/termination.h),
// no document is made, placed into or exported any more: each such operation
// fails at once, before its script, with the reason "プログラムが終了するため、
// 途中で止めました", so that the run ends within a script. A save still runs:
// it keeps the work.

#include <QString>
#include <optional>

#include "indesign/layoutscripts.h"
#include "indesign/layoutsession.h"
#include "indesign/scripttexts.h"

namespace plakato {

class LayoutApplication : public LayoutScripts {
 public:
  explicit LayoutApplication(LayoutSession& session);

  bool makeSinglePageDocument(const SinglePageDocumentRequest& request) override;
  bool makeSpreadDocument(const SpreadDocumentRequest& request) override;
  // With a runner whose application fails the whole placing of a source
  // that is gone or cannot be read (failsPlacingOfUnreadableSources(): the
  // osascript runner), the source is looked at first: one that cannot be
  // read (unreadableFileReason(), common/regularfile.h) is left out, no
  // script is sent for it, and the placing counts as done, so that the
  // run goes on with every other page; the page is noted with its reason
  // for takeLeftOutPages().
  bool placePage(const PlacementRequest& request) override;
  bool addCaption(const CaptionRequest& request) override;
  // The PDF goes to pdfFolder/outputName.pdf when askPdfFolder is exactly "0"
  // (and pdfFolder is set); otherwise a save dialog asks, and cancelling it
  // returns false without a message. Either failure leaves its reason in
  // lastFailureReason(): the cancelled dialog, the refused name, the runner's
  // reason, else the reply itself.
  bool exportPdf(const QString& outputName, const OutputSettings& settings) override;
  // The same for the layout document, with inddFolder, askInddFolder and ".indd".
  bool saveDocument(const QString& outputName, const OutputSettings& settings) override;
  QString listPdfPresets() override;
  // The reply's leading number is the count; an error text reads as 0.
  QString countDocumentPages(const QString& path) override;
  void activateSelf() override;
  QString lastFailureReason() const override { return failureReason_; }
  // The pages left out here (their sources unreadable before their
  // placing), then those the runner's application left out.
  QList<LeftOutPage> takeLeftOutPages() override;

  // True when the reply is "true" in any letter case.
  static bool isTrueReply(const QString& reply);

 private:
  // Whether an operation runs after the program was asked to end.
  enum class AtEnding { Stop, Run };
  // Runs the script and judges the reply. A failure is shown (the reply as it
  // came, the runner's reason on a second line) unless reason is given: it
  // then receives why, for the caller to tell with its outcome.
  bool runJudged(const ComposedScript& script, QString* reason = nullptr, AtEnding atEnding = AtEnding::Stop);
  QString runQuery(const ComposedScript& script);
  // Where the file goes: the folder's item or the save dialog's choice;
  // nothing when the dialog was cancelled or the name was refused (with a
  // message), the reason then left in failureReason_.
  std::optional<QString> destination(const QString& outputName, const QString& extension,
                                     const QString& askFlag, const QString& folder);

  LayoutSession& session_;
  QString failureReason_;
  LeftOutPages leftOut_;
};

// The reasons an export or a save fails before a script is sent.
inline const QString kNoDestinationChosenReason = QStringLiteral("保存先が選ばれませんでした。");

// The path of the file named name inside folder; nothing when the name would
// leave the folder or name nothing in it (empty, ".", "..", a "/" or a NUL).
std::optional<QString> fileInsideFolder(const QString& folder, const QString& name);

}  // namespace plakato
