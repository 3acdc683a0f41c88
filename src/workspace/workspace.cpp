/*
 * Holds the job's data and connects the document adder's signals to the workspace's own. The
 * constructor builds its own opened sources and page counter only when none is handed in, and
 * binds references to whichever exists. loadTemplate merges a template into the current settings
 * and passes them through setSettings, which emits settingsChanged. The list reads record an
 * access mode and a read flag, which the writes at close depend on.
 */
#include "workspace/workspace.h"

#include "common/fieldarithmetic.h"
#include "pdfread/openedsources.h"
#include "templates/papersizelist.h"
#include "templates/templateconversion.h"
#include "templates/templatelist.h"

namespace plakato {

// Members start in declaration order, so each owner pointer is built before the reference bound to
// it, and adder_ comes last, once files_, pageCounter_ and sources_ exist.
Workspace::Workspace(PageCounter* pageCounter, OpenedSources* sources, QObject* parent)
    : QObject(parent),
      ownSources_(sources ? nullptr : std::make_unique<OpenedSources>()),
      sources_(sources ? *sources : *ownSources_),
      ownPageCounter_(pageCounter ? nullptr : std::make_unique<StandardPageCounter>(nullptr, &sources_)),
      pageCounter_(pageCounter ? *pageCounter : *ownPageCounter_),
      adder_(files_, pageCounter_, sources_) {
  connect(&adder_, &DocumentAdder::documentListed, this, &Workspace::documentListed);
  connect(&adder_, &DocumentAdder::progressChanged, this, &Workspace::addingProgress);
  connect(&adder_, &DocumentAdder::finished, this, &Workspace::documentsAdded);
}

Workspace::~Workspace() = default;

void Workspace::whenDocumentsAdded(QObject* context, std::function<void()> done) {
  // When nothing is being added, done runs at once in the caller's thread, not in context's.
  if (!addingDocuments()) {
    done();
    return;
  }
  // The single-shot connection disconnects after its first call, so done runs at most once.
  connect(this, &Workspace::documentsAdded, context, std::move(done), Qt::SingleShotConnection);
}

void Workspace::setSettings(const JobSettings& settings, SettingsChange how) {
  // An edit equal to the current settings emits nothing; a replacement always emits.
  if (how == SettingsChange::Edited && settings == settings_) return;
  // The preview's spread is reset before the new settings are stored.
  if (settings.mode != settings_.mode) sheet.spread = 1;
  settings_ = settings;
  emit settingsChanged(how);
}

void Workspace::loadTemplate(const Template& t) {
  JobSettings loaded = jobSettingsFromTemplate(t, settings_);
  // The size popup chooses by name among its entries but the last.
  const int last = paperSizes_.count() - 1;
  // With one entry or none, last is below 1 and the current size name is kept. A name not found
  // leaves it empty.
  if (last >= 1) {
    const int row = paperSizes_.rowNamed(loaded.paperSizeName, Qt::CaseInsensitive);
    loaded.paperSizeName = row >= 0 ? paperSizes_.size(row).name : QString();
  } else {
    loaded.paperSizeName = settings_.paperSizeName;
  }
  // The template's gap is settled as the field would settle it before the settings are replaced.
  loaded.twoUpGapMm = settledTwoUpGap(loaded.twoUpGapMm);
  setSettings(loaded, SettingsChange::Replaced);
}

int Workspace::readPaperSizeList() {
  const PaperSizeListLoad load = plakato::readPaperSizeList();
  paperSizeListAccess_ = load.access;
  // The flag is set whatever the load's outcome; the recorded access decides how the write at
  // close treats the file.
  paperSizeListRead_ = true;
  // The sizes of the file (none when it could not be read) replace the
  // built-in ones; their Default cells become check boxes.
  if (load.source != PaperSizeSource::BuiltIn) paperSizes_.setSizes(load.sizes);
  return load.selectedIndex;
}

void Workspace::readTemplateList() {
  const TemplateListLoad load = plakato::readTemplateList();
  templateListAccess_ = load.access;
  templateListRead_ = true;
  // A freshly written default file leaves the model's current rows untouched.
  if (!load.defaultFileWritten) templates_.setTemplates(load.templates);
}

void Workspace::writePaperSizeList() {
  // A list never read is never written, so the file on disk stays as it is.
  if (paperSizeListRead_) plakato::writePaperSizeList(paperSizes_.sizes(), paperSizeListAccess_);
}

void Workspace::writeTemplateList() {
  if (templateListRead_) plakato::writeTemplateList(templates_.templates(), templateListAccess_);
}

bool Workspace::holdsReading(const QString& path) const { return sources_.holds(path); }

}  // namespace plakato
