/*
 * Builds one read-only table of the page-layout application's dictionary from the static entry
 * list, and answers the lookups that the tokenizer and error messages need. Each entry becomes a
 * Term whose lower-case words and canonical name come from its display spelling. Terms are indexed
 * by their first word, so a reader can try every multiword term that may start at a given word.
 * Properties are also found by canonical name, and properties, classes and commands are named by
 * id. All lookups go through table(), which builds the table once; the table owns the Terms for
 * the rest of the program, so returned pointers and references stay valid.
 */
#include "standin/script/scriptterms.h"

#include <QHash>
#include <memory>

namespace plakato::standin::script {

namespace {

// One row of the dictionary: its kind, its spelling as the dictionary writes it (words separated
// by single blanks), and the value of its Prop, Cls or Cmd enumerator.
struct Entry {
  Term::Kind kind;
  const char* display;
  int id;
};

// One-letter aliases that keep the macro rows of kEntries short.
constexpr Term::Kind P = Term::Kind::Property;
constexpr Term::Kind C = Term::Kind::Class;
constexpr Term::Kind L = Term::Kind::Plural;
constexpr Term::Kind K = Term::Kind::Constant;
constexpr Term::Kind X = Term::Kind::Command;

#define PROP(name, id) {P, name, int(Prop::id)}
// One class row expands to two rows with the same id, a Class for the singular and a Plural for
// the plural, so both "page" and "pages" carry Cls::Page.
#define CLS(name, plural, id) {C, name, int(Cls::id)}, {L, plural, int(Cls::id)}
// Constants all carry id 0; only their canonical name tells them apart.
#define CONST(name) {K, name, 0}
#define CMD(name, id) {X, name, int(Cmd::id)}

// Rows sharing a first word reach byFirstWord in this order; for "left" that is the property, then
// "left to right", "left center anchor" and "left align".
const Entry kEntries[] = {
    PROP("active document", ActiveDocument),
    PROP("document preferences", DocumentPreferences),
    PROP("view preferences", ViewPreferences),
    PROP("margin preferences", MarginPreferences),
    PROP("imported page attributes", ImportedPageAttributes),
    PROP("page number", PageNumber),
    PROP("imported page crop", ImportedPageCrop),
    PROP("transparent background", TransparentBackground),
    PROP("PDF crop", PdfCrop),
    PROP("transform reference point", TransformReferencePoint),
    PROP("ruler origin", RulerOrigin),
    PROP("allow page shuffle", AllowPageShuffle),
    PROP("facing pages", FacingPages),
    PROP("page binding", PageBinding),
    PROP("pages per document", PagesPerDocument),
    PROP("page width", PageWidth),
    PROP("page height", PageHeight),
    PROP("document bleed top offset", BleedTop),
    PROP("document bleed bottom offset", BleedBottom),
    PROP("document bleed inside or left offset", BleedInsideOrLeft),
    PROP("document bleed outside or right offset", BleedOutsideOrRight),
    PROP("top", Top),
    PROP("left", Left),
    PROP("bottom", Bottom),
    PROP("right", Right),
    PROP("geometric bounds", GeometricBounds),
    PROP("stroke weight", StrokeWeight),
    PROP("stroke color", StrokeColor),
    PROP("fill color", FillColor),
    PROP("locked", Locked),
    PROP("absolute rotation angle", AbsoluteRotationAngle),
    PROP("absolute horizontal scale", AbsoluteHorizontalScale),
    PROP("absolute vertical scale", AbsoluteVerticalScale),
    PROP("all graphics", AllGraphics),
    PROP("vertical justification", VerticalJustification),
    PROP("ignore wrap", IgnoreWrap),
    PROP("parent story", ParentStory),
    PROP("contents", Contents),
    PROP("point size", PointSize),
    PROP("justification", Justification),
    PROP("name", Name),
    PROP("class", Class),

    CLS("document", "documents", Document),
    CLS("master spread", "master spreads", MasterSpread),
    CLS("spread", "spreads", Spread),
    CLS("page", "pages", Page),
    CLS("layout window", "layout windows", LayoutWindow),
    CLS("text frame", "text frames", TextFrame),
    CLS("text frame preference", "text frame preferences", TextFramePreference),
    CLS("swatch", "swatches", Swatch),
    CLS("menu", "menus", Menu),
    CLS("submenu", "submenus", Submenu),
    CLS("menu element", "menu elements", MenuElement),
    CLS("menu item", "menu items", MenuItem),
    CLS("menu separator", "menu separators", MenuSeparator),
    CLS("PDF place preference", "PDF place preferences", PdfPlacePreference),
    CLS("story", "stories", Story),
    CLS("graphic", "graphics", Graphic),

    CONST("left to right"), CONST("right to left"),
    CONST("spread origin"), CONST("page origin"), CONST("spine origin"),
    CONST("top left anchor"), CONST("top center anchor"), CONST("top right anchor"),
    CONST("left center anchor"), CONST("center anchor"), CONST("right center anchor"),
    CONST("bottom left anchor"), CONST("bottom center anchor"), CONST("bottom right anchor"),
    CONST("crop content visible layers"), CONST("crop content all layers"), CONST("crop art"),
    CONST("crop PDF"), CONST("crop trim"), CONST("crop bleed"), CONST("crop media"),
    CONST("left align"), CONST("center align"), CONST("right align"), CONST("top align"),
    CONST("bottom align"),
    CONST("center content"), CONST("content to frame"), CONST("proportionally"),
    CONST("PDF type"), CONST("javascript"),
    CONST("yes"), CONST("no"), CONST("ask"),

    CMD("make", Make),
    CMD("delete", Delete),
    CMD("place", Place),
    CMD("fit", Fit),
    CMD("move", Move),
    CMD("export", Export),
    CMD("save", Save),
    CMD("close", Close),
    CMD("open", Open),
    CMD("do script", DoScript),
};

#undef PROP
#undef CLS
#undef CONST
#undef CMD

// The derived indexes, filled once by the constructor and never changed afterwards.
struct Table {
  std::vector<std::unique_ptr<Term>> terms;
  QHash<QString, std::vector<const Term*>> byFirstWord;
  QHash<QString, Prop> properties;
  QHash<QString, QString> displays;
  QHash<int, QString> propertyNames, classNames, commandNames;

