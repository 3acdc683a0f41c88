/*
 * Sends Qt's log messages into the `lines` of the innermost live CapturedLog. Objects can nest,
 * and each one restores the handler and the capturer it replaced when it is destroyed.
 */
#include "support/capturedlog.h"

namespace plakato::testing {

namespace {

CapturedLog* active = nullptr;

void capture(QtMsgType, const QMessageLogContext&, const QString& text) {
  if (active) active->lines << text;
}

}  // namespace

CapturedLog::CapturedLog() : previous_(qInstallMessageHandler(capture)), outer_(active) { active = this; }

CapturedLog::~CapturedLog() {
  active = outer_;
  qInstallMessageHandler(previous_);
}

}  // namespace plakato::testing
