/*
 * Gives tests an HTTP or HTTPS server on localhost that answers by request target.
 * TestCertificates runs openssl in a temporary folder to make an authority and a server
 * certificate signed by it. The server keeps a byte buffer per connection until a whole head and
 * body have arrived, records the request, and writes the Answer configured for its target. A
 * streamed answer then has its body generated piece by piece in pump, driven by bytesWritten.
 * closedPort gives a localhost port that was free a moment ago.
 */
#include "support/localhttpserver.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>

namespace plakato::testing {

namespace {

// Output is merged so a failure message holds openssl's complaints. A timeout after 30 s, a crash
// or a non-zero exit writes the command line, output and error string into *error and returns
// false.
bool runOpenssl(const QStringList& arguments, const QString& folder, QString* error) {
  QProcess openssl;
  openssl.setWorkingDirectory(folder);
  openssl.setProcessChannelMode(QProcess::MergedChannels);
  openssl.start(QStringLiteral("openssl"), arguments);
  if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
    *error = QStringLiteral("openssl ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
             QString::fromLocal8Bit(openssl.readAll()) + openssl.errorString();
    return false;
  }
  return true;
}

}  // namespace

TestCertificates::TestCertificates() {
  const QString folder = dir_.path();
  QFile extensions(dir_.filePath(QStringLiteral("server.ext")));
  if (!extensions.open(QIODevice::WriteOnly)) {
    error_ = extensions.errorString();
    return;
  }
  extensions.write(
      "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
      "basicConstraints=CA:FALSE\n"
      "extendedKeyUsage=serverAuth\n");
  extensions.close();
  // A P-256 key written without a passphrase (-nodes), so the server can load it directly.
  const QStringList ecKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
  ok_ = runOpenssl(QStringList{"req", "-x509"} + ecKey +
                       QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Plakato test authority"},
                   folder, &error_) &&
        runOpenssl(QStringList{"req", "-new"} + ecKey +
                       QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"},
                   folder, &error_) &&
        runOpenssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                    "-out", "server.pem", "-days", "2", "-extfile", "server.ext"},
                   folder, &error_);
}

QString TestCertificates::authorityFile() const { return dir_.filePath(QStringLiteral("ca.pem")); }
QString TestCertificates::certificateFile() const { return dir_.filePath(QStringLiteral("server.pem")); }
QString TestCertificates::keyFile() const { return dir_.filePath(QStringLiteral("server.key")); }

// Listens on a port the system picks. listening() tells whether that worked.
LocalHttpServer::LocalHttpServer() : server_(std::make_unique<QTcpServer>()) {
  connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, &LocalHttpServer::accept);
  server_->listen(QHostAddress::LocalHost);
}

// When the certificate or key file cannot be read, the configuration is left without it and the
// TLS handshake, not the constructor, fails. VerifyNone: no client certificate is asked for.
LocalHttpServer::LocalHttpServer(const TestCertificates& certificates) : tls_(true) {
  auto server = std::make_unique<QSslServer>();
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  const QList<QSslCertificate> chain = QSslCertificate::fromPath(certificates.certificateFile());
  if (!chain.isEmpty()) configuration.setLocalCertificate(chain.first());
  QFile key(certificates.keyFile());
  if (key.open(QIODevice::ReadOnly)) configuration.setPrivateKey(QSslKey(&key, QSsl::Ec));
  configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
  server->setSslConfiguration(configuration);
  server_ = std::move(server);
  connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, &LocalHttpServer::accept);
  server_->listen(QHostAddress::LocalHost);
}

LocalHttpServer::~LocalHttpServer() {
  // The keys are copied first because aborting a socket can run its disconnected handler, which
  // removes it from pending_.
  const QList<QTcpSocket*> open = pending_.keys();
  for (QTcpSocket* socket : open) socket->abort();
}

bool LocalHttpServer::listening() const { return server_->isListening(); }

QString LocalHttpServer::base() const {
  return QStringLiteral("%1://127.0.0.1:%2").arg(tls_ ? QStringLiteral("https") : QStringLiteral("http")).arg(server_->serverPort());
}

// The reason phrase is always "Status". Example: response(404, "no", true, "") gives the status
// line, Content-Type, "Content-Length: 2", "Connection: close", a blank line and "no".
// extraHeaders must end each of its lines with CRLF.
QByteArray LocalHttpServer::response(int status, const QByteArray& body, bool withLength, const QByteArray& extraHeaders) {
  QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: text/plain\r\n";
  if (withLength) bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  bytes += extraHeaders;
  bytes += "Connection: close\r\n\r\n";
  return bytes + body;
}

