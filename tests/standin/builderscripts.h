/*
 * Builds, as plain strings, the exact AppleScript texts the tests expect the builders to send, so
 * a test can compare a sent script with one of these. Each builder fills its arguments into fixed
 * lines without checking them, and joined() ties the lines with carriage returns. Text values must
 * be passed through escaped() first, while numbers go in as given. Every builder has an app
 * parameter that defaults to appName(), except activateSelfScript, which always targets the
 * current application. Most scripts sit inside try/on error and return "true" or "false"; the
 * preset-list and page-count scripts have no such wrapper.
 */
#pragma once
// The scripts the program's builders send, line for line, for the tests of
// the stand-in. Values are inserted as the builders insert them: text values
// already escaped for an AppleScript string (see escaped()).

#include <QString>
#include <QStringList>

#include "standin/model.h"

namespace plakato::standin::testing {

// Application::kName is what every builder's app parameter defaults to, so the "tell application"
// line names it unless a test passes another name.
inline QString appName() { return Application::kName; }

// A value escaped for the inside of an AppleScript string literal.
inline QString escaped(const QString& value) {
  // Each character is copied once, and only backslash, double quote, CR, LF and tab are replaced.
  // For example, a"b\c becomes a\"b\\c, and a tab becomes the two characters \t. Any other
  // character, including non-ASCII ones, passes through unchanged.
  QString out;
  for (const QChar c : value) {
    if (c == u'\\') out += QStringLiteral("\\\\");
    else if (c == u'"') out += QStringLiteral("\\\"");
    else if (c == u'\r') out += QStringLiteral("\\r");
    else if (c == u'\n') out += QStringLiteral("\\n");
    else if (c == u'\t') out += QStringLiteral("\\t");
    else out += c;
  }
  return out;
}

// The lines are joined with '\r' and no separator is added after the last one, so three lines give
// exactly two carriage returns.
inline QString joined(const QStringList& lines) { return lines.join(u'\r'); }

// pp is inserted unquoted, as a number. w1, h1 and nu are quoted and get "mm" appended. For
// example, pp "3" and w1 "210" give set pp to 3 and set w1 to "210mm".
inline QString singlePageDocumentScript(const QString& pp, const QString& w1, const QString& h1,
                                        const QString& nu, const QString& facing,
                                        const QString& binding, const QString& app = appName()) {
  QStringList l{
      "try",
      "set pp to " + pp,
      "set w1 to \"" + w1 + "mm\"",
      "set h1 to \"" + h1 + "mm\"",
      "set nu to \"" + nu + "mm\"",
      "tell application \"" + app + "\"",
      "activate",
      "set myDocument to make document",
      "tell myDocument",
      "activate",
      "tell master spread 1",
      "tell margin preferences of pages",
      "set top to 0",
      "set left to 0",
      "set bottom to 0",
      "set right to 0",
      "end tell",
      "end tell",
      "tell document preferences",
  };
  // Only a facing value of exactly "0" gives non-facing pages with no binding line. Any other
  // value, "" included, gives facing pages plus a binding line: binding "0" means left to right,
  // and every other value means right to left.
  if (facing == "0") {
    l << "set facing pages to false";
  } else {
    l << "set facing pages to true";
    l << (binding == "0" ? "set page binding to left to right" : "set page binding to right to left");
  }
  // The three end tells close document preferences, the document and the application. Unlike the
  // other builders, this script's error handler names its parameters.
  l << "set pages per document to pp as integer"
    << "set page width to w1"
    << "set page height to h1"
    << "set document bleed top offset to nu"
    << "set document bleed bottom offset to nu"
    << "set document bleed inside or left offset to nu"
    << "set document bleed outside or right offset to nu"
    << "end tell"
    << "end tell"
    << "end tell"
    << "return \"true\""
    << "on error a number b from c partial result d to e"
    << "return \"false\""
    << "end try";
  return joined(l);
}

// The trailing Japanese comments are part of the expected text, so they must match exactly. The
// script asks for pp * 2 + 2 pages: with pp 3 that is 8 pages, page shuffling is turned off on
// spreads 2 to 4, and the last page and then the first are deleted, leaving 6. Deleting page pa
// before page 1 matters, because removing page 1 first would renumber the pages so that page pa no
// longer exists.
inline QString spreadDocumentScript(const QString& pp, const QString& w1, const QString& h1,
                                    const QString& toji, const QString& nu,
                                    const QString& app = appName()) {
  return joined({
      "try",
      "set pp to " + pp + " --ページ数",
      "set w1 to \"" + w1 + "mm\" --ドキュメントの横幅",
      "set h1 to \"" + h1 + "mm\" --ドキュメントの縦幅",
      "set toji to " + toji + " --見開き向き（0：左綴じ）",
      "set nu to \"" + nu + "mm\" --塗り足し",
      "tell application \"" + app + "\"",
      "activate",
      "set myDocument to make document",
      "tell myDocument",
      "activate",
      "tell master spread 1",
      "tell margin preferences of pages",
      "set top to 0",
      "set left to 0",
      "set bottom to 0",
      "set right to 0",
      "end tell",
      "end tell",
      "tell document preferences",
      "set pa to pp * 2 + 2",
      "set facing pages to true --*",
      "if toji = 0 then",
      "set page binding to left to right",
      "else",
      "set page binding to right to left",
      "end if",
      "set pages per document to pa",
      "set page width to w1",
      "set page height to h1",
      "set document bleed top offset to nu",
      "set document bleed bottom offset to nu",
      "set document bleed inside or left offset to nu",
      "set document bleed outside or right offset to nu",
      "end tell",
      "repeat with i from 2 to pp + 1",
      "tell spread i",
      "set allow page shuffle to false",
      "end tell",
      "end repeat",
      "tell page pa",
      "delete --最後のページ削除",
      "end tell",
      "tell page 1",
      "delete --最初のページ削除",
      "end tell",
      "end tell",
      "end tell",
      "return \"true\"",
      "on error",
      "return \"false\"",
      "end try",
  });
}

// pf has no default and must already be escaped. pageMode 0 places onto a spread, and any other
// value places onto a page.
struct Placement {
  QString pp = "1";
  QString pf;           // escaped path
  QString pfs = "1";
  QString transparent = "0";
  QString crop = "3";
  QString fit = "0";
  QString x1 = "0", y1 = "0", x2 = "100", y2 = "150";
  QString xs = "100", ys = "100";
  QString ofX = "0", ofY = "0";
  QString ro = "0";
  QString stroke = "0";
  qint64 pageMode = 1;
  QString app = appName();
};

// A stroke of exactly "0" gives no colour and a 0pt weight. Any other value gives black at 0.3pt.
inline QString placementScript(const Placement& p) {
  QStringList l{
      "set pp to " + p.pp + " --Document Page",
      "set pf to POSIX file \"" + p.pf + "\"",
      "set pfs to " + p.pfs + " --PDF Page",
      "set x1 to \"" + p.x1 + "mm\"",
      "set y1 to \"" + p.y1 + "mm\"",
      "set w1 to \"" + p.x2 + "mm\"",
      "set h1 to \"" + p.y2 + "mm\"",
      "set xs to " + p.xs + " --スケール横",
      "set ys to " + p.ys + " --スケール縦",
      "set ofX to \"" + p.ofX + "mm\" --画像X移動",
      "set ofY to \"" + p.ofY + "mm\" --画像Y移動",
      "set ro to " + p.ro + " --画像回転",
  };
  if (p.stroke == "0") {
    l << "set StColor to \"None\"" << "set StWeight to \"0pt\"";
  } else {
    l << "set StColor to \"Black\"" << "set StWeight to \"0.3pt\"";
  }
  // transparent must be exactly "1" to give a transparent background; every other value gives an
  // opaque one.
  l << "try"
    << "tell application \"" + p.app + "\""
    << "activate"
    << "tell every PDF place preference"
    << "set page number to pfs as integer"
    << (p.transparent == "1" ? "set transparent background to true"
                             : "set transparent background to false");
  // crop is compared as text with "0" through "6". The default "3" selects crop PDF, while a value
  // outside that range, or one with spaces such as "3 ", adds no crop line at all. The later
  // imported-page crop line is crop bleed whatever crop is.
  static const char* crops[] = {"crop content visible layers", "crop content all layers", "crop art",
                                "crop PDF", "crop trim", "crop bleed", "crop media"};
  for (int i = 0; i < 7; ++i) {
    if (p.crop == QString::number(i)) l << QStringLiteral("set PDF crop to ") + crops[i];
  }
  l << "end tell"
    << "set page number of imported page attributes to pfs"
    << "set imported page crop of imported page attributes to crop bleed"
    << "set myDocument to active document"
    << "tell myDocument"
    << "tell layout window 1 of myDocument"
    << "set transform reference point to center anchor"
    << "end tell"
    << "tell view preferences of myDocument"
    << "set myruler_origin to ruler origin"
    << "set ruler origin to spread origin"
    << "end tell"
    << (p.pageMode == 0 ? "tell spread (pp as integer)" : "tell page (pp as integer)")
    << "set myRectangle to make text frame with properties {geometric bounds:{y1, x1, h1, w1}, "
       "stroke weight: StWeight, stroke color:swatch StColor of myDocument, fill color:swatch "
       "\"None\" of myDocument}"
    << "tell myRectangle"
    << "place (pf as alias)"
    << "tell all graphics"
    << "set absolute rotation angle to ro";
  // The fit value chooses the steps. "0" only sets the scale. "1" sets the scale and then centres
  // the content. "2" fits the content to the frame without scaling. "3" fits proportionally and
  // then centres. Any other value adds none of these lines.
  if (p.fit == "0" || p.fit == "1") {
    l << "set absolute horizontal scale to xs as real" << "set absolute vertical scale to ys as real";
  }
  if (p.fit == "1") l << "fit given center content";
  if (p.fit == "2") l << "fit given content to frame";
  if (p.fit == "3") l << "fit given proportionally" << "fit given center content";
  l << "move by {ofX, ofY}"
    << "end tell"
    << "end tell"
    << "end tell"
    << "tell view preferences of myDocument"
    << "set ruler origin to myruler_origin"
    << "end tell"
    << "end tell"
    << "end tell"
    << "return \"true\""
    << "on error"
    << "return \"false\""
    << "end try";
  return joined(l);
}

// comm and fColor are quoted, so comm must be escaped. fSize gets " pt" with a space, unlike the
// lengths, which get "mm" with none.
inline QString captionScript(const QString& pp, const QString& x1, const QString& y1,
                             const QString& w1, const QString& h1, const QString& comm,
                             const QString& fColor, const QString& fSize,
                             const QString& app = appName()) {
  return joined({
      "set pp to " + pp + " -- ページ",
      "set x1 to \"" + x1 + "mm\" -- 横開始点",
      "set y1 to \"" + y1 + "mm\" -- 縦開始点",
      "set h1 to \"" + h1 + "mm\" -- 高さ",
      "set w1 to \"" + w1 + "mm\" -- 幅",
      "set comm to \"" + comm + "\" -- テキストコメント",
      "set fColor to \"" + fColor + "\" -- Black OR Registration",
      "set fSize to \"" + fSize + " pt\" -- フォントサイズ",
      "try",
      "tell application \"" + app + "\"",
      "activate",
      "set myDocument to active document",
      "tell myDocument",
      "activate",
      "tell page pp",
      "set myTextFrame to make text frame with properties {stroke color:swatch \"None\" of "
      "myDocument, fill color:swatch \"None\" of myDocument}",
      "tell myTextFrame",
      "set geometric bounds to {y1, x1, h1, w1}",
      "set locked to false",
      "end tell",
      "tell text frame preference 1 of myTextFrame",
      "set vertical justification to center align",
      "set ignore wrap to true",
      "end tell",
      "set myStory to parent story of myTextFrame",
      "tell myStory",
      "set contents of myTextFrame to comm",
      "set point size to fSize --サイズ",
      "set fill color to fColor --塗色",
      "set justification to center align --センター",
      "end tell",
      "end tell",
      "end tell",
      "end tell",
      "return \"true\"",
      "on error",
      "return \"false\"",
      "end try",
  });
}

// path and preset are both quoted strings. Unlike the document builders, this script has no
// activate line.
inline QString exportScript(const QString& path, const QString& preset, const QString& app = appName()) {
  return joined({
      "try",
      "set myPDF to \"" + path + "\"",
      "tell application \"" + app + "\"",
      "tell active document",
      "export format PDF type to myPDF using \"" + preset + "\"",
      "end tell",
      "end tell",
      "return \"true\"",
      "on error",
      "return \"false\"",
      "end try",
  });
}

// The active document is saved to path and then closed in the same tell block.
inline QString saveScript(const QString& path, const QString& app = appName()) {
  return joined({
      "try",
      "set myIndd to \"" + path + "\"",
      "tell application \"" + app + "\"",
      "tell active document",
      "save to myIndd",
      "close",
      "end tell",
      "end tell",
      "return \"true\"",
      "on error",
      "return \"false\"",
      "end try",
  });
}

// There is no try wrapper, so a failing lookup is not turned into "false". Each menu name, apart
// from separators, is followed by a return character, and the Japanese submenu names must match
// exactly.
inline QString presetListScript(const QString& app = appName()) {
  return joined({
      "set myString to \"\"",
      "tell application \"" + app + "\"",
      "repeat with myCounter from 1 to (count every menu element of submenu \"PDF 書き出しプリセット\" of "
      "submenu \"ファイル\" of menu \"Main\")",
      "set myMenuElement to menu element myCounter of submenu \"PDF 書き出しプリセット\" of submenu "
      "\"ファイル\" of menu \"Main\"",
      "set myClass to class of myMenuElement",
      "if myClass is not equal to menu separator then",
      "set myMenuElementName to name of myMenuElement",
      "set myString to myString & myMenuElementName & return",
      "end if",
      "end repeat",
      "end tell",
      "return myString",
  });
}

// The page-count script as the builder writes it: it closes the document it
// opened only when the open added one.
inline QString pageCountScript(const QString& path, const QString& app = appName()) {
  // The page count comes from a JavaScript do script line, and the result is returned as-is,
  // without a try wrapper.
  return joined({
      "set pf to \"" + path + "\"",
      "tell application \"" + app + "\"",
      "activate",
      "set docCount to count documents",
      "open pf",
      "set myPages to do script \"app.activeDocument.pages.length;\" language javascript",
      "if (count documents) > docCount then",
      "close active Document saving no",
      "end if",
      "end tell",
      "return myPages",
  });
}

// This script takes no app parameter: it activates the current application rather than appName().
inline QString activateSelfScript() {
  return joined({"try", "tell current application", "activate", "end tell", "return \"true\"",
                 "on error", "return \"false\"", "end try"});
}

}  // namespace plakato::standin::testing
