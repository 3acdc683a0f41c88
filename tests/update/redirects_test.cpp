// Redirects of the update server, followed by the check and the download
// alike: each hop keeps the first address's rule (HTTPS with its certificate
// verified, or plain HTTP between loopback addresses), and the hops are
// bounded.

#include <gtest/gtest.h>

#include <QDir>
#include <map>
#include <memory>
#include <vector>

#include "downloadrun.h"
#include "support/capturedlog.h"
#include "support/fixtures.h"
#include "support/guiapplication.h"
#include "support/localhttpserver.h"
#include "support/rownames.h"
#include "support/scripteddialogs.h"
#include "update/updatecheck.h"
#include "update/updatedownload.h"
#include "update/updateserver.h"

using namespace plakato;
using namespace plakato::testing;

namespace {

enum class Ending {
  Followed,    // the last address answers
  Refused,     // a hop breaks the rule and is not asked
  Unverified,  // a hop's certificate does not check out
};

// A chain of redirects: the request goes to the server named by start, and
// each address of hops is the Location of the answer before it. In them,
// {A} is the plain HTTP server on 127.0.0.1, {B} another one named
// "localhost", {S} and {T} HTTPS servers with trusted certificates, {U} one
// whose certificate no trusted authority signed.
struct ChainCase {
  const char* name;
  const char* start;
  std::vector<const char*> hops;
  Ending ending;
  int refusedHop = -1;  // for Refused: which of hops is not followed
};

const QByteArray kNewer = "true:Plakato230.dmg:";

class RedirectChains : public ::testing::TestWithParam<ChainCase> {
 protected:
  static void SetUpTestSuite() {
    trusted = new TestCertificates;
    untrusted = new TestCertificates;
  }
  static void TearDownTestSuite() {
    delete trusted;
    delete untrusted;
  }
  void SetUp() override {
    ensureGuiApplication();
    ASSERT_TRUE(trusted->ok()) << trusted->error().toStdString();
    ASSERT_TRUE(untrusted->ok()) << untrusted->error().toStdString();
  }

  // Fresh servers, answering the chain of c from startPath on.
  struct Servers {
    std::map<QString, std::unique_ptr<LocalHttpServer>> byName;
    QList<QUrl> chain;  // the start address and every hop, as the client sees them
    UpdateServer start;

    // The server that answers address, if it is one of ours.
    LocalHttpServer* at(const QUrl& address) {
      if (address.host() != QStringLiteral("127.0.0.1") && address.host() != QStringLiteral("localhost")) return nullptr;
      for (auto& [name, server] : byName) {
        if (QUrl(server->base()).port() == address.port()) return server.get();
      }
      return nullptr;
    }
  };

  static std::unique_ptr<Servers> serve(const ChainCase& c, const QString& startPath) {
    auto servers = std::make_unique<Servers>();
    servers->byName["A"] = std::make_unique<LocalHttpServer>();
    servers->byName["B"] = std::make_unique<LocalHttpServer>();
    servers->byName["S"] = std::make_unique<LocalHttpServer>(*trusted);
    servers->byName["T"] = std::make_unique<LocalHttpServer>(*trusted);
    servers->byName["U"] = std::make_unique<LocalHttpServer>(*untrusted);
    const auto base = [&](const QString& name) {
      const QString address = servers->byName.at(name)->base();
      return name == QStringLiteral("B") ? QString(address).replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"))
                                         : address;
    };
    const auto expand = [&](QString text) {
      for (const char* name : {"A", "B", "S", "T", "U"}) {
        text.replace(QStringLiteral("{%1}").arg(QLatin1String(name)), base(QString::fromLatin1(name)));
      }
      return text;
    };
    servers->start = UpdateServer::fromAddress(base(QString::fromUtf8(c.start)), trusted->authorityFile());
    servers->chain << QUrl(base(QString::fromUtf8(c.start)) + startPath);
    for (const char* hop : c.hops) servers->chain << servers->chain.last().resolved(QUrl(expand(QString::fromUtf8(hop))));

    for (int i = 0; i < servers->chain.size(); ++i) {
      const QUrl& address = servers->chain[i];
      LocalHttpServer* server = servers->at(address);
      if (!server) continue;  // not on this machine, or not HTTP: never asked
      const QByteArray target = address.path(QUrl::FullyEncoded).toUtf8();
      if (i + 1 < servers->chain.size()) {
        const QByteArray location = expand(QString::fromUtf8(c.hops[i])).toUtf8();
        server->answer(target, {LocalHttpServer::response(302, "moved", true, "Location: " + location + "\r\n"), false});
      } else {
        server->answer(target, {LocalHttpServer::response(200, kNewer), false});
      }
    }
    return servers;
  }

  // How many requests reached the addresses of the chain, in order.
  static QList<int> asked(Servers& servers) {
    QList<int> counts;
    for (const QUrl& address : servers.chain) {
      LocalHttpServer* server = servers.at(address);
      int n = 0;
      if (server) {
        for (const LocalHttpServer::Request& request : server->requests) {
          if (request.target == address.path(QUrl::FullyEncoded).toUtf8()) ++n;
        }
      }
      counts << n;
    }
    return counts;
  }

