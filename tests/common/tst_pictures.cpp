// The named pictures: all 21 present at their sizes, held once opened,
// tried again while missing, and drawn where the diagrams expect them.

#include <QtTest>

#include "common/pictures.h"

using namespace plakato;

namespace {

bool isPaper(const QImage& image, int x, int y) { return image.pixelColor(x, y) == QColor(Qt::white); }

// How many pixels of the image are close to the accent colour of a pressed toggle.
int accentPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() > 200 && c.blue() > 150 && c.red() < 80) ++count;
    }
  }
  return count;
}

}  // namespace

class PicturesTest : public QObject {
  Q_OBJECT

 private slots:
  void allPicturesAtTheirSizes_data() {
    QTest::addColumn<QSize>("size");
    const QSize diagram(300, 200), multiUp(28, 28), placement(16, 16), list(24, 24);
    const std::pair<const char*, QSize> rows[] = {
        {"bookletZu", diagram},  {"defaultZu", diagram},   {"icon48", {48, 48}},   {"kushi", multiUp},
        {"kushion", multiUp},    {"mihirakiZu", diagram},  {"n", multiUp},         {"non", multiUp},
        {"pagejunLZu", diagram}, {"pagejunRZu", diagram},  {"repeat", multiUp},    {"repeaton", multiUp},
        {"tanpageZu", diagram},  {"z", multiUp},           {"zon", multiUp},       {"NoImage", diagram},
        {"deletelist", list},    {"newlist", list},        {"centericon", placement}, {"fiticon", placement},
        {"profiticon", placement}};
    for (const auto& [name, size] : rows) QTest::newRow(name) << size;
  }

  void allPicturesAtTheirSizes() {
    QFETCH(QSize, size);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    QVERIFY(pictures::allNames().contains(name));
    const QImage image = pictures::named(name);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), size);
  }

  void theListOfNames() {
    QCOMPARE(pictures::allNames().size(), 21);
    QCOMPARE(QSet<QString>(pictures::allNames().begin(), pictures::allNames().end()).size(), 21);
  }

  void accessorsHoldTheirPicture() {
    const QImage first = pictures::kushion();
    const int opened = pictures::openCount(QStringLiteral("kushion"));
    QCOMPARE(opened, 1);
    const QImage second = pictures::kushion();
    QCOMPARE(second.cacheKey(), first.cacheKey());  // the very same picture
    QCOMPARE(pictures::openCount(QStringLiteral("kushion")), 1);
    QCOMPARE(pictures::defaultZu().cacheKey(), pictures::named(QStringLiteral("defaultZu")).cacheKey());
  }

  void aMissingPictureIsTriedAgain() {
    const QString missing = QStringLiteral("noSuchPicture");
    QVERIFY(pictures::named(missing).isNull());
    QVERIFY(pictures::named(missing).isNull());
    QVERIFY(pictures::named(missing).isNull());
    QCOMPARE(pictures::openCount(missing), 3);
    QVERIFY(pictures::icon(missing).isNull());
  }

  void diagramBasesHavePagesWhereTheNumbersGo() {
    // Single pages: number column at x 135, baselines 70 and 160.
    const QImage single = pictures::tanpageZu();
    for (QPoint p : {QPoint(148, 52), QPoint(148, 142)}) QVERIFY(isPaper(single, p.x(), p.y()));
    QVERIFY(!isPaper(single, 148, 98));  // the gap between the two pages
    // Spreads: numbers at x 102 and 170, baselines 73 and 163, split at 150.
    const QImage spread = pictures::mihirakiZu();
    for (QPoint p : {QPoint(115, 55), QPoint(185, 55), QPoint(115, 145), QPoint(185, 145)}) {
      QVERIFY(isPaper(spread, p.x(), p.y()));
    }
    QVERIFY(!isPaper(spread, 150, 55));  // the spine
    // Booklet: a spread split at x 150, numbers at x 70 and 200, baseline 120.
    const QImage booklet = pictures::bookletZu();
    QVERIFY(isPaper(booklet, 83, 100));
    QVERIFY(isPaper(booklet, 213, 100));
    QVERIFY(!isPaper(booklet, 150, 100));
    // Page order: a lone first page right of the centre (left binding) or
    // left of it (right binding) above a spread.
    const QImage left = pictures::pagejunLZu();
    const QImage right = pictures::pagejunRZu();
    QVERIFY(isPaper(left, 182, 57));
    QVERIFY(!isPaper(left, 117, 57));
    QVERIFY(isPaper(right, 117, 57));
    QVERIFY(!isPaper(right, 182, 57));
    for (const QImage* base : {&left, &right}) {
      QVERIFY(isPaper(*base, 117, 150));
      QVERIFY(isPaper(*base, 182, 150));
    }
  }

  void pressedTogglesShowTheAccent() {
    const std::pair<const char*, const char*> pairs[] = {
        {"n", "non"}, {"z", "zon"}, {"kushi", "kushion"}, {"repeat", "repeaton"}};
    for (const auto& [off, on] : pairs) {
      const QImage released = pictures::named(QString::fromLatin1(off));
      const QImage pressed = pictures::named(QString::fromLatin1(on));
      QVERIFY2(released != pressed, off);
      QVERIFY2(accentPixels(pressed) > released.width() * released.height() / 3, on);
      QVERIFY2(accentPixels(released) < released.width() * released.height() / 10, off);
    }
    // The four orders are four different pictures.
    QVERIFY(pictures::n() != pictures::z());
    QVERIFY(pictures::n() != pictures::kushi());
    QVERIFY(pictures::z() != pictures::repeat());
  }
};

QTEST_MAIN(PicturesTest)
#include "tst_pictures.moc"
