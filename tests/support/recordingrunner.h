#pragma once
// A script runner that records every script it is given and answers from a
// queue, for tests of whatever composes scripts.

#include <QQueue>
#include <QString>
#include <QStringList>

#include "indesign/scriptrunner.h"

namespace plakato::testing {

class RecordingRunner : public ScriptRunner {
 public:
  QStringList scripts;          // every source run, in order
  QQueue<QString> replies;      // answered in order; when empty, defaultReply
  QString defaultReply = QStringLiteral("true");
  bool probeAnswer = true;
  QString applicationName = QStringLiteral("Adobe InDesign 2024");

  // The failure reason each run leaves behind, in order; when empty, none.
  QQueue<QString> failureReasons;

  QString run(const QString& source) override {
    scripts << source;
    lastFailureReason_ = failureReasons.isEmpty() ? QString() : failureReasons.dequeue();
    return replies.isEmpty() ? defaultReply : replies.dequeue();
  }
  QString lastFailureReason() const override { return lastFailureReason_; }
  bool probeApplication() override { return probeAnswer; }
  QString runningApplicationName() override { return applicationName; }

 private:
  QString lastFailureReason_;
};

}  // namespace plakato::testing
