// The update check: the reply's fields, the request the server gets, the
// server's addresses and certificates, and what every kind of failure does.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSslCertificate>

#include "support/capturedlog.h"
#include "support/deadlines.h"
#include "support/guiapplication.h"
#include "support/localhttpserver.h"
#include "support/rownames.h"
#include "support/scripteddialogs.h"
#include "update/abouttexts.h"
#include "update/updatecheck.h"
#include "update/updateserver.h"

using namespace plakato;
using namespace plakato::testing;

namespace {

class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { ensureGuiApplication(); }
};

// ---------------------------------------------------------------------------
// The reply

struct ReplyCase {
  // The raw reply text as the server would send it.
  const char* body;
  // Whether the reply is expected to say a newer version exists.
  bool newer;
  // The file name the reply is expected to carry; empty when the reply has no second field.
  const char* fileName;
};

class ReplyFields : public ::testing::TestWithParam<ReplyCase> {};

// The cases show how readUpdateReply splits its text. The first colon-separated field sets newer
// only when it equals "true" in any letter case, with no trimming, so " true" and "true " both
// give false. The second field is the file name, kept byte for byte, including a trailing newline.
// Any further fields are ignored.
TEST_P(ReplyFields, AreReadAsSent) {
  const ReplyCase& c = GetParam();
  const UpdateReply reply = readUpdateReply(QString::fromUtf8(c.body));
  EXPECT_EQ(reply.newer, c.newer) << c.body;
  EXPECT_EQ(reply.fileName, QString::fromUtf8(c.fileName)) << c.body;
}

// A worked case: "<html><title>Error: not found</title>: x</html>" splits at its first colon into
// "<html><title>Error", which is not "true", and " not found</title>", which becomes the name. So
// an error page reads as "not newer" and never as a new version.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyFields,
    ::testing::Values(ReplyCase{"true:Plakato230.dmg", true, "Plakato230.dmg"},
                      ReplyCase{"TRUE:Plakato230.dmg", true, "Plakato230.dmg"},
                      ReplyCase{"True:Plakato230.dmg", true, "Plakato230.dmg"},
                      ReplyCase{"false:Plakato221.dmg", false, "Plakato221.dmg"},
                      ReplyCase{"true", true, ""},
                      ReplyCase{"true:a.dmg:b.dmg:c", true, "a.dmg"},
                      ReplyCase{"true:a.dmg:", true, "a.dmg"},
                      ReplyCase{" true:a.dmg", false, "a.dmg"},
                      ReplyCase{"true :a.dmg", false, "a.dmg"},
                      ReplyCase{"true:a.dmg\n", true, "a.dmg\n"},
                      ReplyCase{"", false, ""},
                      ReplyCase{"<html><title>Error: not found</title>: x</html>", false, " not found</title>"}));

// The form carries the two values as given, in this order, with no padding of the version: "1003"
// is sent as written.
TEST(UpdateCheckBody, IsTheFormTheServerExpects) {
  EXPECT_EQ(updateCheckBody(QStringLiteral("3"), QStringLiteral("221")), QByteArray("app_id=3&ver=221"));
  EXPECT_EQ(updateCheckBody(QStringLiteral("3"), QStringLiteral("1003")), QByteArray("app_id=3&ver=1003"));
}

// ---------------------------------------------------------------------------
// The server's addresses

struct AddressCase {
  // The base address as a user might configure it, blanks and capitals included.
  const char* address;
  // Whether the address may be used for the check at all.
  bool usable;
  const char* check;  // the check address, when usable
  // The site address expected: scheme, host and port with the root path; empty when not usable.
  const char* site;
};

class ServerAddresses : public ::testing::TestWithParam<AddressCase> {};

// Each address here is non-empty, so it counts as configured even when it is refused. The problem
// text is empty exactly when the address is usable, and a refused address gives empty check and
// site addresses.
TEST_P(ServerAddresses, FollowTheBaseAddress) {
  const AddressCase& c = GetParam();
  const UpdateServer server = UpdateServer::fromAddress(QString::fromUtf8(c.address));
  EXPECT_TRUE(server.configured()) << c.address;
  EXPECT_EQ(server.usable(), c.usable) << c.address;
  EXPECT_EQ(server.problem().isEmpty(), c.usable) << c.address;
  EXPECT_EQ(server.checkAddress().toString(QUrl::FullyEncoded), QString::fromUtf8(c.check)) << c.address;
  EXPECT_EQ(server.siteAddress().toString(QUrl::FullyEncoded), QString::fromUtf8(c.site)) << c.address;
}

