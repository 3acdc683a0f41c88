// Documents as scripts address them: their name, their document, view and
// margin preferences, the master spread, the layout window's transform
// reference point, their swatches, and `close`.

#include "standin/script/scriptobjects.h"

namespace plakato::standin::script {

namespace {

using Type = Value::Type;

// Script constant names for each page binding, used both to report the binding and to parse a new
// one.
const ConstantName<PageBinding> kBindings[] = {{"left to right", PageBinding::LeftToRight},
                                               {"right to left", PageBinding::RightToLeft}};
// Names for the ruler origin of the view preferences.
const ConstantName<RulerOrigin> kOrigins[] = {{"spread origin", RulerOrigin::Spread},
                                              {"page origin", RulerOrigin::Page},
                                              {"spine origin", RulerOrigin::Spine}};
// The nine anchor names for the layout window's transform reference point.
const ConstantName<AnchorPoint> kAnchors[] = {
    {"top left anchor", AnchorPoint::TopLeft},       {"top center anchor", AnchorPoint::TopCenter},
    {"top right anchor", AnchorPoint::TopRight},     {"left center anchor", AnchorPoint::LeftCenter},
    {"center anchor", AnchorPoint::Center},          {"right center anchor", AnchorPoint::RightCenter},
    {"bottom left anchor", AnchorPoint::BottomLeft}, {"bottom center anchor", AnchorPoint::BottomCenter},
    {"bottom right anchor", AnchorPoint::BottomRight},
};

// The document must still be open before anything of it is read or set.
void findDocument(PropertyAccess& a) { a.document = &a.interpreter.documentOf(a.ref()); }

// The function slots after the describer fill a.document before an access. Rows without them (view
// preferences, master spread, master pages, layout window, swatch) leave it unset, so their
// accessors call documentOf themselves when they need the document.
const KindRow kKinds[] = {
    {Kind::Document, "document", documentPhrase, findDocument, nullptr,
     [](ElementAccess& a) { a.document = &a.interpreter.documentOf(a.ref()); }},
    {Kind::DocumentPreferences, "document preference",
     [](const Interpreter& in, const ObjectRef& ref) {
       return QStringLiteral("document preferences of ") + documentPhrase(in, ref);
     },
     findDocument, findDocument},
    {Kind::ViewPreferences, "view preference",
     [](const Interpreter& in, const ObjectRef& ref) {
       return QStringLiteral("view preferences of ") + documentPhrase(in, ref);
     }},
    {Kind::MasterSpread, "master spread",
     [](const Interpreter& in, const ObjectRef& ref) {
       // Only master spread 1 exists, so the phrase always names it.
       return QStringLiteral("master spread 1 of ") + documentPhrase(in, ref);
     }},
    {Kind::MasterPages, "page",
     [](const Interpreter& in, const ObjectRef& ref) {
       return QStringLiteral("every page of master spread 1 of ") + documentPhrase(in, ref);
     }},
    {Kind::MarginPreferences, "margin preference",
     [](const Interpreter& in, const ObjectRef& ref) {
       return QStringLiteral("margin preferences of every page of master spread 1 of ") + documentPhrase(in, ref);
     },
     findDocument, findDocument},
    {Kind::LayoutWindow, "layout window",
     [](const Interpreter& in, const ObjectRef& ref) {
       return QStringLiteral("layout window 1 of ") + documentPhrase(in, ref);
     }},
    {Kind::Swatch, "swatch",
     [](const Interpreter& in, const ObjectRef& ref) {
       // A swatch is described by the name its reference carries.
       return QStringLiteral("swatch %1 of ").arg(quoted(ref.name)) + documentPhrase(in, ref);
     }},
};

// Depends on a.document having been filled by findDocument, which only the kinds whose rows carry
// that hook do.
const DocumentPreferences& preferences(PropertyAccess& a) { return a.document->preferences(); }

// A bleed: 0 to the application's largest.
double bleed(PropertyAccess& a) { return a.length(Unit::Millimetre, 0, Document::kMaxBleedMm); }
// A master margin: 0 to the largest page.
double margin(PropertyAccess& a) { return a.length(Unit::Millimetre, 0, Document::kMaxPageSizeMm); }
// Copies the whole margin set, changes one side through the member pointer and writes the set
// back, so the other three sides keep their values. margin(a) is read before anything is stored,
// so an out-of-range value leaves the margins as they were.
void setMargin(PropertyAccess& a, double MarginPreferences::*side) {
  MarginPreferences margins = a.document->masterMargins();
  margins.*side = margin(a);
  a.document->setMasterMargins(margins);
}
// A page width or height.
double pageSize(PropertyAccess& a) {
  return a.length(Unit::Millimetre, Document::kMinPageSizeMm, Document::kMaxPageSizeMm);
}

const PropertyRow kProperties[] = {
    {Kind::Document, Prop::DocumentPreferences,
     [](PropertyAccess& a) { return Value::makeObject(refOf(Kind::DocumentPreferences, a.document->serial)); }},
    {Kind::Document, Prop::ViewPreferences,
     [](PropertyAccess& a) { return Value::makeObject(refOf(Kind::ViewPreferences, a.document->serial)); }},
    {Kind::Document, Prop::Name, [](PropertyAccess& a) { return Value::makeText(a.document->name); }},

    {Kind::DocumentPreferences, Prop::FacingPages,
     [](PropertyAccess& a) { return Value::makeBoolean(preferences(a).facingPages); },
     [](PropertyAccess& a) {
       // The document is charged for a relayout before the change is made.
       a.chargeLayout(*a.document);
       a.document->setFacingPages(a.boolean());
     }},
    {Kind::DocumentPreferences, Prop::PageBinding,
     [](PropertyAccess& a) { return constantOf(kBindings, preferences(a).binding); },
     [](PropertyAccess& a) {
       // The constant is parsed before the charge, so an unknown binding name fails without
       // charging.
       const PageBinding binding = a.constant(kBindings);
       a.chargeLayout(*a.document);
       a.document->setBinding(binding);
     }},
    {Kind::DocumentPreferences, Prop::PagesPerDocument,
     [](PropertyAccess& a) { return Value::makeInteger(a.document->pageCount()); },
     [](PropertyAccess& a) {
       // Charged by the larger of the new and the current page count: going from 3 pages to 10
       // charges 10, and so does going from 10 to 3. A count the document rejects is refused after
       // the charge.
       const int count = a.whole(1, Document::kMaxPages);
       a.interpreter.charge(std::max(count, a.document->pageCount()));  // a relayout
       if (!a.document->setPagesPerDocument(count)) a.refuse();
     }},
    {Kind::DocumentPreferences, Prop::PageWidth,
     [](PropertyAccess& a) { return Value::makeReal(preferences(a).pageWidth); },
     [](PropertyAccess& a) {
       // A width change keeps the current height. setPageSize may reject the pair, and the set is
       // then refused.
       const double mm = pageSize(a);
       a.chargeLayout(*a.document);
       if (!a.document->setPageSize(mm, preferences(a).pageHeight)) a.refuse();
     }},
    {Kind::DocumentPreferences, Prop::PageHeight,
     [](PropertyAccess& a) { return Value::makeReal(preferences(a).pageHeight); },
     [](PropertyAccess& a) {
       // A height change keeps the current width. A rejected pair is refused in the same way.
       const double mm = pageSize(a);
       a.chargeLayout(*a.document);
       if (!a.document->setPageSize(preferences(a).pageWidth, mm)) a.refuse();
     }},
    {Kind::DocumentPreferences, Prop::BleedTop,
     [](PropertyAccess& a) { return Value::makeReal(preferences(a).bleedTop); },
     [](PropertyAccess& a) { a.document->setBleed(Document::BleedEdge::Top, bleed(a)); }},
    {Kind::DocumentPreferences, Prop::BleedBottom,
     [](PropertyAccess& a) { return Value::makeReal(preferences(a).bleedBottom); },
     [](PropertyAccess& a) { a.document->setBleed(Document::BleedEdge::Bottom, bleed(a)); }},
    {Kind::DocumentPreferences, Prop::BleedInsideOrLeft,
     [](PropertyAccess& a) { return Value::makeReal(preferences(a).bleedInside); },
     [](PropertyAccess& a) { a.document->setBleed(Document::BleedEdge::Inside, bleed(a)); }},
    {Kind::DocumentPreferences, Prop::BleedOutsideOrRight,
     [](PropertyAccess& a) { return Value::makeReal(preferences(a).bleedOutside); },
     [](PropertyAccess& a) { a.document->setBleed(Document::BleedEdge::Outside, bleed(a)); }},

    {Kind::MasterPages, Prop::MarginPreferences,
     [](PropertyAccess& a) {
       // Reached from master pages, whose kind row has no document hook, so the document is looked
       // up here to carry its serial into the margin preferences reference.
       return Value::makeObject(refOf(Kind::MarginPreferences, a.interpreter.documentOf(a.ref()).serial));
     }},
    {Kind::MarginPreferences, Prop::Top,
     [](PropertyAccess& a) { return Value::makeReal(a.document->masterMargins().top); },
     [](PropertyAccess& a) { setMargin(a, &MarginPreferences::top); }},
    {Kind::MarginPreferences, Prop::Left,
     [](PropertyAccess& a) { return Value::makeReal(a.document->masterMargins().left); },
     [](PropertyAccess& a) { setMargin(a, &MarginPreferences::left); }},
    {Kind::MarginPreferences, Prop::Bottom,
     [](PropertyAccess& a) { return Value::makeReal(a.document->masterMargins().bottom); },
     [](PropertyAccess& a) { setMargin(a, &MarginPreferences::bottom); }},
    {Kind::MarginPreferences, Prop::Right,
     [](PropertyAccess& a) { return Value::makeReal(a.document->masterMargins().right); },
     [](PropertyAccess& a) { setMargin(a, &MarginPreferences::right); }},

    {Kind::ViewPreferences, Prop::RulerOrigin,
     [](PropertyAccess& a) { return constantOf(kOrigins, a.interpreter.documentOf(a.ref()).rulerOrigin()); },
     [](PropertyAccess& a) {
       // The constant is parsed first. The document is then looked up from the reference, because
       // view preferences have no document hook.
       const RulerOrigin origin = a.constant(kOrigins);
       a.interpreter.documentOf(a.ref()).setRulerOrigin(origin);
     }},
    {Kind::LayoutWindow, Prop::TransformReferencePoint,
     [](PropertyAccess& a) {
       return constantOf(kAnchors, a.interpreter.documentOf(a.ref()).transformReferencePoint());
     },
     [](PropertyAccess& a) {
       // As with the ruler origin, the anchor is parsed before the document behind the layout
       // window is looked up.
       const AnchorPoint anchor = a.constant(kAnchors);
       a.interpreter.documentOf(a.ref()).setTransformReferencePoint(anchor);
     }},
    {Kind::Swatch, Prop::Name, [](PropertyAccess& a) { return Value::makeText(a.ref().name); }},
};

const ElementRow kElements[] = {
    {Kind::Document, Cls::MasterSpread,
     [](ElementAccess& a) {
       // Only master spread 1 and layout window 1 exist. Any other place, or a lookup by name,
       // fails.
       if (a.index != 1) a.cantGet();
       return Value::makeObject(refOf(Kind::MasterSpread, a.document->serial));
     }},
    {Kind::Document, Cls::LayoutWindow,
     [](ElementAccess& a) {
       if (a.index != 1) a.cantGet();
       return Value::makeObject(refOf(Kind::LayoutWindow, a.document->serial));
     }},
    // A swatch by its name or its place in the document's list.
    {Kind::Document, Cls::Swatch,
     [](ElementAccess& a) {
       // A valid place overrides a name when both are given. Place 2 in a list of three takes the
       // second entry, at index 1.
       const Document& d = *a.document;
       QString name;
       if (a.byName && d.swatches().contains(a.key->text)) name = a.key->text;
       if (a.index && *a.index >= 1 && *a.index <= d.swatches().size()) name = d.swatches()[int(*a.index - 1)];
       if (name.isEmpty()) a.cantGet();
       // The reference holds the document serial and the swatch name, which the Name property
       // returns without consulting the list again.
       ObjectRef swatch = refOf(Kind::Swatch, d.serial);
       swatch.name = name;
       return Value::makeObject(swatch);
     }},
};

const ElementRow kEvery[] = {
    {Kind::MasterSpread, Cls::Page,
     [](ElementAccess& a) {
       // "every page of master spread 1" gives a single master pages reference rather than a list
       // of pages, and the margin preferences hang off it.
       return Value::makeObject(refOf(Kind::MasterPages, a.interpreter.documentOf(a.ref()).serial));
     }},
};

const CommandRow kCommands[] = {
    // `close [DOCUMENT] [saving yes|no|ask]`: with `saving yes` the document
    // is saved to its file first.
    {Cmd::Close,
     [](Interpreter& in, const CommandCall& call) {
       // Without a direct object, close applies to the current tell target, and saving defaults to
       // ask.
       const Value target = call.direct ? in.evaluate(*call.direct) : in.it();
       const Expr* savingParam = call.param(Param::Saving);
       const Value saving = savingParam ? in.evaluate(*savingParam) : Value::makeConstant(QStringLiteral("ask"));
       if (!target.isObject(Kind::Document)) in.notUnderstood(call, target);
       Document& d = in.documentOf(*target.ref);
       // Only the constants yes, no and ask are accepted. No and ask both close without saving
       // here.
       if (saving.type != Type::Constant ||
           (saving.text != u"yes" && saving.text != u"no" && saving.text != u"ask")) {
         in.cantMake(saving, "save options");
       }
       if (saving.text == u"yes") {
         // A document with no file path cannot be saved by close. noteSaveAsked is told with an
         // empty path, and the failure leaves the document open.
         if (d.filePath.isEmpty()) {
           d.noteSaveAsked(QString());
           fail(errors::kCommandFailed, QStringLiteral("%1 has never been saved.").arg(in.describe(target)), target);
         }
         // The document is saved to its own path, passed as text, before it is closed.
         saveDocument(in, d, Value::makeText(d.filePath));
       }
       // closeDocument takes the document's address, so d must not be used after this call.
       in.application().closeDocument(&d);
       return Value();
     }},
};

}  // namespace

// The table set for documents and their preference, master, window and swatch objects, built once
// on the first call.
const ObjectClass& documentClass() {
  static const ObjectClass c{
      .kinds = kKinds,
      .properties = kProperties,
      .elements = kElements,
      .everyElement = kEvery,
      .commands = kCommands,
  };
  return c;
}

}  // namespace plakato::standin::script
