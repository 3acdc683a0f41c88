// The program's messages with numbers as a message box shows them: every
// number of five digits and more grouped in threes, every number on the line
// of its unit or counter, and the lines broken between words only, laid out
// at every width from a few characters up to a box's.

#include <QtTest>

#include <QRegularExpression>

#include "common/leftoutpages.h"
#include "common/memorylimits.h"
#include "common/numbers.h"
#include "common/systemerrors.h"
#include "common/ui/messagetext.h"
#include "common/ui/uifont.h"
#include "imageread/decodelimits.h"
#include "imageread/imagerefusal.h"
#include "pdfread/pagerefusals.h"
#include "run/runcontrol.h"
#include "support/laidoutlines.h"
#include "update/updatecheck.h"
#include "update/updatedownload.h"
#include "workspace/documentadding.h"

using namespace plakato;
using plakato::testing::laidOutLines;

namespace {

constexpr char16_t kNoBreakSpace = 0x00A0;

// What a line of Japanese never starts with: closing marks, the
// prolonged-sound mark, small kana.
const QString kNeverStarting = QStringLiteral("、。，．）」』】ーぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ");

// The places (in the text without joiners) where lines break, text laid out
// as a box lays it out at width.
QList<qsizetype> breaksAt(const QString& shown, int width, QStringList* lineStarts) {
  QList<qsizetype> breaks;
  qsizetype at = 0;
  for (const QStringList& lines : laidOutLines(shown, uiFont(12), width)) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i > 0) {
        breaks << at;
        *lineStarts << lines[i];
      }
      at += lines[i].size();
    }
    ++at;  // the line end between paragraphs
  }
  return breaks;
}

// The parts of the text that no line may break inside: a number with what
// follows it ("60,000 個", "2048 MB", "3 ページ", "23,000 × 23,000"), and
// the words given.
QList<std::pair<qsizetype, qsizetype>> keptParts(const QString& plain, const QStringList& words) {
  QList<std::pair<qsizetype, qsizetype>> parts;
  static const QRegularExpression withUnit(
      QStringLiteral("[0-9][0-9,.]*(?:[ \\x{00A0}]?×[ \\x{00A0}]?[0-9][0-9,.]*)?[ \\x{00A0}]?[^\\s\\p{P}0-9]"));
  QRegularExpressionMatchIterator matches = withUnit.globalMatch(plain);
  while (matches.hasNext()) {
    const QRegularExpressionMatch match = matches.next();
    parts.append({match.capturedStart(), match.capturedEnd()});
  }
  for (const QString& word : words) {
    for (qsizetype at = plain.indexOf(word); at >= 0; at = plain.indexOf(word, at + 1)) {
      parts.append({at, at + word.size()});
    }
  }
  return parts;
}

}  // namespace

class MessageTextTest : public QObject {
  Q_OBJECT

 private slots:
  // Each of the program's messages that holds numbers, as its maker words
  // it (the ones of other parts of the program in their words), and how a
  // box shows it: grouped from five digits on.
  void numbersGroupedAndKeptWithTheirUnits_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");  // without the joiners, the spaces that do not break as spaces
    QTest::addColumn<QStringList>("words");

