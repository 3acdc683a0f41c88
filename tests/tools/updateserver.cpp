// A stand-in update server on this machine for the scripted checks and the
// screenshots: it answers the update check with the given reply and every
// download with a small file, and prints its address on the first line of
// its output. It runs until it is stopped.
//
//   plakato_updateserver "true:Plakato230.dmg:"

#include <QCoreApplication>
#include <cstdio>

#include "support/localhttpserver.h"

using namespace plakato::testing;

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: plakato_updateserver <reply to the update check>\n");
    return 2;
  }
  LocalHttpServer server;
  if (!server.listening()) {
    std::fprintf(stderr, "plakato_updateserver: cannot listen\n");
    return 1;
  }
  server.answer("/ssl/lastversion.php", {LocalHttpServer::response(200, QByteArray(argv[1])), false});
  server.answerOthers({LocalHttpServer::response(200, QByteArray(64 * 1024, 'p')), false});
  std::printf("%s\n", qPrintable(server.base()));
  std::fflush(stdout);
  return QCoreApplication::exec();
}
