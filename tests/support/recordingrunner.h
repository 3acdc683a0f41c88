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

  QString run(const QString& source) override {
    scripts << source;
    return replies.isEmpty() ? defaultReply : replies.dequeue();
  }
  bool probeApplication() override { return probeAnswer; }
  QString runningApplicationName() override { return applicationName; }
};

}  // namespace plakato::testing
