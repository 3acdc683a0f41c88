#pragma once
// The program's log (qDebug, qWarning, ...: what reaches standard error)
// caught for the lifetime of the object, so a test can read what was said.

#include <QStringList>
#include <QtGlobal>

namespace plakato::testing {

class CapturedLog {
 public:
  CapturedLog();
  ~CapturedLog();
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  QStringList lines;

 private:
  QtMessageHandler previous_;
  CapturedLog* outer_;
};

}  // namespace plakato::testing