// HTTPS is taken for any host. Plain HTTP is taken only for loopback hosts: 127.x, localhost and
// [::1]. Any other scheme, a missing scheme, and a missing host are refused.
INSTANTIATE_TEST_SUITE_P(
    Addresses, ServerAddresses,
    ::testing::Values(
        AddressCase{"https://updates.example.com", true, "https://updates.example.com/ssl/lastversion.php",
                    "https://updates.example.com/"},
        AddressCase{"https://updates.example.com/", true, "https://updates.example.com/ssl/lastversion.php",
                    "https://updates.example.com/"},
        AddressCase{" HTTPS://Updates.Example.com:8443/plakato/ ", true,
                    "https://updates.example.com:8443/plakato/ssl/lastversion.php", "https://updates.example.com:8443/"},
        AddressCase{"https://updates.example.com/?from=menu#top", true,
                    "https://updates.example.com/ssl/lastversion.php", "https://updates.example.com/"},
        AddressCase{"http://127.0.0.1:8080", true, "http://127.0.0.1:8080/ssl/lastversion.php", "http://127.0.0.1:8080/"},
        AddressCase{"http://127.0.0.2/", true, "http://127.0.0.2/ssl/lastversion.php", "http://127.0.0.2/"},
        AddressCase{"http://localhost:81/", true, "http://localhost:81/ssl/lastversion.php", "http://localhost:81/"},
        AddressCase{"http://[::1]:81", true, "http://[::1]:81/ssl/lastversion.php", "http://[::1]:81/"},
        // Plain HTTP that would leave the machine, other schemes, no address.
        AddressCase{"http://updates.example.com/", false, "", ""},
        AddressCase{"http://10.0.0.1/", false, "", ""},
        AddressCase{"ftp://127.0.0.1/", false, "", ""},
        AddressCase{"file:///tmp/update", false, "", ""},
        AddressCase{"updates.example.com", false, "", ""},
        AddressCase{"https://", false, "", ""}));

// An empty setting is not a fault: nothing is configured, no problem text is given, and there is
// no check address to send to.
TEST(UpdateServer, UnsetIsNotConfiguredAndSendsNothing) {
  const UpdateServer server = UpdateServer::fromAddress(QString());
  EXPECT_FALSE(server.configured());
  EXPECT_FALSE(server.usable());
  EXPECT_TRUE(server.problem().isEmpty());
  EXPECT_TRUE(server.checkAddress().isEmpty());
}

struct DownloadAddressCase {
  // The file name as the server's reply gave it.
  const char* fileName;
  // The fully encoded address the download is expected to use.
  const char* address;
};

class DownloadAddresses : public ::testing::TestWithParam<DownloadAddressCase> {};

// The name becomes a single path segment after "download/" under the base path. '#', '?', '%', ';'
// and blanks are percent-encoded, so they cannot begin a query or fragment or split the path.
// Non-ASCII characters are sent as UTF-8, so 版 becomes %E7%89%88.
TEST_P(DownloadAddresses, HoldTheNameAsOneSegment) {
  const DownloadAddressCase& c = GetParam();
  const UpdateServer server = UpdateServer::fromAddress(QStringLiteral("https://updates.example.com/base/"));
  EXPECT_EQ(server.downloadAddress(QString::fromUtf8(c.fileName)).toEncoded(), QByteArray(c.address));
}

INSTANTIATE_TEST_SUITE_P(
    Names, DownloadAddresses,
    ::testing::Values(
        DownloadAddressCase{"Plakato230.dmg", "https://updates.example.com/base/download/Plakato230.dmg"},
        DownloadAddressCase{"Plakato 2.3.0.dmg", "https://updates.example.com/base/download/Plakato%202.3.0.dmg"},
        DownloadAddressCase{"a#b?c%d;e.zip", "https://updates.example.com/base/download/a%23b%3Fc%25d%3Be.zip"},
        DownloadAddressCase{"版.zip", "https://updates.example.com/base/download/%E7%89%88.zip"}));

struct NameCase {
  // A candidate name, as UTF-8.
  const char* name;
  // Whether isPlainFileName is expected to accept it.
  bool plain;
};

class FileNames : public ::testing::TestWithParam<NameCase> {};

// Only names that stay inside the folder and show every character they hold are taken. Dots or
// blanks at either end, hidden or unassigned code points, and more than 255 UTF-8 bytes are all
// refused.
TEST_P(FileNames, OnlyPlainNamesAreTaken) {
  const NameCase& c = GetParam();
  EXPECT_EQ(isPlainFileName(QString::fromUtf8(c.name)), c.plain) << c.name;
}