    QTest::newRow("annotations of a page") << QStringLiteral("3 ページ目：") + tooManyAnnotationsReason(60000)
                                           << QStringLiteral("3 ページ目：注釈が多すぎます（60,000 個あり、1 ページに 50,000 個までです）")
                                           << QStringList{QStringLiteral("注釈"), QStringLiteral("ページ目")};
    QTest::newRow("a picture too large")
        << QString::fromStdString(imageread::tooLargeImage(23000, 23000, imageread::heldBytesText(imageread::kDecodeLimits)).what())
        << QStringLiteral("画像が大きすぎて読み込めません（23,000 × 23,000 ピクセル、上限は展開後のデータで 2 GB）")
        << QStringList{QStringLiteral("ピクセル"), QStringLiteral("読み込めません")};
    QTest::newRow("pages left out")
        << leftOutPagesText({{QStringLiteral("/jobs/big.pdf"), 12000, QStringLiteral("読めません")},
                             {QStringLiteral("/jobs/big.pdf"), 12001, QStringLiteral("読めません")},
                             {QStringLiteral("/jobs/small.pdf"), 3, contentTooLargeReason()}})
        << kLeftOutHeading + QStringLiteral("\nbig.pdf の 12,000〜12,001 ページ目：読めません\n"
                                            "small.pdf の 3 ページ目：ページの内容が大きすぎます（展開すると 2048 MB を超えます）")
        << QStringList{QStringLiteral("ページ目"), QStringLiteral("配置")};
    // The run's refusal when memory is short, as the run control words it.
    constexpr qint64 kMiB = 1024 * 1024;
    QTest::newRow("memory for a run")
        << memoryRefusal(60000, 1600 * kMiB, MemoryAllowance{1000 * kMiB, MemoryAllowance::Bound::Machine, 1000 * kMiB, 0})
        << QStringLiteral("メモリが足りないため、貼り込めません。\n60,000ページの貼り込みには1.6 GBほどのメモリが要りますが、"
                          "このコンピュータで使えるメモリの残りは1000 MBです。")
        << QStringList{QStringLiteral("メモリ"), QStringLiteral("コンピュータ")};
    // The export's refusal of a page the file does not have.
    QTest::newRow("a page the file lacks") << QStringLiteral("そのページがありません（このファイルは 3 ページです）")
                                           << QStringLiteral("そのページがありません（このファイルは 3 ページです）")
                                           << QStringList{QStringLiteral("ファイル"), QStringLiteral("ページです")};
    // The download's refusal, its byte counts grouped where it is made.
    QTest::newRow("the download's size")
        << QStringLiteral("最新版をダウンロードできませんでした。\nサーバーが示した大きさ（%1 バイト）が保存先の空き領域（%2）を超えています。")
               .arg(groupedNumber(1048577), sizeText(524287))
        << QStringLiteral("最新版をダウンロードできませんでした。\nサーバーが示した大きさ（1,048,577 バイト）が保存先の空き領域（524,287 バイト）を超えています。")
        << QStringList{QStringLiteral("空き領域"), QStringLiteral("ダウンロード"), QStringLiteral("サーバー")};
    // A count made elsewhere without its grouping is grouped on screen.
    QTest::newRow("grouped on screen") << QStringLiteral("注釈が多すぎます（123456 個あり、1 ページに 50000 個までです）")
                                       << QStringLiteral("注釈が多すぎます（123,456 個あり、1 ページに 50,000 個までです）")
                                       << QStringList{QStringLiteral("注釈")};
    QTest::newRow("a decimal with its unit")
        << QStringLiteral("EPSのバウンディングボックス（0 0 600000.5 10）が大きすぎます（幅 600000.5 pt、高さ 10 pt。"
                          "Ghostscriptで変換できるのは一辺 500000 pt までです）")
        << QStringLiteral("EPSのバウンディングボックス（0 0 600000.5 10）が大きすぎます（幅 600,000.5 pt、高さ 10 pt。"
                          "Ghostscriptで変換できるのは一辺 500,000 pt までです）")
        << QStringList{QStringLiteral("バウンディングボックス")};
    QTest::newRow("the disk full") << QStringLiteral("書き込めません：") + japaneseSystemError(QStringLiteral("No space left on device"))
                                   << QStringLiteral("書き込めません：ディスクの空き領域がありません（No space left on device）")
                                   << QStringList{QStringLiteral("空き領域"), QStringLiteral("ディスク")};
    QTest::newRow("no connection") << kNoConnectionMessage << kNoConnectionMessage
                                   << QStringList{QStringLiteral("インターネット"), QStringLiteral("接続"),
                                                  QStringLiteral("バージョンアップ"), QStringLiteral("Webサイト")};
    // Numbers that are names stay as they are, a count with its counter in
    // a quoted name too.
    QTest::newRow("names with digits")
        << QStringLiteral("「scan-20240101.pdf」の 2 ページ目と「20240102.pdf」と「チラシ 50000枚.pdf」を読めません")
        << QStringLiteral("「scan-20240101.pdf」の 2 ページ目と「20240102.pdf」と「チラシ 50000枚.pdf」を読めません")
        << QStringList{QStringLiteral("ページ目")};
    // The names the file list's refusals and the lines of the pages left
    // out begin with, as those messages are made.
    QTest::newRow("names that begin a line")
        << unreadDocument(QStringLiteral("/jobs/チラシ 50000枚.pdf"), QStringLiteral("読めません")).refusal +
               QLatin1Char('\n') +
               leftOutPagesText({{QStringLiteral("/jobs/ポスター 60000枚.pdf"), 12000, QStringLiteral("読めません")}})
        << QStringLiteral("[チラシ 50000枚.pdf] ページを読み取れなかったため、リストに追加しませんでした。\n読めません\n") +
               kLeftOutHeading + QStringLiteral("\nポスター 60000枚.pdf の 12,000 ページ目：読めません")
        << QStringList{QStringLiteral("ページ目"), QStringLiteral("リスト")};
  }
  void numbersGroupedAndKeptWithTheirUnits() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QStringList, words);
    const QString boxText = messageBoxText(text);
    QString plain = withoutWordJoiners(boxText);
    QCOMPARE(QString(plain).replace(QChar(kNoBreakSpace), QLatin1Char(' ')), shown);
    const QList<std::pair<qsizetype, qsizetype>> kept = keptParts(plain, words);
    QVERIFY(!kept.isEmpty());

    int broken = 0;
    for (int width = 24; width <= 480; width += 5) {
      QStringList lineStarts;
      const QList<qsizetype> breaks = breaksAt(boxText, width, &lineStarts);
      broken += int(breaks.size());
      for (const QString& line : lineStarts) {
        QVERIFY2(!line.isEmpty() && !kNeverStarting.contains(line.front()),
                 qPrintable(QStringLiteral("at %1: a line starts %2").arg(width).arg(line)));
      }
      for (const qsizetype at : breaks) {
        for (const auto& part : kept) {
          QVERIFY2(!(part.first < at && at < part.second),
                   qPrintable(QStringLiteral("at %1: %2 / %3")
                                  .arg(width)
                                  .arg(plain.mid(part.first, at - part.first), plain.mid(at, part.second - at))));
        }
      }
    }
    QVERIFY2(broken > 20, "the narrow widths broke the text into lines");
  }

  // Where the phrases break: between a particle and the next word, never
  // inside a word of kanji, kana and okurigana, nor between a number and
  // its counter; at a width that takes a few characters, every place a line
  // may break is used.
  void linesBreakBetweenPhrases() {
    const QString text = QStringLiteral("ディスクの空き領域が足りないため、3ページを保存できません");
    const QString shown = messageBoxText(text);
    QStringList lines;
    for (const QStringList& paragraph : laidOutLines(shown, uiFont(12), 24)) lines << paragraph;
    QCOMPARE(lines, (QStringList{QStringLiteral("ディスクの"), QStringLiteral("空き領域が"), QStringLiteral("足りないため、"),
                                 QStringLiteral("3ページを"), QStringLiteral("保存できません")}));
  }
};

QTEST_MAIN(MessageTextTest)
#include "tst_messagetext.moc"
