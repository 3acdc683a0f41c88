// The main window's toggle rules (common/settingrules.h holds their tables),
// driven through the real controls: the fit buttons and the scale and offset
// fields they enable, the paste kind and the controls of its page, the
// multi-up order toggles with their pictures, the side buttons and the order
// label, after presses and after a template load. The states before a press
// are the workspace's settings, which the window shows.

#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "common/pictures.h"
#include "app/startup.h"
#include "mainwindow/mainwindow.h"
#include "support/deadlines.h"
#include "support/mainwindowcontrols.h"
#include "templates/templateconversion.h"
#include "workspace/workspace.h"

using namespace plakato;
using plakato::testing::MainWindowControls;

namespace {

// "1" / "0" per button, in the order given.
QString states(std::initializer_list<QAbstractButton*> buttons) {
  // Builds the string one character per button in the order given, so a test can compare several
  // toggles at once; for example, only the first of three checked gives "100".
  QString s;
  for (QAbstractButton* b : buttons) s += b->isChecked() ? u'1' : u'0';
  return s;
}
// Same encoding as states, but for whether each widget is enabled; for example, two enabled fields
// followed by two disabled ones give "1100".
QString enabledStates(std::initializer_list<QWidget*> widgets) {
  QString s;
  for (QWidget* w : widgets) s += w->isEnabled() ? u'1' : u'0';
  return s;
}
// "1" / "0" for センター, フィット, Pフィット.
FitButtons fitButtons(const QString& s) {
  // Reads a three-character row string into flags: "101" sets Centre and Proportional and clears
  // Frame. The string must hold at least three characters.
  FitButtons fit;
  fit.setFlag(FitButton::Centre, s[0] == u'1');
  fit.setFlag(FitButton::Frame, s[1] == u'1');
  fit.setFlag(FitButton::Proportional, s[2] == u'1');
  return fit;
}

// The name of the named picture a toggle shows, or "?" when it shows none of
// the multi-up pictures.
QString shownPicture(QAbstractButton* button) {
  // Renders the icon at 28 by 28 and converts it to ARGB32, so that it can be compared pixel for
  // pixel with each named picture in the same format.
  const QImage shown = button->icon().pixmap(QSize(28, 28)).toImage().convertToFormat(QImage::Format_ARGB32);
  // The names come in pairs, each followed by its "on" form. The first name whose picture equals
  // the icon is returned.
  for (const char* name : {"n", "non", "z", "zon", "kushi", "kushion", "repeat", "repeaton"}) {
    const QImage picture = pictures::named(QString::fromLatin1(name)).convertToFormat(QImage::Format_ARGB32);
    // A picture that fails to load is skipped, so a null image never matches a null rendering.
    if (!picture.isNull() && picture == shown) return QString::fromLatin1(name);
  }
  return QStringLiteral("?");
}

}  // namespace

