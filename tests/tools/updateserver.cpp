// A stand-in update server on this machine for the scripted checks, the
// screenshots and the download benchmark: it answers the update check with
// the given reply and every download with a file of the given size (64 KB
// unless given; a large one is made as it is sent), or with --silent takes
// the update check's connection and never answers it; it prints its address
// on the first line of its output. It runs until it is stopped.
//
//   plakato_updateserver "true:Plakato230.dmg:" [DOWNLOAD_BYTES]
//   plakato_updateserver --silent

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "support/localhttpserver.h"

using namespace plakato::testing;

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const long long downloadBytes = argc == 3 ? std::atoll(argv[2]) : 64 * 1024;
  if ((argc != 2 && argc != 3) || downloadBytes <= 0) {
    std::fprintf(stderr, "usage: plakato_updateserver <reply to the update check> [download bytes]\n");
    return 2;
  }
  LocalHttpServer server;
  if (!server.listening()) {
    std::fprintf(stderr, "plakato_updateserver: cannot listen\n");
    return 1;
  }
  const QByteArray reply(argv[1]);
  server.answer("/ssl/lastversion.php", reply == "--silent" ? LocalHttpServer::silence()
                                                            : LocalHttpServer::Answer{LocalHttpServer::response(200, reply), false});
  server.answerOthers(LocalHttpServer::streamedBody(downloadBytes, downloadBytes));
  std::printf("%s\n", qPrintable(server.base()));
  std::fflush(stdout);
  return QCoreApplication::exec();
}