  Table() {
    for (const Entry& entry : kEntries) {
      auto term = std::make_unique<Term>();
      term->kind = entry.kind;
      term->display = QString::fromUtf8(entry.display);
      // Splitting on single blanks relies on the rows using one blank between words, e.g. "PDF
      // crop" gives words {"pdf", "crop"}, canonical "pdf crop", and display "PDF crop".
      term->words = term->display.toLower().split(u' ');
      term->canonical = term->words.join(u' ');
      term->id = entry.id;
      const QString& canonical = term->canonical;
      // The pointer is taken before the unique_ptr moves into terms; moving the unique_ptr leaves
      // the Term itself in place, so the pointer stays valid.
      byFirstWord[term->words.first()].push_back(term.get());
      // Every kind of term goes into displays, not only constants, so constantDisplayName also
      // restores the spelling of property and class names.
      displays.insert(canonical, term->display);
      switch (entry.kind) {
        case Term::Kind::Property:
          properties.insert(canonical, Prop(entry.id));
          propertyNames.insert(entry.id, term->display);
          break;
        case Term::Kind::Class:
          // Only the singular row is recorded, so className(Cls::Swatch) gives "swatch", never
          // "swatches".
          classNames.insert(entry.id, term->display);
          break;
        case Term::Kind::Command:
          commandNames.insert(entry.id, term->display);
          break;
        default:
          break;
      }
      terms.push_back(std::move(term));
    }
    // activate and count have no rows, so termsStartingWith never yields them; they are named here
    // only so messages can mention them.
    commandNames.insert(int(Cmd::Activate), QStringLiteral("activate"));
    commandNames.insert(int(Cmd::Count), QStringLiteral("count"));
  }
};

// A function-local static is built on the first call, and its initialisation is thread-safe in
// C++11 and later.
const Table& table() {
  static const Table t;
  return t;
}

}  // namespace

// An unknown word gets a reference to a static empty vector rather than a temporary, so callers
// may keep the reference. Keys are lower case and must match exactly.
const std::vector<const Term*>& termsStartingWith(const QString& word) {
  static const std::vector<const Term*> none;
  const auto it = table().byFirstWord.constFind(word);
  return it == table().byFirstWord.constEnd() ? none : *it;
}

std::optional<Prop> propertyByCanonicalName(const QString& canonical) {
  const auto it = table().properties.constFind(canonical);
  if (it == table().properties.constEnd()) return std::nullopt;
  return *it;
}

// A name that is no term comes back unchanged; "pdf type" becomes "PDF type", while "foo bar"
// stays "foo bar".
QString constantDisplayName(const QString& canonical) {
  return table().displays.value(canonical, canonical);
}

// value() gives an empty string for an id that has no entry.
QString propertyName(Prop property) { return table().propertyNames.value(int(property)); }
QString className(Cls cls) { return table().classNames.value(int(cls)); }
QString commandName(Cmd command) { return table().commandNames.value(int(command)); }

}  // namespace plakato::standin::script
