#include "app/launchchannel.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

#include "common/environment.h"

namespace plakato {

namespace {

constexpr quint32 kMagic = 0x504c4b31;  // "PLK1"
constexpr char kAcknowledge = 'k';

QString currentUserName() {
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = qEnvironmentVariable("LOGNAME");
  return user + QLatin1Char(':') + QString::number(::getuid());
}

}  // namespace

QString LaunchChannel::nameFor(const QString& userName, const QString& settingsFolder) {
  const QByteArray key = userName.toUtf8() + '\n' + QDir::cleanPath(settingsFolder).toUtf8();
  const QString hash = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return QDir(folder).filePath(QStringLiteral("plakato-") + hash);
}

QString LaunchChannel::defaultName() { return nameFor(currentUserName(), settingsFolder()); }

LaunchChannel::Forwarding LaunchChannel::forward(const QString& name, const QStringList& documents, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(timeoutMs)) {
    const auto error = socket.error();
    if (error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError) {
      return Forwarding::NoInstance;
    }
    return Forwarding::Failed;
  }
  QStringList absolute;
  for (const QString& document : documents) {
    absolute << (document.isEmpty() ? document : QFileInfo(document).absoluteFilePath());
  }
  QByteArray message;
  QDataStream out(&message, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_4);
  out << kMagic << absolute;
  socket.write(message);
  if (!socket.waitForBytesWritten(timeoutMs)) return Forwarding::Failed;
  while (socket.bytesAvailable() < 1) {
    if (!socket.waitForReadyRead(timeoutMs)) return Forwarding::Failed;
  }
  char reply = 0;
  socket.getChar(&reply);
  socket.disconnectFromServer();
  return reply == kAcknowledge ? Forwarding::Delivered : Forwarding::Failed;
}

LaunchChannel::LaunchChannel(const QString& name, QObject* parent) : QObject(parent), name_(name) {}

LaunchChannel::~LaunchChannel() {
  if (server_) server_->close();
}

bool LaunchChannel::listen() {
  if (!server_) {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &LaunchChannel::acceptConnection);
  }
  if (server_->listen(name_)) return true;
  if (server_->serverError() == QAbstractSocket::AddressInUseError) {
    // A socket file nobody answers on was left by an instance that ended
    // without cleaning up: it is removed rather than trusted. One that
    // answers belongs to a running instance and is left alone.
    QLocalSocket probe;
    probe.connectToServer(name_);
    const bool answered = probe.waitForConnected(1000);
    const auto error = probe.error();
    probe.abort();
    if (!answered &&
        (error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError)) {
      QLocalServer::removeServer(name_);
      if (server_->listen(name_)) return true;
    }
  }
  error_ = server_->errorString();
  return false;
}

void LaunchChannel::acceptConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      QDataStream in(socket);
      in.setVersion(QDataStream::Qt_6_4);
      in.startTransaction();
      quint32 magic = 0;
      QStringList documents;
      in >> magic >> documents;
      if (!in.commitTransaction()) return;  // wait for the rest
      if (magic != kMagic) {
        socket->abort();
        return;
      }
      socket->putChar(kAcknowledge);
      socket->flush();
      emit documentsReceived(documents);
    });
  }
}

}  // namespace plakato
