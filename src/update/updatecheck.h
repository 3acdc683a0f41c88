#pragma once
// The update check: once per launch the program asks the update server
// whether a newer version exists, in one form post, and learns the file name
// of that version.

#include <QByteArray>
#include <QString>
#include <optional>

namespace plakato {

class UpdateServer;

// How long the check waits for the server's answer.
constexpr int kUpdateCheckTimeoutMs = 5000;
// The longest answer the check reads; the answer is one short line.
constexpr qint64 kUpdateAnswerLimit = 64 * 1024;

// Shown once when the server cannot be reached.
extern const QString kNoConnectionMessage;

// The server's one-line answer, "<answer>:<file name>[:...]".
struct UpdateReply {
  bool newer = false;  // the first field reads "true", letter case ignored, nothing trimmed
  QString fileName;    // the second field as sent (empty without a ":")
};
UpdateReply readUpdateReply(const QString& body);

// The form the server expects: app_id=<id>&ver=<digits> (digits only, so
// nothing needs encoding).
QByteArray updateCheckBody(const QString& applicationId, const QString& versionDigits);

struct UpdateCheckResult {
  bool newer = false;
  // The second field of the server's answer; none when no answer came (a
  // network failure, a status other than 2xx, an unusable address).
  std::optional<QString> fileName;
  // The most bytes of the server's answer the network held unread at once,
  // beside the at most kUpdateAnswerLimit + 1 bytes read.
  qint64 peakBytesHeld = 0;
};

// Asks the server whether a version newer than versionDigits exists for the
// application. Waits at most timeoutMs; meanwhile windows are redrawn but
// the operator's input waits, so nothing of the start-up runs ahead of it. A
// request to end the program (common/termination.h) ends the wait within
// some 50 ms, with no message and no newer version.
// A network failure (no connection, no answer in time, a certificate that
// does not check out) shows kNoConnectionMessage; every failure answers "no
// newer version". An address that may not be used, a redirect that breaks
// the server's rule (updateserver.h) and an answer longer than
// kUpdateAnswerLimit are reported on standard error, without a message.
UpdateCheckResult checkForNewerVersion(const UpdateServer& server, const QString& applicationId,
                                       const QString& versionDigits, int timeoutMs = kUpdateCheckTimeoutMs);

}  // namespace plakato
