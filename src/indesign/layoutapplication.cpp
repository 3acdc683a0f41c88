#include "indesign/layoutapplication.h"

#include <QDir>

#include "common/dialogs.h"
#include "common/regularfile.h"
#include "common/termination.h"

namespace plakato {

LayoutApplication::LayoutApplication(LayoutSession& session) : session_(session) {}

bool LayoutApplication::isTrueReply(const QString& reply) {
  return reply.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

bool LayoutApplication::runJudged(const ComposedScript& script, QString* reason, AtEnding atEnding) {
  // A refused value, or a script that would only hold up the program's end,
  // is reported like a failing script, and nothing is sent.
  const QString refusal = script.refused() ? script.refusal
                          : atEnding == AtEnding::Stop && terminationRequested()
                              ? QString::fromUtf8(TerminationStop().what())
                              : QString();
  // A caller that takes the reason (the export, the save) tells the failure
  // itself, with the reason on its outcome's second line: nothing is shown
  // here then, so that the failure is told once.
  if (!refusal.isEmpty()) {
    if (reason) {
      *reason = refusal;
    } else {
      dialogs().message(refusal);
    }
    return false;
  }
  ScriptRunner& runner = session_.runner();
  const QString reply = runner.run(script.source);
  if (isTrueReply(reply)) return true;
  const QString why = runner.lastFailureReason();
  if (!reason) {
    // The reply as it came, the runner's reason on a second line.
    dialogs().message(withReason(reply, why));
    return false;
  }
  // The bare "false" of an error trap says nothing by itself.
  if (!why.isEmpty()) {
    *reason = why;
  } else if (reply.trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || reply.isEmpty()) {
    *reason = QStringLiteral("InDesignが理由を示さずに失敗を返しました。");
  } else {
    *reason = reply;
  }
  return false;
}

QString LayoutApplication::runQuery(const ComposedScript& script) {
  if (script.refused()) return script.refusal;
  return session_.runner().run(script.source);
}

bool LayoutApplication::makeSinglePageDocument(const SinglePageDocumentRequest& request) {
  return runJudged(composeSinglePageDocument(session_.applicationName(), request));
}

bool LayoutApplication::makeSpreadDocument(const SpreadDocumentRequest& request) {
  return runJudged(composeSpreadDocument(session_.applicationName(), request));
}

bool LayoutApplication::placePage(const PlacementRequest& request) {
  // (After a request to end the program nothing is placed any more: the
  // placing below fails at once.)
  if (session_.runner().failsPlacingOfUnreadableSources() && !terminationRequested()) {
    const QString unreadable = unreadableFileReason(request.file);
    if (!unreadable.isEmpty()) {
      leftOut_.note(LeftOutPage{request.file, int(request.sourcePage), unreadable});
      return true;
    }
  }
  return runJudged(composePlacement(session_.applicationName(), request));
}

QList<LeftOutPage> LayoutApplication::takeLeftOutPages() {
  leftOut_.note(session_.runner().takeLeftOutPages());
  return leftOut_.take();
}

bool LayoutApplication::addCaption(const CaptionRequest& request) {
  return runJudged(composeCaption(session_.applicationName(), request));
}

std::optional<QString> fileInsideFolder(const QString& folder, const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
      name.contains(QLatin1Char('/')) || name.contains(QChar(0))) {
    return std::nullopt;
  }
  return QDir::toNativeSeparators(QDir(folder).filePath(name));
}

std::optional<QString> LayoutApplication::destination(const QString& outputName,
                                                      const QString& extension,
                                                      const QString& askFlag,
                                                      const QString& folder) {
  const QString fileName = outputName + extension;
  failureReason_.clear();
  // An empty folder is never stored with the flag "0"; should it happen, the
  // dialog asks rather than writing somewhere nobody chose.
  if (askFlag == QLatin1String("0") && !folder.isEmpty()) {
    std::optional<QString> path = fileInsideFolder(folder, fileName);
    if (!path) {
      failureReason_ = QStringLiteral("保存名「%1」は使えません。「/」を含まない名前にしてください。").arg(fileName);
      dialogs().message(failureReason_, DialogIcon::Caution);
    }
    return path;
  }
  SaveFileRequest request;
  request.filter = extension;
  request.suggestedName = fileName;
  std::optional<QString> chosen = dialogs().saveFile(request);
  if (!chosen) failureReason_ = kNoDestinationChosenReason;
  return chosen;
}

bool LayoutApplication::exportPdf(const QString& outputName, const OutputSettings& settings) {
  const std::optional<QString> path =
      destination(outputName, QStringLiteral(".pdf"), settings.askPdfFolder, settings.pdfFolder);
  return path && runJudged(composePdfExport(session_.applicationName(), *path, settings.presetName), &failureReason_);
}

bool LayoutApplication::saveDocument(const QString& outputName, const OutputSettings& settings) {
  const std::optional<QString> path =
      destination(outputName, QStringLiteral(".indd"), settings.askInddFolder, settings.inddFolder);
  return path && runJudged(composeDocumentSave(session_.applicationName(), *path), &failureReason_, AtEnding::Run);
}

QString LayoutApplication::listPdfPresets() {
  return runQuery(composePresetList(session_.applicationName()));
}

QString LayoutApplication::countDocumentPages(const QString& path) {
  return runQuery(composePageCount(session_.applicationName(), path));
}

void LayoutApplication::activateSelf() { session_.runner().run(composeActivateSelf().source); }

}  // namespace plakato
