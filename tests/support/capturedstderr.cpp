/*
 * Points file descriptor 2 at a temporary file while the object lives. C stdio is flushed at each
 * switch so that buffered output lands on the right side. text() reads the file again by its name.
 */
#include "support/capturedstderr.h"

#include <cstdio>
#include <unistd.h>

namespace plakato::testing {

CapturedStderr::CapturedStderr() {
  if (!file_.open()) return;
  std::fflush(stderr);
  saved_ = ::dup(STDERR_FILENO);
  ::dup2(file_.handle(), STDERR_FILENO);
}

CapturedStderr::~CapturedStderr() {
  // saved_ stays -1 when the temporary file could not be opened, because then nothing was
  // redirected.
  if (saved_ < 0) return;
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
}

QString CapturedStderr::text() {
  std::fflush(stderr);
  QFile read(file_.fileName());
  if (!read.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(read.readAll());
}

}  // namespace plakato::testing
