// Export and save as scripts ask for them: `export format PDF type to PATH
// using PRESET` through the exporter, `save to PATH` as the stand-in's own
// document file, and `open PATH`, which reads such a file back. Saves and
// exports write only where the application's write guard allows.

#include <QDir>
#include <QFileInfo>

#include "common/nativepaths.h"
#include "common/regularfile.h"
#include "common/systemerrors.h"
#include "standin/document/documentcommands.h"
#include "standin/document/documentfile.h"
#include "standin/script/scriptobjects.h"

namespace plakato::standin::script {

namespace {

using Type = Value::Type;

QString absolutePathOrFail(const QString& path, const Value& offending) {
  if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
    fail(errors::kCommandFailed, QStringLiteral("%1 is not a full path.").arg(readablePath(path)), offending);
  }
  return QDir::cleanPath(path);
}

// A message that ends with a reason from the system or the exporter, which
// may or may not end its own sentence: closed with one full stop.
QString sentence(QString text) {
  if (!text.endsWith(u'.') && !text.endsWith(u'。') && !text.endsWith(u'!') && !text.endsWith(u'?')) text += u'.';
  return text;
}

// The same for the Japanese reasons an export or a save fails with.
QString japaneseSentence(QString text) {
  if (!text.endsWith(u'。')) text += u'。';
  return text;
}

bool isPath(const Value& v) { return v.type == Type::Text || v.type == Type::File || v.type == Type::Alias; }

void exportDocument(Interpreter& in, Document& document, const CommandCall& call) {
  const Value format = in.evaluate(*call.param(Param::Format));
  const Value to = in.evaluate(*call.param(Param::To));
  const Value preset = in.evaluate(*call.param(Param::Using));
  if (format.type != Type::Constant || format.text != u"pdf type") {
    in.cantMake(format, "export format");
  }
  if (!isPath(to)) {
    in.cantMake(to, "file");
  }
  if (preset.type != Type::Text) {
    in.cantMake(preset, "PDF export preset");
  }
  Application& application = in.application();
  if (!application.exportPresets.contains(preset.text)) {
    fail(errors::kCommandFailed, QStringLiteral("There is no PDF export preset named %1.").arg(quoted(preset.text)),
         preset);
  }
  const QString path = absolutePathOrFail(to.text, to);
  if (!application.mayWrite(path)) {
    fail(errors::kCommandFailed, QStringLiteral("%1 には書き込めません。").arg(readablePath(path)), to);
  }
  in.charge(100'000);
  QString error;
  QList<LeftOutPage> leftOut;
  if (!in.exporter().exportPdf(application, document, path, preset.text, &error, &leftOut)) {
    fail(errors::kCommandFailed,
         japaneseSentence(QStringLiteral("PDFを書き出せませんでした") +
                          (error.isEmpty() ? QString() : QStringLiteral("：") + error)),
         to);
  }
  // The pages it left out go with those the placing left out, for the run
  // that asked for the export to name them.
  application.leftOutPages().note(leftOut);
  document.markExported(path, preset.text, leftOut);
}

// A document already open under the path is only brought to the front.
Value openDocument(Interpreter& in, const Value& pathValue) {
  const QString path = pathValue.text;
  if (!QDir::isAbsolutePath(path) || !pathExists(path)) {
    fail(errors::kFileNotFound, QStringLiteral("File %1 wasn’t found.").arg(path), pathValue);
  }
  Application& application = in.application();
  if (Document* open = application.findDocumentByPath(path)) {
    application.activate(open);
    return Value::makeObject(refOf(Kind::Document, open->serial));
  }
  if (int(application.documents.size()) >= Application::kMaxDocuments) {
    fail(errors::kCommandFailed, QStringLiteral("Too many documents are open."));
  }
  in.charge(100'000);
  QString error;
  std::unique_ptr<Document> document = DocumentFile::load(path, &error);
  if (!document) {
    fail(errors::kCommandFailed, sentence(QStringLiteral("Cannot open %1: %2").arg(QFileInfo(path).fileName(), error)),
         pathValue);
  }
  Document& opened = application.adoptDocument(std::move(document));
  return Value::makeObject(refOf(Kind::Document, opened.serial));
}

const CommandRow kCommands[] = {
    {Cmd::Export,
     [](Interpreter& in, const CommandCall& call) {
       const Value target = call.direct ? in.evaluate(*call.direct) : in.it();
       if (!target.isObject(Kind::Document)) in.notUnderstood(call, target);
       exportDocument(in, in.documentOf(*target.ref), call);
       return Value();
     }},
    {Cmd::Save,
     [](Interpreter& in, const CommandCall& call) {
       const Value to = in.evaluate(*call.param(Param::To));
       const Value target = in.toldTo(call, Kind::Document);
       saveDocument(in, in.documentOf(*target.ref), to);
       return Value();
     }},
    {Cmd::Open,
     [](Interpreter& in, const CommandCall& call) {
       const Value path = in.evaluate(*call.direct);
       const Value target = in.it();
       if (target.type != Type::Object || target.ref->kind != Kind::Application) in.notUnderstood(call, target);
       in.requireStandIn(*target.ref);
       if (!isPath(path)) {
         in.cantMake(path, "file");
       }
       return openDocument(in, path);
     }},
};

}  // namespace

// The document takes the file's name and path (saveDocumentAs); they stay as
// they were when the file cannot be written.
void saveDocument(Interpreter& in, Document& document, const Value& pathValue) {
  // Until it succeeds, this is the document's failed save.
  document.noteSaveAsked(isPath(pathValue) ? pathValue.text : QString());
  if (!isPath(pathValue)) {
    in.cantMake(pathValue, "file");
  }
  const QString path = absolutePathOrFail(pathValue.text, pathValue);
  if (!in.application().mayWrite(path)) {
    fail(errors::kCommandFailed, QStringLiteral("%1 には書き込めません。").arg(readablePath(path)), pathValue);
  }
  in.charge(100'000);
  QString error;
  if (!saveDocumentAs(in.application(), document, path, &error)) {
    fail(errors::kCommandFailed,
         japaneseSentence(QStringLiteral("%1 に保存できません：%2").arg(readablePath(path), japaneseSystemError(error))),
         pathValue);
  }
}

const ObjectClass& exportCommands() {
  static const ObjectClass c{.commands = kCommands};
  return c;
}

}  // namespace plakato::standin::script
