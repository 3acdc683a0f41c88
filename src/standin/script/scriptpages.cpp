// Spreads and pages as scripts address them: found by their number in the
// document or in their spread, a spread's page shuffle, a page's name,
// counting them and deleting a page.

#include "standin/script/scriptobjects.h"

namespace plakato::standin::script {

namespace {

const KindRow kKinds[] = {
    {Kind::Spreads, "list",
     [](const Interpreter& in, const ObjectRef& ref) { return QStringLiteral("every spread of ") + documentPhrase(in, ref); }},
    {Kind::Pages, "list",
     [](const Interpreter& in, const ObjectRef& ref) { return QStringLiteral("every page of ") + documentPhrase(in, ref); }},
    {Kind::Spread, "spread",
     [](const Interpreter& in, const ObjectRef& ref) {
       const Document* d = in.application().findDocument(ref.document);
       const int index = d ? d->spreadIndexOfId(ref.id) : -1;
       return (index >= 0 ? QStringLiteral("spread %1").arg(index + 1) : QStringLiteral("spread id %1").arg(ref.id)) +
              QStringLiteral(" of ") + documentPhrase(in, ref);
     },
     // The spread must still be there before anything of it is read.
     [](PropertyAccess& a) {
       a.document = &a.interpreter.documentOf(a.ref());
       a.spreadIndex = a.document->spreadIndexOfId(a.ref().id);
       if (a.spreadIndex < 0) a.cantGet();
     }},
    {Kind::Page, "page",
     [](const Interpreter& in, const ObjectRef& ref) {
       const Document* d = in.application().findDocument(ref.document);
       const int number = d ? d->pageNumberOfId(ref.id) : 0;
       return (number > 0 ? QStringLiteral("page %1").arg(number) : QStringLiteral("page id %1").arg(ref.id)) +
              QStringLiteral(" of ") + documentPhrase(in, ref);
     },
     // The page must still be there before anything of it is read.
     [](PropertyAccess& a) {
       a.document = &a.interpreter.documentOf(a.ref());
       if (a.document->pageNumberOfId(a.ref().id) == 0) a.cantGet();
     }},
};

const PropertyRow kProperties[] = {
    // A spread whose page shuffle is off keeps its pages together when pages
    // are added or deleted elsewhere.
    {Kind::Spread, Prop::AllowPageShuffle,
     [](PropertyAccess& a) { return Value::makeBoolean(a.document->spreads()[a.spreadIndex].allowPageShuffle); },
     [](PropertyAccess& a) {
       Document& d = a.interpreter.documentOf(a.ref());
       const int index = d.spreadIndexOfId(a.ref().id);
       if (index < 0) fail(errors::kCantGet, QStringLiteral("Can’t get %1.").arg(a.interpreter.describeRef(a.ref())));
       const bool allow = a.boolean();
       if (allow) a.chargeLayout(d);
       d.setAllowPageShuffle(index, allow);
     }},
    // A page's name is its number in the document.
    {Kind::Page, Prop::Name,
     [](PropertyAccess& a) { return Value::makeText(QString::number(a.document->pageNumberOfId(a.ref().id))); }},
};

Value pageRef(const Document& d, int spreadIndex, int indexInSpread) {
  return Value::makeObject(refOf(Kind::Page, d.serial, d.spreads()[spreadIndex].pages[indexInSpread].id));
}

const ElementRow kElements[] = {
    {Kind::Document, Cls::Spread,
     [](ElementAccess& a) {
       const Document& d = *a.document;
       if (!a.index || *a.index < 1 || *a.index > d.spreads().size()) a.cantGet();
       return Value::makeObject(refOf(Kind::Spread, d.serial, d.spreads()[int(*a.index - 1)].id));
     }},
    {Kind::Document, Cls::Page,
     [](ElementAccess& a) {
       const Document& d = *a.document;
       if (a.index && *a.index >= 1 && *a.index <= Document::kMaxPages) {
         if (const auto where = d.locatePage(int(*a.index))) return pageRef(d, where->first, where->second);
       }
       a.cantGet();
     }},
    {Kind::Spread, Cls::Page,
     [](ElementAccess& a) {
       const Document& d = a.interpreter.documentOf(a.ref());
       const int s = d.spreadIndexOfId(a.ref().id);
       if (s < 0 || !a.index || *a.index < 1 || *a.index > d.spreads()[s].pages.size()) a.cantGet();
       return pageRef(d, s, int(*a.index - 1));
     }},
};

const ElementRow kEvery[] = {
    {Kind::Document, Cls::Page,
     [](ElementAccess& a) { return Value::makeObject(refOf(Kind::Pages, a.interpreter.documentOf(a.ref()).serial)); }},
    {Kind::Document, Cls::Spread,
     [](ElementAccess& a) {
       return Value::makeObject(refOf(Kind::Spreads, a.interpreter.documentOf(a.ref()).serial));
     }},
};

const CountRow kCounts[] = {
    {Kind::Pages, [](Interpreter& in, const ObjectRef& ref) { return qint64(in.documentOf(ref).pageCount()); }},
    {Kind::Spreads, [](Interpreter& in, const ObjectRef& ref) { return qint64(in.documentOf(ref).spreads().size()); }},
};

const DeleteRow kDeletes[] = {
    // A document keeps at least one page; frames made on a deleted page go
    // with it.
    {Kind::Page,
     [](Interpreter& in, const Value& target) {
       const ObjectRef& ref = *target.ref;
       Document& d = in.documentOf(ref);
       const int number = d.pageNumberOfId(ref.id);
       if (number == 0) fail(errors::kCantGet, QStringLiteral("Can’t get %1.").arg(in.describeRef(ref)));
       in.charge(d.pageCount());  // a relayout
       if (!d.deletePage(number)) {
         fail(errors::kCommandFailed, QStringLiteral("A document must keep at least one page."), target);
       }
     }},
};

}  // namespace

const ObjectClass& pageClass() {
  static const ObjectClass c{
      .kinds = kKinds,
      .properties = kProperties,
      .elements = kElements,
      .everyElement = kEvery,
      .counts = kCounts,
      .deletes = kDeletes,
  };
  return c;
}

}  // namespace plakato::standin::script