// Names of 255 and 256 bytes: Latin letters (one byte each) and kanji (three).
const std::string k255Latin = std::string(251, 'a') + ".dmg";
const std::string k256Latin = std::string(252, 'a') + ".dmg";
// Concatenates piece n times; n of zero or less gives an empty string.
std::string repeated(const char* piece, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += piece;
  return text;
}
// 版 takes three UTF-8 bytes, so 85 of them make exactly 255 bytes.
const std::string k255Kanji = repeated("版", 85);
// One kanji more is 258 bytes. The limit counts bytes, not characters.
const std::string k258Kanji = repeated("版", 86);

// The long names are passed as c_str() of globals that live for the whole run, so the pointers
// stay valid. Some neighbouring cases: U+2801 is a visible Braille dot and is accepted, while
// U+2800, the blank Braille cell, is refused. No-break and ideographic spaces pass between letters
// but fail at the end.
INSTANTIATE_TEST_SUITE_P(
    Names, FileNames,
    ::testing::Values(
        NameCase{"Plakato230.dmg", true}, NameCase{"Plakato 2.3.0.dmg", true}, NameCase{"a..b", true},
        NameCase{"版.zip", true}, NameCase{"x-1.dmg", true}, NameCase{"Plakato (2).dmg", true},
        NameCase{k255Latin.c_str(), true}, NameCase{k255Kanji.c_str(), true},
        // Leaving the folder, or not a name at all.
        NameCase{"", false}, NameCase{".", false}, NameCase{"..", false}, NameCase{"a/b.dmg", false},
        NameCase{"../evil.dmg", false}, NameCase{"/etc/passwd", false}, NameCase{"a\\b.dmg", false},
        NameCase{"-rf", false},
        // Hidden files: a login script or a shell's settings in a home folder.
        NameCase{".profile", false}, NameCase{".bashrc", false}, NameCase{".hidden.dmg", false},
        // Only dots or blanks, or ending with one.
        NameCase{"...", false}, NameCase{" ", false}, NameCase{"   ", false}, NameCase{" . ", false},
        NameCase{"Plakato.", false}, NameCase{"Plakato.dmg ", false}, NameCase{"Plakato.dmg\u3000", false},
        NameCase{"Plakato.dmg\u00a0", false},
        // Control characters.
        NameCase{"x.dmg\n", false}, NameCase{"x\r.dmg", false}, NameCase{"\tx.dmg", false},
        NameCase{"x\x7f.dmg", false}, NameCase{"x\x1b[31m.dmg", false}, NameCase{"x\u0085.dmg", false},
        // Format characters: bidirectional overrides and isolates that show
        // "Plakato\u202Egmd.exe" as "Plakatoexe.dmg", and invisible ones.
        NameCase{"Plakato\u202Egmd.exe", false}, NameCase{"\u202DPlakato.dmg", false},
        NameCase{"Plakato\u2066.dmg", false}, NameCase{"Pla\u200Bkato.dmg", false},
        NameCase{"Plakato\uFEFF.dmg", false}, NameCase{"Pla\u00ADkato.dmg", false},
        NameCase{"Plakato\U000E0041.dmg", false},
        // Line and paragraph separators.
        NameCase{"Plakato\u2028.dmg", false}, NameCase{"Plakato.dmg\u2029", false},
        // Private-use and unassigned code points.
        NameCase{"Plakato\uE000.dmg", false}, NameCase{"Plakato\uF8FF.dmg", false},
        NameCase{"Plakato\U000F0000.dmg", false}, NameCase{"Plakato\U0010FFFD.dmg", false},
        NameCase{"Plakato\u0378.dmg", false}, NameCase{"Plakato\uFFFF.dmg", false},
        NameCase{"Plakato\U0003FFFE.dmg", false},
        // Drawn as nothing: fillers and default-ignorable code points.
        NameCase{"Pla\u115Fkato.dmg", false}, NameCase{"Pla\u1160kato.dmg", false},
        NameCase{"Pla\u3164kato.dmg", false}, NameCase{"Pla\uFFA0kato.dmg", false},
        NameCase{"Pla\u2800kato.dmg", false}, NameCase{"Pla\u180Ekato.dmg", false},
        NameCase{"Pla\u034Fkato.dmg", false}, NameCase{"Pla\u17B4kato.dmg", false},
        NameCase{"Pla\u180Bkato.dmg", false}, NameCase{"Pla\uFE0Fkato.dmg", false},
        NameCase{"Pla\U000E0100kato.dmg", false}, NameCase{"Pla\u061Ckato.dmg", false},
        NameCase{"Pla\u2065kato.dmg", false}, NameCase{"Pla\U0001D173kato.dmg", false},
        NameCase{"Pla\U0001BCA0kato.dmg", false}, NameCase{"\u3164", false},
        // Visible letters and blanks between them stay names.
        NameCase{"Plakato\u30002.3.dmg", true}, NameCase{"Plakato\u00A02.3.dmg", true},
        NameCase{"플라카토.dmg", true}, NameCase{"Плакато.dmg", true}, NameCase{"Plakato\u2603.dmg", true},
        NameCase{"Plakato\U0001F389.dmg", true}, NameCase{"Plakato\u2801.dmg", true},
        // More than a file name may hold.
        NameCase{k256Latin.c_str(), false}, NameCase{k258Kanji.c_str(), false}));

