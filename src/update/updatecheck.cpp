#include "update/updatecheck.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "common/dialogs.h"
#include "common/termination.h"
#include "update/updatefetch.h"
#include "update/updateserver.h"

namespace plakato {

namespace {
// How often the wait for the server looks at the request to end the program.
constexpr int kTerminationLookMs = 50;
}  // namespace

const QString kNoConnectionMessage =
    QStringLiteral("インターネットに接続出来ません。\nバージョンアップ等の情報はWebサイトで確認ください");

UpdateReply readUpdateReply(const QString& body) {
  UpdateReply reply;
  const qsizetype first = body.indexOf(QLatin1Char(':'));
  const QString answer = first < 0 ? body : body.left(first);
  reply.newer = answer.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
  if (first >= 0) {
    const qsizetype second = body.indexOf(QLatin1Char(':'), first + 1);
    reply.fileName = second < 0 ? body.mid(first + 1) : body.mid(first + 1, second - first - 1);
  }
  return reply;
}

QByteArray updateCheckBody(const QString& applicationId, const QString& versionDigits) {
  return "app_id=" + applicationId.toUtf8() + "&ver=" + versionDigits.toUtf8();
}

UpdateCheckResult checkForNewerVersion(const UpdateServer& server, const QString& applicationId,
                                       const QString& versionDigits, int timeoutMs) {
  UpdateCheckResult result;
  if (!server.usable()) {
    if (server.configured()) qWarning("plakato: no update check: %s", qPrintable(server.problem()));
    return result;
  }

  // A connection of its own for every check, dropped when it ends.
  UpdateFetch fetch;
  QNetworkRequest request(server.checkAddress());
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
  request.setSslConfiguration(server.tlsConfiguration());

  // The answer is read as it comes, never more than the bound and one byte.
  QByteArray body;
  bool tooLong = false;
  const auto readAnswer = [&] {
    if (tooLong) return;
    const qsizetype had = body.size();
    body.resize(kUpdateAnswerLimit + 1);
    body.resize(had + fetch.read(body.data() + had, kUpdateAnswerLimit + 1 - had));
    if (body.size() > kUpdateAnswerLimit) {
      tooLong = true;
      fetch.abort();
    }
  };
  QObject::connect(&fetch, &UpdateFetch::answered, [&] {
    bool known = false;
    const qint64 announced = fetch.reply()->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && announced > kUpdateAnswerLimit) {
      tooLong = true;
      fetch.abort();
    }
  });
  QObject::connect(&fetch, &UpdateFetch::readyRead, readAnswer);

  QEventLoop waiting;
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &fetch, &UpdateFetch::abort);
  QObject::connect(&fetch, &UpdateFetch::finished, &waiting, &QEventLoop::quit);
  // The wait looks at the request to end the program (SIGTERM) as every long
  // wait does, and gives up at once: the check then says nothing.
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, &fetch, [&fetch] {
    if (terminationRequested()) fetch.abort();
  });
  deadline.start(timeoutMs);
  look.start(kTerminationLookMs);
  fetch.start(request, "POST", updateCheckBody(applicationId, versionDigits), kUpdateAnswerLimit);
  if (fetch.running()) waiting.exec(QEventLoop::ExcludeUserInputEvents);
  deadline.stop();
  look.stop();
  if (terminationRequested()) return result;
  readAnswer();
  result.peakBytesHeld = fetch.peakBytesHeld();

  if (fetch.refusal() != RedirectRefusal::None) {
    qWarning("plakato: update check: redirect refused: %s; taken as no newer version",
             qUtf8Printable(redirectRefusalReason(fetch.refusal(), fetch.refusedAddress())));
    return result;
  }
  if (tooLong) {
    qWarning("plakato: update check: the answer is longer than %lld bytes; taken as no newer version",
             static_cast<long long>(kUpdateAnswerLimit));
    return result;
  }
  if (fetch.stopped()) {
    // Stopped at the deadline: no answer in time.
    dialogs().message(kNoConnectionMessage);
    return result;
  }
  QNetworkReply* reply = fetch.reply();
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
    // The server answered, but not with the check's answer.
    return result;
  }
  if (reply->error() != QNetworkReply::NoError) {
    dialogs().message(kNoConnectionMessage);
    return result;
  }
  const UpdateReply answer = readUpdateReply(QString::fromUtf8(body));
  result.newer = answer.newer;
  result.fileName = answer.fileName;
  return result;
}

}  // namespace plakato
