/*
 * Answers every script with the same execute-error reply, whatever its source.
 */
#include "indesign/nolayoutrunner.h"

namespace plakato {

QString NoLayoutRunner::run(const QString&) {
  return QStringLiteral("Execute error: -600\nDetails: Application isn’t running.");
}

}  // namespace plakato
