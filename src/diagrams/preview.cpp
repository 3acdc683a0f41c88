#include "diagrams/preview.h"

#include "common/numbers.h"
#include "common/pictures.h"
#include "diagrams/bookletdiagram.h"
#include "diagrams/filepreview.h"
#include "diagrams/multiupdiagram.h"
#include "diagrams/pastediagrams.h"
#include "diagrams/twoupdiagram.h"

namespace plakato::diagrams {

namespace {

QString sheetText(const SheetState& sheet) { return QStringLiteral("Spread : ") + QString::number(sheet.spread); }

void filePreview(const PreviewInput& input, PreviewOutcome& outcome) {
  PreviewArea& area = outcome.area;
  if (input.selectedRow) {
    const FilePreview shown =
        previewFile(input.selectedRow->path, readInteger(input.selectedRow->page), input.canvasSize);
    area.picture = shown.picture;
    area.sheetLabel = shown.sizeLabel;
  } else {
    area.picture = pictures::defaultZu();
    area.sheetLabel = QString();
  }
  area.sheetButtonsVisible = false;
  area.totalLabel = QString();
}

// A diagram that pages: its picture, what it corrects, the sheet on show in
// the sheet label and the page buttons shown.
void showSheet(const Diagram& diagram, std::vector<Correction> corrections, const SheetState& sheet,
               PreviewOutcome& outcome) {
  outcome.area.picture = paintDiagram(diagram);
  outcome.corrections = std::move(corrections);
  outcome.area.sheetButtonsVisible = true;
  outcome.area.sheetLabel = sheetText(sheet);
}

void pasteDiagram(const PreviewInput& input, SheetState& sheet, PreviewOutcome& outcome) {
  const JobSettings& settings = input.settings;
  PreviewArea& area = outcome.area;
  std::int64_t count = input.listRows;
  if (!settings.pasteKind) {
    area.picture = pictures::defaultZu();
  } else {
    switch (*settings.pasteKind) {
      case PasteKind::SinglePage:
        area.picture = paintDiagram(singlePageDiagram());
        break;
      case PasteKind::ContactSheet: {
        ContactSheetDiagram contact = contactSheetDiagram(settings);
        area.picture = paintDiagram(contact.diagram);
        outcome.corrections = std::move(contact.corrections);
        count = contactSheetCount(input.listRows, contact.columns, contact.rows);
        break;
      }
      case PasteKind::Spreads:
        area.picture = paintDiagram(spreadDiagram(settings));
        break;
    }
  }
  sheet.recount(count);
  area.sheetButtonsVisible = false;
  area.sheetLabel = QString();
}

}  // namespace

PreviewOutcome drawPreview(const PreviewInput& input, SheetState& sheet) {
  PreviewOutcome outcome;
  PreviewArea& area = outcome.area;
  if (input.filePreview) {
    filePreview(input, outcome);
    return outcome;
  }
  const JobSettings& settings = input.settings;
  switch (settings.mode) {
    case Mode::Paste:
      pasteDiagram(input, sheet, outcome);
      break;
    case Mode::Booklet: {
      sheet.recount(bookletSpreadCount(input.listRows));
      const Diagram booklet = bookletDiagram(settings, input.listRows, sheet.spread);
      if (settings.bookletKind == BookletKind::PageOrder) {
        area.picture = paintDiagram(booklet);
      } else {
        showSheet(booklet, {}, sheet, outcome);
      }
      break;
    }
    case Mode::MultiUp: {
      MultiUpDiagram multiUp = multiUpDiagram(settings, input.listRows, sheet);
      area.multiUpSizeLabel = multiUp.sizeLabel;
      showSheet(multiUp.diagram, std::move(multiUp.corrections), sheet, outcome);
      break;
    }
    case Mode::TwoUp: {
      TwoUpDiagram twoUp = twoUpDiagram(settings, input.listRows, sheet);
      area.twoUpSizeLabel = twoUp.sizeLabel;
      showSheet(twoUp.diagram, std::move(twoUp.corrections), sheet, outcome);
      break;
    }
  }
  area.totalLabel = QStringLiteral("Total : ") + QString::number(sheet.totalSpread);
  return outcome;
}

}  // namespace plakato::diagrams
