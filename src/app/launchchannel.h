#pragma once
// Documents handed to a later launch of the program reach the instance that
// is already running over a local socket. Only the same user can open it, and
// its name derives from the user and the settings folder, so instances with
// different settings folders (tests running side by side) never meet. A
// socket left behind by a killed instance is removed, not trusted.

#include <QObject>
#include <QStringList>

class QLocalServer;

namespace plakato {

class LaunchChannel : public QObject {
  Q_OBJECT
 public:
  // The channel for this user and settings folder: a socket path in the
  // user's runtime folder.
  static QString nameFor(const QString& userName, const QString& settingsFolder);
  static QString defaultName();

  enum class Forwarding {
    Delivered,    // a running instance took the documents
    NoInstance,   // nobody listens (no socket, or a stale one)
    Failed,       // someone listens but did not confirm in time
  };
  // Hands documents (made absolute first) to the instance listening on name.
  static Forwarding forward(const QString& name, const QStringList& documents, int timeoutMs = 5000);

  explicit LaunchChannel(const QString& name, QObject* parent = nullptr);
  ~LaunchChannel() override;

  // Starts listening, removing a stale socket of that name first. False when
  // the channel cannot be opened (errorString() says why).
  bool listen();
  QString errorString() const { return error_; }
  QString name() const { return name_; }

  // While held, documents that arrive are taken (the sender is told so) and
  // kept; release() hands them on in the order they came, and later ones go
  // on at once. Start-up holds the channel until the launch's own documents
  // are in, so a batch that arrives while start-up waits (for a message, for
  // the update server) comes after them and is never dropped.
  void hold() { held_ = true; }
  void release();

 signals:
  // A later launch handed these documents over (absolute paths; empty for a
  // launch without documents).
  void documentsReceived(const QStringList& documents);

 private:
  void acceptConnection();

  QString name_;
  QString error_;
  QLocalServer* server_ = nullptr;
  bool held_ = false;
  QList<QStringList> kept_;
};

}  // namespace plakato
