#include "workspace/workspace.h"

#include "templates/papersizelist.h"
#include "templates/templatelist.h"

namespace plakato {

Workspace::Workspace(QObject* parent) : QObject(parent) {}

int Workspace::readPaperSizeList() {
  const PaperSizeListLoad load = plakato::readPaperSizeList();
  paperSizeListAccess_ = load.access;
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
  if (!load.defaultFileWritten) templates_.setTemplates(load.templates);
}

void Workspace::writePaperSizeList() {
  if (paperSizeListRead_) plakato::writePaperSizeList(paperSizes_.sizes(), paperSizeListAccess_);
}

void Workspace::writeTemplateList() {
  if (templateListRead_) plakato::writeTemplateList(templates_.templates(), templateListAccess_);
}

}  // namespace plakato
