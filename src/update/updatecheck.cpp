#include "update/updatecheck.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "common/dialogs.h"
#include "update/updateserver.h"

namespace plakato {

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
  QNetworkAccessManager network;
  QNetworkRequest request(server.checkAddress());
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
  request.setSslConfiguration(server.tlsConfiguration());
  QNetworkReply* reply = network.post(request, updateCheckBody(applicationId, versionDigits));

  QEventLoop waiting;
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
  QObject::connect(reply, &QNetworkReply::finished, &waiting, &QEventLoop::quit);
  deadline.start(timeoutMs);
  if (!reply->isFinished()) waiting.exec(QEventLoop::ExcludeUserInputEvents);
  deadline.stop();

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
    // The server answered, but not with the check's answer.
    return result;
  }
  if (reply->error() != QNetworkReply::NoError) {
    dialogs().message(kNoConnectionMessage);
    return result;
  }
  const UpdateReply answer = readUpdateReply(QString::fromUtf8(reply->readAll()));
  result.newer = answer.newer;
  result.fileName = answer.fileName;
  return result;
}

}  // namespace plakato