  // Each address of the chain asked once, up to and without the refused hop.
  static QList<int> expectedAsks(const ChainCase& c, int length) {
    QList<int> counts;
    for (int i = 0; i < length; ++i) {
      const bool reached = c.ending == Ending::Refused ? i <= c.refusedHop : true;
      counts << (reached ? 1 : 0);
    }
    if (c.ending == Ending::Unverified) counts.last() = 0;  // the handshake fails before the request
    return counts;
  }

  static inline TestCertificates* trusted = nullptr;
  static inline TestCertificates* untrusted = nullptr;
};

TEST_P(RedirectChains, TheCheckFollowsOrRefusesEachHop) {
  const ChainCase& c = GetParam();
  auto servers = serve(c, QStringLiteral("/ssl/lastversion.php"));
  ScopedDialogs dialogs;
  CapturedLog log;
  const UpdateCheckResult result = checkForNewerVersion(servers->start, QStringLiteral("3"), QStringLiteral("221"));
  EXPECT_EQ(asked(*servers), expectedAsks(c, servers->chain.size())) << c.name;
  switch (c.ending) {
    case Ending::Followed:
      EXPECT_TRUE(result.newer) << c.name;
      EXPECT_EQ(result.fileName, QStringLiteral("Plakato230.dmg")) << c.name;
      EXPECT_TRUE(dialogs->messages.isEmpty()) << c.name;
      EXPECT_TRUE(log.lines.isEmpty()) << c.name;
      break;
    case Ending::Refused: {
      EXPECT_FALSE(result.newer) << c.name;
      EXPECT_FALSE(result.fileName.has_value()) << c.name;
      EXPECT_TRUE(dialogs->messages.isEmpty()) << c.name;
      ASSERT_EQ(log.lines.size(), 1) << c.name;
      const QString refused = servers->chain[c.refusedHop + 1].toDisplayString();
      EXPECT_TRUE(log.lines.first().contains(QStringLiteral("redirect"))) << log.lines.first().toStdString();
      EXPECT_TRUE(log.lines.first().contains(refused)) << log.lines.first().toStdString();
      break;
    }
    case Ending::Unverified:
      EXPECT_FALSE(result.newer) << c.name;
      EXPECT_EQ(dialogs->messages, QStringList{kNoConnectionMessage}) << c.name;
      break;
  }
}

TEST_P(RedirectChains, TheDownloadFollowsOrRefusesEachHop) {
  const ChainCase& c = GetParam();
  auto servers = serve(c, QStringLiteral("/download/Plakato230.dmg"));
  FixtureDir dir;
  const QString folder = dir.path("Desktop");
  UpdateDownload download;
  const DownloadOutcome outcome =
      runDownload(download, servers->start, folder, QStringLiteral("Plakato230.dmg"));
  EXPECT_EQ(asked(*servers), expectedAsks(c, servers->chain.size())) << c.name;
  if (c.ending == Ending::Followed) {
    ASSERT_TRUE(outcome.failure.isEmpty()) << c.name << ": " << outcome.failure.toStdString();
    EXPECT_EQ(fileContents(outcome.savedPath), kNewer) << c.name;
    return;
  }
  EXPECT_FALSE(outcome.failure.isEmpty()) << c.name;
  EXPECT_EQ(folderEntries(folder), QStringList{}) << c.name;
  if (c.ending == Ending::Refused) {
    EXPECT_TRUE(outcome.failure.endsWith(servers->chain[c.refusedHop + 1].toDisplayString()))
        << outcome.failure.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Chains, RedirectChains,
    ::testing::Values(
        ChainCase{"loopback to loopback", "A", {"{B}/r1"}, Ending::Followed},
        ChainCase{"relative", "A", {"/r1", "r2"}, Ending::Followed},
        ChainCase{"five hops", "A", {"/r1", "/r2", "/r3", "/r4", "/r5"}, Ending::Followed},
        ChainCase{"six hops", "A", {"/r1", "/r2", "/r3", "/r4", "/r5", "/r6"}, Ending::Refused, 5},
        ChainCase{"loopback to another machine", "A", {"http://192.0.2.1/r1"}, Ending::Refused, 0},
        ChainCase{"away after a loopback hop", "A", {"{B}/r1", "http://192.0.2.1/r2"}, Ending::Refused, 1},
        ChainCase{"to ftp", "A", {"ftp://127.0.0.1/r1"}, Ending::Refused, 0},
        ChainCase{"to a file", "S", {"file:///etc/passwd"}, Ending::Refused, 0},
        ChainCase{"https to https", "S", {"{T}/r1"}, Ending::Followed},
        ChainCase{"https to loopback http", "S", {"{A}/r1"}, Ending::Refused, 0},
        ChainCase{"https to http and back", "S", {"{A}/r1", "{T}/r2"}, Ending::Refused, 0},
        ChainCase{"loopback http to https", "A", {"{S}/r1"}, Ending::Followed},
        ChainCase{"https to an unverified certificate", "S", {"{T}/r1", "{U}/r2"}, Ending::Unverified}),
    rowName<ChainCase>);

}  // namespace
