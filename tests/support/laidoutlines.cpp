/*
 * Splits text at line ends and word-wraps each paragraph with QTextLayout at a fixed pixel width,
 * collecting the text of every line it makes.
 */
#include "support/laidoutlines.h"

#include <QTextLayout>
#include <QTextOption>

namespace plakato::testing {

QList<QStringList> laidOutLines(const QString& text, const QFont& font, int width) {
  QList<QStringList> paragraphs;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      // Each line is cut from the paragraph by its start and length, then all word joiners are
      // removed, so the widths come from the text with joiners while the lines compared are
      // without.
      lines << paragraph.mid(line.textStart(), line.textLength()).remove(QChar(char16_t(0x2060)));
    }
    layout.endLayout();
    paragraphs << lines;
  }
  return paragraphs;
}

}  // namespace plakato::testing
