// The application as scripts address it: its name and active document, its
// documents, the PDF place preferences and imported page attributes, the
// menus that list the PDF export presets, and the commands told to the
// application itself (make document, activate, do script).

#include <limits>

#include "standin/script/scriptobjects.h"

namespace plakato::standin::script {

namespace {

using Type = Value::Type;

// The only JavaScript source that do script accepts. It is compared as exact text, so a difference
// in spacing or in the final semicolon is refused.
const QString kPagesScript = QStringLiteral("app.activeDocument.pages.length;");
// Names from the top menu down to the preset submenu. The submenu and menu element lookups match a
// reference's path against this list step by step, and only a path equal to the whole list reaches
// the presets.
const QStringList kPresetSubmenuPath{QStringLiteral("Main"), QStringLiteral("ファイル"),
                                     QStringLiteral("PDF 書き出しプリセット")};
// Used both as the class name of the menu element kind and as the Class property of every element
// that is not a separator.
constexpr char kMenuItem[] = "menu item";

// Script constant names for each crop setting. The same table reports and parses the crop of the
// PDF place preferences and of the imported page attributes.
const ConstantName<PdfCrop> kCrops[] = {
    {"crop content visible layers", PdfCrop::ContentVisibleLayers},
    {"crop content all layers", PdfCrop::ContentAllLayers},
    {"crop art", PdfCrop::Art},
    {"crop pdf", PdfCrop::Pdf},
    {"crop trim", PdfCrop::Trim},
    {"crop bleed", PdfCrop::Bleed},
    {"crop media", PdfCrop::Media},
};

// A menu element of the preset menu: its 1-based place, and whether it is a
// separator.
bool isSeparator(const Application& application, const ObjectRef& ref) {
  // The menu is fetched from the application on each call. An empty entry marks a separator, and a
  // place outside the list is never one.
  const QStringList menu = application.presetMenu();
  return ref.id >= 1 && ref.id <= menu.size() && menu[ref.id - 1].isEmpty();
}

// Builds the phrase from the innermost step outwards, so the path Main, ファイル gives the submenu
// phrase for ファイル, then " of ", then the menu phrase for Main. Only the first step of the path is
// called a menu.
QString describeMenu(const Interpreter&, const ObjectRef& ref) {
  QStringList parts;
  for (qsizetype i = ref.path.size() - 1; i >= 0; --i) {
    parts.append((i == 0 ? QStringLiteral("menu ") : QStringLiteral("submenu ")) + quoted(ref.path[i]));
  }
  return parts.join(QStringLiteral(" of "));
}

// Each row ties an object kind to its class name and to its phrase in messages. Current
// application shares the class name application with Application but is described without a name.
const KindRow kKinds[] = {
    {Kind::Application, "application",
     [](const Interpreter&, const ObjectRef& ref) { return QStringLiteral("application %1").arg(quoted(ref.name)); }},
    {Kind::CurrentApplication, "application",
     [](const Interpreter&, const ObjectRef&) { return QStringLiteral("current application"); }},
    {Kind::Documents, "list", [](const Interpreter&, const ObjectRef&) { return QStringLiteral("every document"); }},
    {Kind::PdfPlacePreferences, "pdf place preference",
     [](const Interpreter&, const ObjectRef&) { return QStringLiteral("every PDF place preference"); }},
    {Kind::ImportedPageAttributes, "imported page attribute",
     [](const Interpreter&, const ObjectRef&) { return QStringLiteral("imported page attributes"); }},
    {Kind::Menu, "menu", describeMenu},
    {Kind::Submenu, "submenu", describeMenu},
    {Kind::MenuElements, "list",
     [](const Interpreter&, const ObjectRef&) {
       return QStringLiteral("every menu element of the PDF export preset menu");
     }},
    {Kind::MenuElement, kMenuItem,
     [](const Interpreter&, const ObjectRef& ref) {
       return QStringLiteral("menu element %1 of the PDF export preset menu").arg(ref.id);
     }},
};

// A menu or submenu is named by the last step of its path. A reference with no path has no name,
// and the get fails.
Value menuName(PropertyAccess& a) {
  if (a.ref().path.isEmpty()) a.cantGet();
  return Value::makeText(a.ref().path.last());
}

// Rows with one function can only be read. Rows with a second function also accept a set, and that
// function reads the new value through PropertyAccess before storing it in the application.
const PropertyRow kProperties[] = {
    {Kind::Application, Prop::ActiveDocument,
     [](PropertyAccess& a) {
       // Fails when no document is active instead of returning an empty reference. The result
       // refers to the document by its serial.
       const Document* active = a.application().activeDocument;
       if (!active) a.cantGet();
       return Value::makeObject(refOf(Kind::Document, active->serial));
     }},
    {Kind::Application, Prop::ImportedPageAttributes,
     [](PropertyAccess&) { return Value::makeObject(refOf(Kind::ImportedPageAttributes)); }},
    {Kind::Application, Prop::Name, [](PropertyAccess&) { return Value::makeText(Application::kName); }},

    {Kind::PdfPlacePreferences, Prop::PageNumber,
     [](PropertyAccess& a) { return Value::makeInteger(a.application().pdfPlacePreferences.pageNumber); },
     [](PropertyAccess& a) {
       // The range 1 to the largest int is passed to a.whole, so a page number below 1 never
       // reaches the preferences.
       a.application().pdfPlacePreferences.pageNumber = a.whole(1, std::numeric_limits<int>::max());
     }},
    {Kind::PdfPlacePreferences, Prop::TransparentBackground,
     [](PropertyAccess& a) {
       return Value::makeBoolean(a.application().pdfPlacePreferences.transparentBackground);
     },
     [](PropertyAccess& a) { a.application().pdfPlacePreferences.transparentBackground = a.boolean(); }},
    {Kind::PdfPlacePreferences, Prop::PdfCrop,
     [](PropertyAccess& a) { return constantOf(kCrops, a.application().pdfPlacePreferences.crop); },
     [](PropertyAccess& a) { a.application().pdfPlacePreferences.crop = a.constant(kCrops); }},

    {Kind::ImportedPageAttributes, Prop::PageNumber,
     [](PropertyAccess& a) { return Value::makeInteger(a.application().importedPageAttributes.pageNumber); },
     [](PropertyAccess& a) {
       a.application().importedPageAttributes.pageNumber = a.whole(1, std::numeric_limits<int>::max());
     }},
    {Kind::ImportedPageAttributes, Prop::ImportedPageCrop,
     [](PropertyAccess& a) { return constantOf(kCrops, a.application().importedPageAttributes.crop); },
     [](PropertyAccess& a) { a.application().importedPageAttributes.crop = a.constant(kCrops); }},

    {Kind::Menu, Prop::Name, menuName},
    {Kind::Submenu, Prop::Name, menuName},
    {Kind::MenuElement, Prop::Name,
     [](PropertyAccess& a) {
       // Separators have no name. An empty entry fails the get, and so does a place outside the
       // list.
       const QStringList menu = a.application().presetMenu();
       const int id = a.ref().id;
       if (id < 1 || id > menu.size() || menu[id - 1].isEmpty()) a.cantGet();
       return Value::makeText(menu[id - 1]);
     }},
    {Kind::MenuElement, Prop::Class,
     [](PropertyAccess& a) {
       // Answers for any place, including one outside the list, which reports menu item because
       // isSeparator is false there.
       return Value::makeConstant(isSeparator(a.application(), a.ref()) ? QStringLiteral("menu separator")
                                                                        : QString::fromLatin1(kMenuItem));
     }},
};

// A submenu on the way to the preset menu: "ファイル" of "Main", then
// "PDF 書き出しプリセット".
Value submenu(ElementAccess& a) {
  // Accepts a submenu only by name, and only as the next step of the preset path. From the path
  // Main (size 1) the one name allowed is ファイル. A path already as long as the preset path has no
  // further submenu.
  const QStringList& path = a.ref().path;
  if (!a.byName || path.size() >= kPresetSubmenuPath.size() || a.key->text != kPresetSubmenuPath[path.size()]) {
    a.cantGet();
  }
  // The new reference copies the parent's path and appends the name, so its path grows by one
  // step.
  ObjectRef ref = refOf(Kind::Submenu);
  ref.path = path;
  ref.path.append(a.key->text);
  return Value::makeObject(ref);
}

// An element of the preset menu, by its place or its name.
Value menuElement(ElementAccess& a) {
  // Elements exist only in the preset submenu itself, not in Main or ファイル.
  if (a.ref().path != kPresetSubmenuPath) a.cantGet();
  const QStringList menu = a.application().presetMenu();
  int found = 0;
  // A place counts when it lies between 1 and the menu size. A non-empty name, when given,
  // overrides it, and indexOf returns -1 for an unknown name, which becomes 0 and fails. With
  // three entries, place 2 gives 2, and the third entry's name gives 3.
  if (a.index && *a.index >= 1 && *a.index <= menu.size()) found = int(*a.index);
  if (a.byName && !a.key->text.isEmpty()) found = int(menu.indexOf(a.key->text)) + 1;
  if (found == 0) a.cantGet();
  ObjectRef item = refOf(Kind::MenuElement, 0, found);
  // The element carries the submenu's path, which the describer and the later lookups work from.
  item.path = a.ref().path;
  return Value::makeObject(item);
}

const ElementRow kElements[] = {
    {Kind::Application, Cls::Document,
     [](ElementAccess& a) {
       const Application& application = a.application();
       Document* d = nullptr;
       // By place, documentAt is asked only for 1 to kMaxDocuments. By name, the last document in
       // the list with that name wins, and a name match overrides a place.
       if (a.index && *a.index >= 1 && *a.index <= Application::kMaxDocuments) d = application.documentAt(int(*a.index));
       if (a.byName) {
         for (const auto& candidate : application.documents) {
           if (candidate->name == a.key->text) d = candidate.get();
         }
       }
       if (!d) a.cantGet();
       return Value::makeObject(refOf(Kind::Document, d->serial));
     }},
    {Kind::Application, Cls::Menu,
     [](ElementAccess& a) {
       // Only the top menu Main is known. Its reference starts a new path holding that one name.
       if (!a.byName || a.key->text != kPresetSubmenuPath[0]) a.cantGet();
       ObjectRef menu = refOf(Kind::Menu);
       menu.path = QStringList{a.key->text};
       return Value::makeObject(menu);
     }},
    {Kind::Application, Cls::PdfPlacePreference,
     [](ElementAccess& a) {
       // There is one PDF place preference, reached only as element 1. A name, or any other place,
       // fails.
       if (a.index != 1) a.cantGet();
       return Value::makeObject(refOf(Kind::PdfPlacePreferences));
     }},
    {Kind::Menu, Cls::Submenu, submenu},
    {Kind::Submenu, Cls::Submenu, submenu},
    {Kind::Menu, Cls::MenuElement, menuElement},
    {Kind::Submenu, Cls::MenuElement, menuElement},
};

// Rows for the "every ELEMENT" forms. Documents and place preferences need no check, while every
// menu element is allowed only in the preset submenu.
const ElementRow kEvery[] = {
    {Kind::Application, Cls::Document, [](ElementAccess&) { return Value::makeObject(refOf(Kind::Documents)); }},
    {Kind::Application, Cls::PdfPlacePreference,
     [](ElementAccess&) { return Value::makeObject(refOf(Kind::PdfPlacePreferences)); }},
    {Kind::Submenu, Cls::MenuElement,
     [](ElementAccess& a) {
       if (a.ref().path != kPresetSubmenuPath) a.cantGet();
       ObjectRef elements = refOf(Kind::MenuElements);
       elements.path = a.ref().path;
       return Value::makeObject(elements);
     }},
};

// Both counts are read live from the application, so separators count as menu elements.
const CountRow kCounts[] = {
    {Kind::Documents, [](Interpreter& in, const ObjectRef&) { return qint64(in.application().documents.size()); }},
    {Kind::MenuElements, [](Interpreter& in, const ObjectRef&) { return qint64(in.application().presetMenu().size()); }},
};

const MakeRow kMakes[] = {
    {Kind::Application, "document",
     [](Interpreter& in, const ObjectRef&, const Value* properties) {
       Application& application = in.application();
       // The document limit is checked before in.charge, so a refused make is not charged.
       if (int(application.documents.size()) >= Application::kMaxDocuments) {
         fail(errors::kCommandFailed, QStringLiteral("Too many documents are open."));
       }
       in.charge(100);
       Document& d = application.makeDocument();
       const Value made = Value::makeObject(refOf(Kind::Document, d.serial));
       // The properties given with make are applied only after the document exists, through the
       // reference built from its serial.
       if (properties) setProperties(in, made, *properties, Value());
       return made;
     }},
};

const CommandRow kCommands[] = {
    // The application told to comes to the front: the stand-in, or this
    // program inside `tell current application` (and outside every `tell`).
    {Cmd::Activate,
     [](Interpreter& in, const CommandCall&) {
       // Passes true when the target is this program, which is outside every tell or inside a tell
       // of current application, and false otherwise.
       in.application().bringToFront(!in.telling() || in.it().isObject(Kind::CurrentApplication));
       return Value();
     }},
    // The one JavaScript the program sends: the active document's page count.
    {Cmd::DoScript,
     [](Interpreter& in, const CommandCall& call) {
       // The source and the language are evaluated before the target is checked, so their errors
       // come first.
       const Value source = in.evaluate(*call.direct);
       const Value language = in.evaluate(*call.param(Param::Language));
       const Value target = in.it();
       // The target must be an application object, and requireStandIn is then asked about it. Only
       // after that is the language checked against the javascript constant.
       if (target.type != Type::Object || target.ref->kind != Kind::Application) in.notUnderstood(call, target);
       in.requireStandIn(*target.ref);
       if (language.type != Type::Constant || language.text != u"javascript") {
         in.cantMake(language, "script language");
       }
       // Nothing is executed. After the exact text check, the answer comes straight from the
       // active document's pageCount.
       if (source.type != Type::Text || source.text != kPagesScript) {
         fail(errors::kNotUnderstood, QStringLiteral("%1 runs no JavaScript but %2").arg(Application::kName, kPagesScript),
              source);
       }
       const Document* active = in.application().activeDocument;
       // Without an active document the script fails with a can't-get error, as reading active
       // document would.
       if (!active) fail(errors::kCantGet, QStringLiteral("Can’t get active document."));
       return Value::makeInteger(active->pageCount());
     }},
};

}  // namespace

// A single static table set, built on the first call and shared by every later call.
const ObjectClass& applicationClass() {
  static const ObjectClass c{
      .kinds = kKinds,
      .properties = kProperties,
      .elements = kElements,
      .everyElement = kEvery,
      .counts = kCounts,
      .makes = kMakes,
      .commands = kCommands,
  };
  return c;
}

}  // namespace plakato::standin::script