// Only the head is the reply; bodyBytes are written later by pump. A negative announced leaves out
// Content-Length, and announced may differ from bodyBytes.
LocalHttpServer::Answer LocalHttpServer::streamedBody(qint64 bodyBytes, qint64 announced, bool chunked) {
  QByteArray head = "HTTP/1.1 200 Status\r\nContent-Type: application/octet-stream\r\n";
  if (announced >= 0) head += "Content-Length: " + QByteArray::number(announced) + "\r\n";
  if (chunked) head += "Transfer-Encoding: chunked\r\n";
  head += "Connection: close\r\n\r\n";
  return Answer{head, false, bodyBytes, chunked};
}

void LocalHttpServer::accept() {
  while (QTcpSocket* socket = server_->nextPendingConnection()) {
    // Parented to the server so unclosed sockets go with it. The check after connecting reads
    // bytes that arrived before readyRead was connected.
    socket->setParent(this);
    pending_.insert(socket, QByteArray());
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { pump(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      pending_.remove(socket);
      streams_.remove(socket);
      socket->deleteLater();
    });
    if (socket->bytesAvailable() > 0) read(socket);
  }
}

void LocalHttpServer::read(QTcpSocket* socket) {
  auto found = pending_.find(socket);
  if (found == pending_.end()) return;
  QByteArray& buffer = found.value();
  buffer += socket->readAll();
  // Returns until the blank line ending the head has arrived; the next readyRead tries again.
  const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
  if (headEnd < 0) return;

  Request request;
  const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  request.method = first.value(0);
  request.target = first.value(1);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    // Names are lower-cased and cut at the first colon, so "Content-Length" and "content-length"
    // match. Lines without a colon are skipped, and trimming drops the carriage returns.
    if (colon > 0) request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
  }
  // A missing Content-Length counts as 0. Example: a head ending at offset 100 with length 10
  // waits until the buffer holds 114 bytes.
  const qsizetype length = request.headers.value("content-length", "0").toLongLong();
  if (buffer.size() - headEnd - 4 < length) return;  // the body is still coming
  request.body = buffer.mid(headEnd + 4, length);
  // Bytes received after the body are discarded.
  buffer.clear();
  requests << request;
  ++requestsSeen;

  // The target is matched exactly, query included; others_ answers any target not set up.
  const Answer answer = answers_.value(request.target, others_);
  socket->write(answer.reply);
  if (answer.streamed != 0) {
    streams_.insert(socket, Stream{answer.streamed, answer.chunked, answer.keepOpen});
    pump(socket);
  } else if (!answer.keepOpen) {
    socket->disconnectFromHost();
  }
}

// Tops up a streamed body while the connection has little left to send, so
// the server holds no more than a few pieces whatever the body's size.
void LocalHttpServer::pump(QTcpSocket* socket) {
  auto found = streams_.find(socket);
  if (found == streams_.end()) return;
  Stream& stream = found.value();
  constexpr qint64 kPiece = 64 * 1024;
  static const QByteArray piece = [] {
    QByteArray bytes(kPiece, '\0');
    for (qint64 i = 0; i < kPiece; ++i) bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
  }();
  // Writes only while fewer than four pieces (256 KiB) are queued; each bytesWritten calls pump
  // again. A chunk of 65536 bytes gets the size line "10000".
  while (stream.remaining != 0 && socket->bytesToWrite() < 4 * kPiece) {
    const qint64 n = stream.remaining == kEndless ? kPiece : std::min(stream.remaining, kPiece);
    if (stream.chunked) socket->write(QByteArray::number(n, 16) + "\r\n");
    socket->write(piece.constData(), n);
    if (stream.chunked) socket->write("\r\n");
    bytesStreamed += n;
    // kEndless is never decreased, so such a stream goes on until the client disconnects.
    if (stream.remaining != kEndless) stream.remaining -= n;
  }
  if (stream.remaining != 0) return;
  // Copied before erase, which ends the stream the reference points to.
  const bool keepOpen = stream.keepOpen;
  if (stream.chunked) socket->write("0\r\n\r\n");
  streams_.erase(found);
  if (!keepOpen) socket->disconnectFromHost();
}

// Listens to have a free port chosen, then closes it, so a connection there is refused unless
// something else has taken the port since.
quint16 closedPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

}  // namespace plakato::testing
