#pragma once
// Everything written to the process's standard error (file descriptor 2)
// caught in a temporary file for the lifetime of the object.

#include <QString>
#include <QTemporaryFile>

namespace plakato::testing {

class CapturedStderr {
 public:
  CapturedStderr();
  ~CapturedStderr();
  CapturedStderr(const CapturedStderr&) = delete;
  CapturedStderr& operator=(const CapturedStderr&) = delete;

  // What was written so far, as UTF-8.
  QString text();

 private:
  QTemporaryFile file_;
  int saved_ = -1;
};

}  // namespace plakato::testing