// A lone high surrogate and a lone low surrogate are each refused, since neither makes a whole
// code point.
TEST(FileNames, BrokenUtf16IsNoName) {
  EXPECT_FALSE(isPlainFileName(QStringLiteral("Pla") + QChar(0xD800) + QStringLiteral("kato.dmg")));
  EXPECT_FALSE(isPlainFileName(QStringLiteral("Plakato.dm") + QChar(0xDC00) + QStringLiteral("g")));
}

struct ShownNameCase {
  // The name as received.
  const char* name;
  // The name as it should be shown to the user.
  const char* shown;
};

class ShownNames : public ::testing::TestWithParam<ShownNameCase> {};

// visibleFileName does not judge a name. "../" and blanks stay as they are, and each hidden code
// point becomes one U+FFFD. A supplementary code point such as U+E0100, two UTF-16 units, also
// gives a single U+FFFD.
TEST_P(ShownNames, ShowEveryHiddenCharacterAsAReplacement) {
  const ShownNameCase& c = GetParam();
  EXPECT_EQ(visibleFileName(QString::fromUtf8(c.name)), QString::fromUtf8(c.shown)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, ShownNames,
    ::testing::Values(ShownNameCase{"Plakato230.dmg", "Plakato230.dmg"},
                      ShownNameCase{"../版 2.dmg", "../版 2.dmg"},
                      ShownNameCase{"x.dmg\n", "x.dmg\uFFFD"},
                      ShownNameCase{"Plakato\u202Egmd.exe", "Plakato\uFFFDgmd.exe"},
                      ShownNameCase{"a\u2028b\u2029c", "a\uFFFDb\uFFFDc"},
                      ShownNameCase{"a\uE000b\u0378c", "a\uFFFDb\uFFFDc"},
                      ShownNameCase{"a\u3164b\u2800c\u115Fd", "a\uFFFDb\uFFFDc\uFFFDd"},
                      ShownNameCase{"a\U000E0100b\uFE0Fc", "a\uFFFDb\uFFFDc"}));

// ---------------------------------------------------------------------------
// Redirects

struct RedirectCase {
  // The address the request was made to.
  const char* from;
  // The address a redirect points at.
  const char* to;
  // The refusal expected; None lets the hop go ahead.
  RedirectRefusal refusal;
};

class RedirectRule : public ::testing::TestWithParam<RedirectCase> {};

// Each hop is judged against the address before it. The cases show the order of precedence. A
// scheme other than http or https is OtherScheme, even from https. Otherwise, https to http is
// Downgrade, even between loopback hosts, and it wins over leaving the machine. Plain HTTP that
// moves off loopback is LeavesTheMachine.
TEST_P(RedirectRule, KeepsTheFirstAddresssRule) {
  const RedirectCase& c = GetParam();
  EXPECT_EQ(redirectRefusal(QUrl(QString::fromUtf8(c.from)), QUrl(QString::fromUtf8(c.to))), c.refusal)
      << c.from << " -> " << c.to;
}

INSTANTIATE_TEST_SUITE_P(
    Hops, RedirectRule,
    ::testing::Values(
        RedirectCase{"https://updates.example.com/a", "https://mirror.example.net/b", RedirectRefusal::None},
        RedirectCase{"https://updates.example.com/a", "HTTPS://updates.example.com/b", RedirectRefusal::None},
        RedirectCase{"http://127.0.0.1:8080/a", "http://localhost:9090/b", RedirectRefusal::None},
        RedirectCase{"http://localhost/a", "http://[::1]/b", RedirectRefusal::None},
        RedirectCase{"http://127.0.0.1/a", "http://127.8.0.1/b", RedirectRefusal::None},
        RedirectCase{"http://127.0.0.1/a", "https://updates.example.com/b", RedirectRefusal::None},
        RedirectCase{"https://updates.example.com/a", "http://updates.example.com/b", RedirectRefusal::Downgrade},
        RedirectCase{"https://127.0.0.1/a", "http://127.0.0.1/b", RedirectRefusal::Downgrade},
        RedirectCase{"http://127.0.0.1/a", "http://updates.example.com/b", RedirectRefusal::LeavesTheMachine},
        RedirectCase{"http://127.0.0.1/a", "http://10.0.0.1/b", RedirectRefusal::LeavesTheMachine},
        RedirectCase{"http://127.0.0.1/a", "http://localhost.example.com/b", RedirectRefusal::LeavesTheMachine},
        RedirectCase{"http://127.0.0.1/a", "ftp://127.0.0.1/b", RedirectRefusal::OtherScheme},
        RedirectCase{"https://updates.example.com/a", "file:///etc/passwd", RedirectRefusal::OtherScheme},
        RedirectCase{"https://updates.example.com/a", "data:text/plain,true:x", RedirectRefusal::OtherScheme}));

// A plain TEST, so it sets up the application itself instead of relying on the fixture.
TEST(UpdateServer, CertificatesAreCheckedAgainstTheSystemAndTheCaFile) {
  ensureGuiApplication();
  const UpdateServer plain = UpdateServer::fromAddress(QStringLiteral("https://updates.example.com"));
  // Without a CA file the peer is still verified, against the system's authorities alone.
  EXPECT_EQ(plain.tlsConfiguration().peerVerifyMode(), QSslSocket::VerifyPeer);

  TestCertificates certificates;
  // TestCertificates makes the test authority; without it the rest cannot run.
  ASSERT_TRUE(certificates.ok()) << certificates.error().toStdString();
  const UpdateServer withCa =
      UpdateServer::fromAddress(QStringLiteral("https://updates.example.com"), certificates.authorityFile());
  const QSslConfiguration tls = withCa.tlsConfiguration();
  EXPECT_EQ(tls.peerVerifyMode(), QSslSocket::VerifyPeer);
  const QList<QSslCertificate> authority = QSslCertificate::fromPath(certificates.authorityFile());
  // The authority file is expected to hold exactly one certificate, the one added below.
  ASSERT_EQ(authority.size(), 1);
  EXPECT_TRUE(tls.caCertificates().contains(authority.first()));
  // The system's authorities are still trusted beside it.
  EXPECT_EQ(tls.caCertificates().size(), QSslConfiguration::systemCaCertificates().size() + 1);
}

// ---------------------------------------------------------------------------
// The about box's and the update window's texts

TEST(AboutTexts, VersionLineFollowsTheNumbers) {
  // The three numbers are joined with dots, with no padding, and the platform is named after them.
  EXPECT_EQ(aboutVersionLine(2, 2, 1), QStringLiteral("Ver.2.2.1 for Linux"));
  EXPECT_EQ(aboutVersionLine(10, 0, 3), QStringLiteral("Ver.10.0.3 for Linux"));
}

TEST(AboutTexts, SiteCaptions) {
  const QUrl site(QStringLiteral("https://updates.example.com:8443/"));
  // The caption drops the root path's trailing slash but keeps a non-default port.
  EXPECT_EQ(siteCaption(site), QStringLiteral("https://updates.example.com:8443"));
  // The link text keeps the trailing slash, after the Japanese label and a single blank.
  EXPECT_EQ(siteLinkText(site), QStringLiteral("サイトを見に行く https://updates.example.com:8443/"));
}

// ---------------------------------------------------------------------------
// The check against a server

TEST_F(UpdateCheckTest, SendsOneFormPost) {
  // A local server, so the check's request can be seen as sent.
  LocalHttpServer server;
  ASSERT_TRUE(server.listening());
  // Every path gets "false:Plakato221.dmg:", which is not newer, so no dialog should follow.
  server.answerOthers({LocalHttpServer::response(200, "false:Plakato221.dmg:"), false});
  ScopedDialogs dialogs;
  // The call returns only after the exchange is over, so the server's record can be read straight
  // away.
  checkForNewerVersion(UpdateServer::fromAddress(server.base()), QStringLiteral("3"), QStringLiteral("221"));
  // Exactly one request, so the check does not retry.
  ASSERT_EQ(server.requests.size(), 1);
  const LocalHttpServer::Request& request = server.requests.first();
  EXPECT_EQ(request.method, QByteArray("POST"));
  EXPECT_EQ(request.target, QByteArray("/ssl/lastversion.php"));
  // Header names are looked up in lower case.
  EXPECT_EQ(request.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
  EXPECT_EQ(request.body, QByteArray("app_id=3&ver=221"));
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

struct AnswerCase {
  // The row's name, used both in failure output and as the test's name.
  const char* name;
  int status;
  QByteArray body;
  // Whether the result should report a newer version.
  bool newer;
  // The name expected: nullopt when no reply body was taken; an empty string when a 200 body
  // carried none.
  std::optional<QString> fileName;
};

class CheckAnswers : public UpdateCheckTest, public ::testing::WithParamInterface<AnswerCase> {};

// None of these outcomes is a connection failure, so none of them shows a dialog, whatever the
// status or body.
TEST_P(CheckAnswers, DecideTheResultWithoutAMessage) {
  const AnswerCase& c = GetParam();
  LocalHttpServer server;
  server.answerOthers({LocalHttpServer::response(c.status, c.body), false});
  ScopedDialogs dialogs;
  const UpdateCheckResult result =
      checkForNewerVersion(UpdateServer::fromAddress(server.base()), QStringLiteral("3"), QStringLiteral("221"));
  EXPECT_EQ(result.newer, c.newer) << c.name;
  EXPECT_EQ(result.fileName, c.fileName) << c.name;
  EXPECT_TRUE(dialogs->messages.isEmpty()) << c.name;
}

// Only a 200 body is read. The PNG bytes are passed with an explicit length of 15 because of the
// embedded NULs: ten bytes before the colon that are not "true", then "IHDR" as the name. A 404, a
// 500, and a 302 with no target all give nullopt, even when the body says "true".
INSTANTIATE_TEST_SUITE_P(
    Answers, CheckAnswers,
    ::testing::Values(AnswerCase{"newer", 200, "true:Plakato230.dmg:", true, QStringLiteral("Plakato230.dmg")},
                      AnswerCase{"newer, capitals", 200, "TRUE:Plakato230.dmg", true, QStringLiteral("Plakato230.dmg")},
                      AnswerCase{"not newer", 200, "false:Plakato221.dmg:", false, QStringLiteral("Plakato221.dmg")},
                      AnswerCase{"garbage", 200, QByteArray("\x89PNG\r\n\x1a\n\0\0:IHDR", 15), false,
                                 QStringLiteral("IHDR")},
                      AnswerCase{"empty", 200, "", false, QStringLiteral("")},
                      AnswerCase{"missing page", 404, "true:Plakato230.dmg:", false, std::nullopt},
                      AnswerCase{"server error", 500, "Error: database: down", false, std::nullopt},
                      AnswerCase{"redirect without a target", 302, "true:x:", false, std::nullopt}),
    rowName<AnswerCase>);

// A server that never answers: the check gives up at its time-out (here
// 300 ms; how long after it: bench/waits.sh) and says so once.
TEST_F(UpdateCheckTest, NoAnswerInTimeShowsTheMessageOnce) {
  // The server takes the connection and the request but never answers.
  LocalHttpServer server;
  server.answerOthers(LocalHttpServer::silence());
  ScopedDialogs dialogs;
  // The fourth argument is the time-out in milliseconds, here 300.
  const UpdateCheckResult result = checkForNewerVersion(UpdateServer::fromAddress(server.base()), QStringLiteral("3"),
                                                        QStringLiteral("221"), 300);
  EXPECT_FALSE(result.newer);
  EXPECT_FALSE(result.fileName.has_value());
  // Exactly one message, so the time-out is not reported twice.
  EXPECT_EQ(dialogs->messages, QStringList{kNoConnectionMessage});
  EXPECT_EQ(kNoConnectionMessage,
            QStringLiteral("インターネットに接続出来ません。\nバージョンアップ等の情報はWebサイトで確認ください"));
  // The form did reach the server; only the answer was missing.
  EXPECT_EQ(server.requests.size(), 1);
}

TEST_F(UpdateCheckTest, ARefusedConnectionShowsTheMessageOnce) {
  ScopedDialogs dialogs;
  const UpdateServer server =
      UpdateServer::fromAddress(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
  const UpdateCheckResult result = checkForNewerVersion(server, QStringLiteral("3"), QStringLiteral("221"));
  EXPECT_FALSE(result.newer);
  EXPECT_FALSE(result.fileName.has_value());
  // A refused connection is reported with the same message as a time-out.
  EXPECT_EQ(dialogs->messages, QStringList{kNoConnectionMessage});
}

TEST_F(UpdateCheckTest, AnAddressThatMayNotBeUsedSendsNothing) {
  LocalHttpServer server;
  server.answerOthers({LocalHttpServer::response(200, "true:x.dmg:"), false});
  ScopedDialogs dialogs;
  // The same loopback server, but named by a scheme the check does not use.
  const QString ftp = server.base().replace(QStringLiteral("http:"), QStringLiteral("ftp:"));
  const UpdateCheckResult result =
      checkForNewerVersion(UpdateServer::fromAddress(ftp), QStringLiteral("3"), QStringLiteral("221"));
  EXPECT_FALSE(result.newer);
  EXPECT_FALSE(result.fileName.has_value());
  // A refused address sends nothing and shows nothing, since it is not a connection failure.
  EXPECT_TRUE(server.requests.isEmpty());
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

// The server's certificate comes from the test authority, but the check is given no CA file, so
// the handshake fails.
TEST_F(UpdateCheckTest, AnUntrustedCertificateIsRefused) {
  TestCertificates certificates;
  ASSERT_TRUE(certificates.ok()) << certificates.error().toStdString();
  LocalHttpServer server(certificates);
  ASSERT_TRUE(server.listening());
  server.answerOthers({LocalHttpServer::response(200, "true:Plakato230.dmg:"), false});
  ScopedDialogs dialogs;
  const UpdateCheckResult result =
      checkForNewerVersion(UpdateServer::fromAddress(server.base()), QStringLiteral("3"), QStringLiteral("221"));
  EXPECT_FALSE(result.newer);
  EXPECT_FALSE(result.fileName.has_value());
  // A failed handshake is reported to the user as no connection.
  EXPECT_EQ(dialogs->messages, QStringList{kNoConnectionMessage});
  EXPECT_TRUE(server.requests.isEmpty());  // the form never went out
}

// The same server as above, but with the authority file, so the handshake succeeds and the reply
// is read.
TEST_F(UpdateCheckTest, TheCaFileLetsAPrivateServerBeTrusted) {
  TestCertificates certificates;
  ASSERT_TRUE(certificates.ok()) << certificates.error().toStdString();
  LocalHttpServer server(certificates);
  server.answerOthers({LocalHttpServer::response(200, "true:Plakato230.dmg:"), false});
  ScopedDialogs dialogs;
  const UpdateCheckResult result = checkForNewerVersion(
      UpdateServer::fromAddress(server.base(), certificates.authorityFile()), QStringLiteral("3"), QStringLiteral("221"));
  EXPECT_TRUE(result.newer);
  EXPECT_EQ(result.fileName, QStringLiteral("Plakato230.dmg"));
  EXPECT_TRUE(dialogs->messages.isEmpty());
  ASSERT_EQ(server.requests.size(), 1);
  EXPECT_EQ(server.requests.first().body, QByteArray("app_id=3&ver=221"));
}

// ---------------------------------------------------------------------------
// Expected ends of the check leave on standard error at most the check's own
// note: Qt says nothing of a reply the check has stopped or seen end.

struct QuietCheckCase {
  const char* name;
  // What the local server does with any request.
  LocalHttpServer::Answer answer;
  int timeoutMs;  // the check's time-out; 0: a deadline, so that the answer is what ends it
  const char* note;  // part of the check's own note; empty: none
};

class QuietChecks : public UpdateCheckTest, public ::testing::WithParamInterface<QuietCheckCase> {};

// Covers both ends: the check's own time-out, and an answer or a hang-up that comes before a long
// deadline.
TEST_P(QuietChecks, SayNothingElseOnStandardError) {
  const QuietCheckCase& c = GetParam();
  LocalHttpServer server;
  server.answerOthers(c.answer);
  ScopedDialogs dialogs;
  // Lines written to standard error from here on are captured in log.lines.
  CapturedLog log;
  // A row's zero means deadlineMs(), long enough that the server's answer, not the time-out, ends
  // the check.
  const int timeoutMs = c.timeoutMs > 0 ? c.timeoutMs : deadlineMs();
  const UpdateCheckResult result = checkForNewerVersion(UpdateServer::fromAddress(server.base()), QStringLiteral("3"),
                                                        QStringLiteral("221"), timeoutMs);
  EXPECT_FALSE(result.newer) << c.name;
  // What the network had on its way when the check ended comes in now.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  const QString note = QString::fromUtf8(c.note);
  // With no note expected, any captured line at all fails the row.
  if (note.isEmpty()) {
    EXPECT_TRUE(log.lines.isEmpty()) << c.name << ": " << log.lines.join(QLatin1Char('|')).toStdString();
    return;
  }
  // With a note, it must be the only line.
  ASSERT_EQ(log.lines.size(), 1) << c.name << ": " << log.lines.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(log.lines.first().contains(note)) << log.lines.first().toStdString();
}

// "half an answer" sends the first 40 bytes and keeps the connection open, so the 300 ms time-out
// ends it. A long 404 body is still cut at 65536 bytes and noted. The 100 MB stream is the same
// bound reached through streaming.
INSTANTIATE_TEST_SUITE_P(
    Ends, QuietChecks,
    ::testing::Values(
        QuietCheckCase{"no answer in time", LocalHttpServer::silence(), 300, ""},
        QuietCheckCase{"half an answer in time",
                       {LocalHttpServer::response(200, "true:Plakato230.dmg:").left(40), true}, 300, ""},
        QuietCheckCase{"missing page", {LocalHttpServer::response(404, "<html>not found</html>"), false}, 0, ""},
        // Cut off at the bound like any answer, and said so.
        QuietCheckCase{"missing page, long", {LocalHttpServer::response(404, QByteArray(4 * 1024 * 1024, 'x')), false},
                       0, "longer than 65536 bytes"},
        QuietCheckCase{"server error", {LocalHttpServer::response(500, "down"), true}, 0, ""},
        QuietCheckCase{"cut short", {LocalHttpServer::response(200, "true:Plakato230.dmg:").left(60), false}, 0,
                       ""},
        QuietCheckCase{"too long", LocalHttpServer::streamedBody(100 * 1024 * 1024, 100 * 1024 * 1024), 0,
                       "longer than 65536 bytes"}),
    rowName<QuietCheckCase>);

// ---------------------------------------------------------------------------
// The length of the answer

enum class Framing { Announced, UntilClosed, Chunked };

struct LongAnswerCase {
  // The row's name, also used as the test's name.
  const char* name;
  qint64 bytes;  // the whole answer, beginning "true:Plakato230.dmg:"
  // How the body's end is marked: announced length, connection close, or chunked encoding.
  Framing framing;
  bool read;  // within the bound: read and believed
};

class LongAnswers : public UpdateCheckTest, public ::testing::WithParamInterface<LongAnswerCase> {};

// The body always begins with a valid newer reply. Only its length decides whether that reply is
// believed.
TEST_P(LongAnswers, AreNotReadPastTheBound) {
  const LongAnswerCase& c = GetParam();
  // 20 bytes, the part the reply is read from.
  const QByteArray start = "true:Plakato230.dmg:";
  // Filler of bytes minus 20, so that with the start the body is exactly c.bytes. The total is
  // announced only for Announced, -1 otherwise. At kUpdateAnswerLimit + 1 this gives limit − 19
  // bytes of filler.
  LocalHttpServer::Answer answer = LocalHttpServer::streamedBody(
      c.bytes - start.size(), c.framing == Framing::Announced ? c.bytes : -1, c.framing == Framing::Chunked);
  // The start is added to the reply ahead of the streamed filler. When chunked it is framed as its
  // own chunk: size 20 written as hex "14", CRLF, the data, CRLF.
  answer.reply += c.framing == Framing::Chunked ? QByteArray::number(start.size(), 16) + "\r\n" + start + "\r\n" : start;
  LocalHttpServer server;
  server.answerOthers(answer);
  ScopedDialogs dialogs;
  CapturedLog log;
  const UpdateCheckResult result =
      checkForNewerVersion(UpdateServer::fromAddress(server.base()), QStringLiteral("3"), QStringLiteral("221"));
  EXPECT_TRUE(dialogs->messages.isEmpty()) << c.name;
  // Held unread meanwhile: a read buffer, and once the answer has ended what
  // the network still held, never more than two.
  EXPECT_LE(result.peakBytesHeld, 2 * kUpdateAnswerLimit) << c.name;
  // At the bound the reply is read with nothing logged.
  if (c.read) {
    EXPECT_TRUE(result.newer) << c.name;
    EXPECT_EQ(result.fileName, QStringLiteral("Plakato230.dmg")) << c.name;
    EXPECT_TRUE(log.lines.isEmpty()) << c.name;
    return;
  }
  // One byte over, and the valid start is thrown away too; nothing from an over-long answer is
  // believed.
  EXPECT_FALSE(result.newer) << c.name;
  EXPECT_FALSE(result.fileName.has_value()) << c.name;
  ASSERT_EQ(log.lines.size(), 1) << c.name;
  EXPECT_TRUE(log.lines.first().contains(QStringLiteral("longer than 65536 bytes"))) << log.lines.first().toStdString();
  // The check hung up long before the end: the server could only hand over
  // what the connection buffers take.
  EXPECT_LT(server.bytesStreamed, 16 * 1024 * 1024) << c.name;
}

// 100 MiB, used as the over-long body.
constexpr qint64 k100Mb = 100 * 1024 * 1024;

// The bound itself is read and one byte more is refused, for both announced and until-closed
// framing. Chunked framing is only tried at 100 MB.
INSTANTIATE_TEST_SUITE_P(
    Lengths, LongAnswers,
    ::testing::Values(LongAnswerCase{"the bound, announced", kUpdateAnswerLimit, Framing::Announced, true},
                      LongAnswerCase{"the bound, until closed", kUpdateAnswerLimit, Framing::UntilClosed, true},
                      LongAnswerCase{"one byte more, announced", kUpdateAnswerLimit + 1, Framing::Announced, false},
                      LongAnswerCase{"one byte more, until closed", kUpdateAnswerLimit + 1, Framing::UntilClosed, false},
                      LongAnswerCase{"100 MB, announced", k100Mb, Framing::Announced, false},
                      LongAnswerCase{"100 MB, until closed", k100Mb, Framing::UntilClosed, false},
                      LongAnswerCase{"100 MB, chunked", k100Mb, Framing::Chunked, false}),
    rowName<LongAnswerCase>);

}  // namespace