// Qt Test runs each private slot as a test. init and cleanup surround every test and every data
// row, so each one starts from a freshly made workspace and window.
class SettingTogglesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<plakato::testing::WorkspaceWindow> made;
  // Non-owning pointers into made. They are valid only between init and cleanup.
  Workspace* workspace = nullptr;
  MainWindow* window = nullptr;

  // Dereferences made, so it may be called only inside a test, after init.
  MainWindowControls& c() { return made->controls; }
  // Maps the press names used in fitToggles_data to buttons. Any other name gives nullptr.
  QAbstractButton* fitButton(const QString& name) {
    if (name == QLatin1String("centre")) return c().fitCentreButton;
    if (name == QLatin1String("frame")) return c().fitFrameButton;
    if (name == QLatin1String("proportional")) return c().fitProportionalButton;
    return nullptr;
  }
  // Same order as fitButtons reads its string, so a row's "after" value works both for these
  // states and for the workspace flags.
  QString fitStates() { return states({c().fitCentreButton, c().fitFrameButton, c().fitProportionalButton}); }
  // The order is scale W, scale H, offset vertical, offset horizontal. "1100" means the scale
  // fields are enabled and the offset fields are not.
  QString placementFieldsEnabled() {
    return enabledStates(
        {c().scaleWidthField, c().scaleHeightField, c().offsetVerticalField, c().offsetHorizontalField});
  }
  // Order vertical, horizontal, cut-and-stack, repeat, which matches the MultiUpToggles built from
  // the same strings in multiUpToggles.
  QString multiUpStates() {
    return states({c().flowVerticalButton, c().flowHorizontalButton, c().cutAndStackButton, c().stepRepeatButton});
  }
  // Space-joined picture names in the same order as multiUpStates. At the start this is "non z
  // kushi repeat": only the vertical toggle shows its "on" picture.
  QString multiUpPictures() {
    return QStringList{shownPicture(c().flowVerticalButton), shownPicture(c().flowHorizontalButton),
                       shownPicture(c().cutAndStackButton), shownPicture(c().stepRepeatButton)}
        .join(u' ');
  }
  // One-sided first, then two-sided. In the rows, "00" appears only while repeat is on.
  QString sidesEnabled() { return enabledStates({c().multiUpOneSidedButton, c().multiUpTwoSidedButton}); }
  // Returns a QObject so that toggles and side buttons share one lookup; the caller casts the
  // result and verifies that the cast succeeded.
  QObject* multiUpControl(const QString& name) {
    if (name == QLatin1String("vertical")) return c().flowVerticalButton;
    if (name == QLatin1String("horizontal")) return c().flowHorizontalButton;
    if (name == QLatin1String("cut")) return c().cutAndStackButton;
    if (name == QLatin1String("repeat")) return c().stepRepeatButton;
    if (name == QLatin1String("one")) return c().multiUpOneSidedButton;
    if (name == QLatin1String("two")) return c().multiUpTwoSidedButton;
    return nullptr;
  }

 private slots:
  // Applied once, before any test, so every window is built with the application look.
  void initTestCase() { applyApplicationLook(); }
  // A new WorkspaceWindow per test and per data row, so that settings changed by one row never
  // reach the next.
  void init() {
    made = std::make_unique<plakato::testing::WorkspaceWindow>();
    workspace = &made->workspace;
    window = &made->window;
  }
  // Destroys the window and the workspace; workspace and window dangle until the next init.
  void cleanup() { made.reset(); }

  // ---- fit toggles ---------------------------------------------------------

  void fitTogglesAtStart() {
    // Starting settings: only センター is on, which enables the scale fields and leaves the offset
    // fields disabled.
    QCOMPARE(fitStates(), QStringLiteral("100"));
    QCOMPARE(placementFieldsEnabled(), QStringLiteral("1100"));
  }

  // before: states of センター, フィット, Pフィット; press: the button
  // pressed by the operator ("" for settings shown as a template load shows
  // them, whose rule has no sender); after: the states and the enabled state
  // of scale W, scale H, offset vertical, offset horizontal.
  void fitToggles_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("press");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("enabled");
    // In the pressed rows, pressing a button that is off leaves it alone on, and pressing one that
    // is on clears them all, even from "111". With none on, all four fields are enabled.
    QTest::newRow("centre on, press centre: none on") << "100" << "centre" << "000" << "1111";
    QTest::newRow("centre on, press fit") << "100" << "frame" << "010" << "0000";
    QTest::newRow("centre on, press proportional") << "100" << "proportional" << "001" << "0000";
    QTest::newRow("proportional on, press centre") << "001" << "centre" << "100" << "1100";
    QTest::newRow("fit on, press fit: none on") << "010" << "frame" << "000" << "1111";
    QTest::newRow("none on, press fit") << "000" << "frame" << "010" << "0000";
    QTest::newRow("none on, press centre") << "000" << "centre" << "100" << "1100";
    QTest::newRow("all on, press proportional") << "111" << "proportional" << "000" << "1111";
    // The shown rows keep any mix of states. Centre with proportional still gives "1100", while
    // proportional without centre disables every field.
    QTest::newRow("shown, centre and proportional on") << "101" << "" << "101" << "1100";
    QTest::newRow("shown, fit and proportional on") << "011" << "" << "011" << "0000";
    QTest::newRow("shown, proportional alone") << "001" << "" << "001" << "0000";
    QTest::newRow("shown, none on") << "000" << "" << "000" << "1111";
  }
  void fitToggles() {
    QFETCH(QString, before);
    QFETCH(QString, press);
    QFETCH(QString, after);
    QFETCH(QString, enabled);
    // An empty press replaces the settings wholesale the way a template load does, so the rule
    // runs with no sender.
    if (press.isEmpty()) {
      JobSettings shown = workspace->settings();
      shown.fit = fitButtons(before);
      workspace->setSettings(shown, SettingsChange::Replaced);
    } else {
      // Sets the starting states through the workspace, which the window then shows, before the
      // operator's press.
      workspace->editSettings([&](JobSettings& s) { s.fit = fitButtons(before); });
      // Baseline taken just before the click, so the comparison after it counts only the redraws
      // requested by the press.
      const int redraws = window->previewRedrawRequests();
      fitButton(press)->click();  // flips the state, then the rule runs
      QCOMPARE(window->previewRedrawRequests(), redraws);  // the placement is not drawn
    }
    QCOMPARE(fitStates(), after);
    QCOMPARE(placementFieldsEnabled(), enabled);
    // The workspace must hold exactly the flags the buttons show, not only the window.
    QVERIFY(workspace->settings().fit == fitButtons(after));
    // scaleFieldsApply tracks the first enabled character and offsetFieldsApply the third, since
    // each pair of fields is enabled together.
    QCOMPARE(workspace->settings().scaleFieldsApply(), enabled[0] == u'1');
    QCOMPARE(workspace->settings().offsetFieldsApply(), enabled[2] == u'1');
  }

  // From the starting "100", the first click on フィット gives "010" with all fields disabled. The
  // second click gives "000" with all enabled again. Neither click may rewrite a field's text.
  void fitTogglesKeepTheFieldTexts() {
    c().scaleWidthField->setText(QStringLiteral("80"));
    c().offsetVerticalField->setText(QStringLiteral("2.5"));
    c().fitFrameButton->click();
    c().fitFrameButton->click();
    QCOMPARE(c().scaleWidthField->text(), QStringLiteral("80"));
    // The two fields never edited here keep the texts they showed from the start.
    QCOMPARE(c().scaleHeightField->text(), QStringLiteral("100"));
    QCOMPARE(c().offsetVerticalField->text(), QStringLiteral("2.5"));
    QCOMPARE(c().offsetHorizontalField->text(), QStringLiteral("0"));
    QCOMPARE(placementFieldsEnabled(), QStringLiteral("1111"));
  }

  void fitTogglesFollowTheMouse() {
    window->show();
    // The window must be exposed before real mouse events can reach a button; the deadline bounds
    // the wait.
    QVERIFY(QTest::qWaitForWindowExposed(window, plakato::testing::deadlineMs()));
    // A real mouse press, unlike click(), goes through event delivery; from "100" it must still
    // give "001".
    QTest::mouseClick(c().fitProportionalButton, Qt::LeftButton);
    QCOMPARE(fitStates(), QStringLiteral("001"));
    QCOMPARE(placementFieldsEnabled(), QStringLiteral("0000"));
    QVERIFY(!workspace->settings().scaleFieldsApply());
  }

  void fitTogglesIgnoreOtherControls() {
    // Centre with Frame, a mix that only settings can give, must survive presses on a multi-up
    // toggle and a paste-kind button unchanged.
    workspace->editSettings([](JobSettings& s) { s.fit = FitButton::Centre | FitButton::Frame; });
    c().flowVerticalButton->click();
    c().singlePageButton->click();
    QCOMPARE(fitStates(), QStringLiteral("110"));
    // With centre among the buttons that are on, the scale fields stay enabled and the offset
    // fields disabled.
    QCOMPARE(placementFieldsEnabled(), QStringLiteral("1100"));
  }

  // ---- paste kind ----------------------------------------------------------

  // the button pressed; the paste kind before (its enabled states: caption
  // position, binding, rows, columns, cell frame); after: the enabled states.
  // (A call without a kind changes nothing: common/settingrules.h's table.)
  void pasteKind_data() {
    QTest::addColumn<QString>("sender");
    QTest::addColumn<int>("kindBefore");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // The enums are stored as ints so that they fit a QTest data column, and are cast back in
    // pasteKind.
    const int single = int(PasteKind::SinglePage), contact = int(PasteKind::ContactSheet),
              spreads = int(PasteKind::Spreads);
    // The enabled strings read caption position, binding, rows, columns, cell frame. A contact
    // sheet enables all but binding, spreads enable binding alone, and a single page enables none.
    QTest::newRow("single page after contact sheet") << "single" << contact << "10111" << "00000";
    QTest::newRow("contact sheet") << "contact" << single << "00000" << "10111";
    QTest::newRow("contact sheet after spreads") << "contact" << spreads << "01000" << "10111";
    QTest::newRow("spreads") << "spread" << single << "00000" << "01000";
    QTest::newRow("spreads after contact sheet") << "spread" << contact << "10111" << "01000";
    // Pressing a fit button, which carries no paste kind, must leave the page controls exactly as
    // they were.
    QTest::newRow("another control") << "other" << spreads << "01000" << "01000";
  }
  void pasteKind() {
    QFETCH(QString, sender);
    QFETCH(int, kindBefore);
    QFETCH(QString, before);
    QFETCH(QString, after);
    // Sets the kind before the press; the check that follows proves the window already shows it.
    workspace->editSettings([&](JobSettings& s) { s.pasteKind = PasteKind(kindBefore); });
    QCOMPARE(enabledStates({c().captionPositionPopup, c().spreadBindingPopup, c().contactRowsField,
                            c().contactColumnsField, c().cellFrameCheck}),
             before);
    QAbstractButton* pressed = nullptr;
    if (sender == QLatin1String("single")) pressed = c().singlePageButton;
    if (sender == QLatin1String("contact")) pressed = c().contactSheetButton;
    if (sender == QLatin1String("spread")) pressed = c().spreadPagesButton;
    // Any control outside the three paste-kind buttons serves as "other"; the centre fit button is
    // used.
    if (sender == QLatin1String("other")) pressed = c().fitCentreButton;
    pressed->click();
    QCOMPARE(enabledStates({c().captionPositionPopup, c().spreadBindingPopup, c().contactRowsField,
                            c().contactColumnsField, c().cellFrameCheck}),
             after);
  }

  // The starting kind enables none of the five page controls.
  void pasteKindButtonsEnableAndRedraw() {
    QCOMPARE(enabledStates({c().captionPositionPopup, c().spreadBindingPopup, c().contactRowsField,
                            c().contactColumnsField, c().cellFrameCheck}),
             QStringLiteral("00000"));
    // Values set while the controls are disabled, to show that enabling them later leaves the
    // values alone.
    c().captionPositionPopup->setCurrentIndex(2);
    c().contactRowsField->setText(QStringLiteral("6"));
    int redraws = window->previewRedrawRequests();
    c().contactSheetButton->click();
    QCOMPARE(enabledStates({c().captionPositionPopup, c().spreadBindingPopup, c().contactRowsField,
                            c().contactColumnsField, c().cellFrameCheck}),
             QStringLiteral("10111"));
    // Pressing contact sheet asks for exactly one preview redraw.
    QCOMPARE(window->previewRedrawRequests(), redraws + 1);
    c().spreadPagesButton->click();
    QCOMPARE(enabledStates({c().captionPositionPopup, c().spreadBindingPopup, c().contactRowsField,
                            c().contactColumnsField, c().cellFrameCheck}),
             QStringLiteral("01000"));
    // Values stay as they were.
    QCOMPARE(c().captionPositionPopup->currentIndex(), 2);
    QCOMPARE(c().contactRowsField->text(), QStringLiteral("6"));
    // The check is never clicked in this test, so its checked state comes from the starting
    // settings and must survive both presses.
    QVERIFY(c().cellFrameCheck->isChecked());
  }

  // ---- multi-up order toggles ----------------------------------------------

  void multiUpTogglesAtStart() {
    // Vertical flow on and one-sided, so the label combines the vertical word with the one-sided
    // word.
    QCOMPARE(multiUpStates(), QStringLiteral("1000"));
    QCOMPARE(multiUpPictures(), QStringLiteral("non z kushi repeat"));
    QCOMPARE(sidesEnabled(), QStringLiteral("11"));
    QCOMPARE(c().multiUpOrderLabel->text(), QStringLiteral("垂直展開片面"));
  }

  // before: states of 垂直展開, 水平展開, 串刺し, リピート; side: the side
  // button on ("one" 片面, "two" 両面, "neither" none, as a template may
  // leave it); press: what the operator presses
  // (a toggle or a side button), or "load" for settings of those states
  // shown as a template load shows them (the rule then runs with the first
  // toggle on, or, with none on, the order label is emptied); after: the
  // states, the pictures, the side buttons' enabled states and the order
  // label ("(before)" when left as it was).
  void multiUpToggles_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("press");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("sides");
    QTest::addColumn<QString>("label");
    // Pressing repeat clears every other toggle and disables both side buttons, and the label then
    // names no side.
    QTest::newRow("horizontal from the start") << "1000" << "one" << "horizontal" << "0100"
                                               << "n zon kushi repeat" << "11" << "水平展開片面";
    QTest::newRow("cut-and-stack on vertical") << "1000" << "one" << "cut" << "1010"
                                               << "non z kushion repeat" << "11" << "垂直展開串刺し片面";
    QTest::newRow("cut-and-stack off again") << "1010" << "one" << "cut" << "1000"
                                             << "non z kushi repeat" << "11" << "垂直展開片面";
    QTest::newRow("cut-and-stack on horizontal, two-sided") << "0100" << "two" << "cut" << "0110"
                                                            << "n zon kushion repeat" << "11" << "水平展開串刺し両面";
    QTest::newRow("repeat") << "1010" << "one" << "repeat" << "0001"
                            << "n z kushi repeaton" << "00" << "リピート";
    // Cut-and-stack pressed while repeating turns repeat off and turns vertical back on, because
    // some flow must be on.
    QTest::newRow("cut-and-stack while repeating revives vertical")
        << "0001" << "two" << "cut" << "1010" << "non z kushion repeat" << "11" << "垂直展開串刺し両面";
    QTest::newRow("vertical while repeating") << "0001" << "one" << "vertical" << "1000"
                                              << "non z kushi repeat" << "11" << "垂直展開片面";
    QTest::newRow("horizontal keeps cut-and-stack") << "1010" << "one" << "horizontal" << "0110"
                                                    << "n zon kushion repeat" << "11" << "水平展開串刺し片面";
    // Pressing a flow or repeat toggle that is already on leaves it on, unlike cut-and-stack,
    // which toggles.
    QTest::newRow("vertical pressed while on stays on") << "1000" << "one" << "vertical" << "1000"
                                                        << "non z kushi repeat" << "11" << "垂直展開片面";
    QTest::newRow("horizontal pressed while on stays on") << "0110" << "two" << "horizontal" << "0110"
                                                          << "n zon kushion repeat" << "11" << "水平展開串刺し両面";
    QTest::newRow("repeat pressed while on stays on") << "0001" << "one" << "repeat" << "0001"
                                                      << "n z kushi repeaton" << "00" << "リピート";
    QTest::newRow("two-sided changes the side word") << "0110" << "one" << "two" << "0110"
                                                     << "n zon kushion repeat" << "11" << "水平展開串刺し両面";
    QTest::newRow("one-sided changes the side word") << "1000" << "two" << "one" << "1000"
                                                     << "non z kushi repeat" << "11" << "垂直展開片面";
    // Loading "0011": cut-and-stack is the first toggle on, so the rule runs as if it were
    // pressed. Vertical comes back and repeat goes off, giving "1010".
    QTest::newRow("load: cut-and-stack first on revives vertical")
        << "0011" << "one" << "load" << "1010" << "non z kushion repeat" << "11" << "垂直展開串刺し片面";
    QTest::newRow("load: vertical with cut-and-stack") << "1010" << "two" << "load" << "1010"
                                                       << "non z kushion repeat" << "11" << "垂直展開串刺し両面";
    QTest::newRow("load: repeat") << "0001" << "one" << "load" << "0001"
                                  << "n z kushi repeaton" << "00" << "リピート";
    // With no toggle on, a load empties the label and touches no state.
    QTest::newRow("load: none on empties the label") << "0000" << "one" << "load" << "0000"
                                                     << "n z kushi repeat" << "11" << "";
    QTest::newRow("load: horizontal alone") << "0100" << "one" << "load" << "0100"
                                            << "n zon kushi repeat" << "11" << "水平展開片面";
    // Neither side chosen: the label names no side.
    QTest::newRow("load: neither side") << "1000" << "neither" << "load" << "1000"
                                        << "non z kushi repeat" << "11" << "垂直展開";
    QTest::newRow("cut-and-stack on horizontal, neither side")
        << "0100" << "neither" << "cut" << "0110" << "n zon kushion repeat" << "11" << "水平展開串刺し";
  }
  void multiUpToggles() {
    QFETCH(QString, before);
    QFETCH(QString, side);
    QFETCH(QString, press);
    QFETCH(QString, after);
    QFETCH(QString, shown);
    QFETCH(QString, sides);
    QFETCH(QString, label);
    // "neither" maps to no side, as a template may leave both side columns at "0".
    const std::optional<Sides> chosen = side == QLatin1String("one")   ? std::optional(Sides::OneSided)
                                        : side == QLatin1String("two") ? std::optional(Sides::TwoSided)
                                                                       : std::nullopt;
    int redraws = 0;
    if (press == QLatin1String("load")) {
      // A template of the job as it stands, with the toggles and sides of the row.
      Template t = templateFromJob(QStringLiteral("t"), workspace->settings());
      // Writes the row's four characters into four consecutive template columns starting at
      // FlowVertical, in the same order as multiUpStates.
      for (int i = 0; i < 4; ++i) t.columns[size_t(templatecolumn::FlowVertical + i)] = QString(before[i]);
      // Comparing the optional with an enum value is false for nullopt, so "neither" writes "0" to
      // both side columns.
      t.columns[templatecolumn::MultiUpOneSided] = chosen == Sides::OneSided ? QStringLiteral("1") : QStringLiteral("0");
      t.columns[templatecolumn::MultiUpTwoSided] = chosen == Sides::TwoSided ? QStringLiteral("1") : QStringLiteral("0");
      // No row expects "(before)", so this marker proves that the load or the press rewrote the
      // label.
      c().multiUpOrderLabel->setText(QStringLiteral("(before)"));
      // Baseline taken just before the load, so the final check counts only its redraw.
      redraws = window->previewRedrawRequests();
      workspace->loadTemplate(t);
    } else {
      // The job's order and side, which the window shows.
      const MultiUpToggles toggles{before[0] == u'1', before[1] == u'1', before[2] == u'1', before[3] == u'1'};
      workspace->editSettings([&](JobSettings& s) {
        // The workspace keeps the flow order and cut-and-stack as separate settings; both are set
        // here from the same toggles.
        s.multiUpOrder = multiUpOrderOf(toggles);
        s.cutAndStack = toggles.cutAndStack;
        s.multiUpSides = chosen;
      });
      // The window must already show the row's states before anything is pressed.
      QCOMPARE(multiUpStates(), before);
      c().multiUpOrderLabel->setText(QStringLiteral("(before)"));
      auto* button = qobject_cast<QAbstractButton*>(multiUpControl(press));
      QVERIFY(button);
      // A disabled button would ignore click(), so the press would test nothing.
      QVERIFY(button->isEnabled());
      redraws = window->previewRedrawRequests();
      button->click();
    }
    QCOMPARE(multiUpStates(), after);
    QCOMPARE(multiUpPictures(), shown);
    QCOMPARE(sidesEnabled(), sides);
    QCOMPARE(c().multiUpOrderLabel->text(), label);
    // Every press and every load asks for exactly one redraw, even when no state changes.
    QCOMPARE(window->previewRedrawRequests(), redraws + 1);  // redrawn in every case
    // The workspace holds the order the toggles show.
    QVERIFY(workspace->settings().multiUpOrder == multiUpOrderOf(MultiUpToggles{
                                                     after[0] == u'1', after[1] == u'1', after[2] == u'1', after[3] == u'1'}));
    QCOMPARE(workspace->settings().cutAndStack, after[2] == u'1');
  }

  // After any sequence of presses a flow or repeat is on, never both flows,
  // and repeat never with another toggle.
  void multiUpTogglesKeepAnOrder() {
    // Indexed by the digits of sequence: 0 vertical, 1 horizontal, 2 cut-and-stack, 3 repeat.
    QAbstractButton* toggles[] = {c().flowVerticalButton, c().flowHorizontalButton, c().cutAndStackButton,
                                  c().stepRepeatButton};
    // The presses include repeats of the same toggle and every pair of neighbouring toggles, so
    // the rules are checked after each one.
    const QString sequence = QStringLiteral("0011223300132031221033012");
    for (QChar step : sequence) {
      toggles[step.digitValue()]->click();
      const QString s = multiUpStates();
      // At least one of vertical, horizontal or repeat is on.
      QVERIFY2(s[0] == u'1' || s[1] == u'1' || s[3] == u'1', qPrintable(s));
      QVERIFY2(!(s[0] == u'1' && s[1] == u'1'), qPrintable(s));
      // Repeat excludes every other toggle, cut-and-stack included.
      QVERIFY2(!(s[3] == u'1' && (s[0] == u'1' || s[1] == u'1' || s[2] == u'1')), qPrintable(s));
      // The side buttons are disabled exactly while repeat is on.
      QCOMPARE(sidesEnabled(), s[3] == u'1' ? QStringLiteral("00") : QStringLiteral("11"));
    }
  }
};

// Generates main, which creates the application object and runs every private slot of the class.
QTEST_MAIN(SettingTogglesTest)
#include "tst_settingtoggles.moc"
