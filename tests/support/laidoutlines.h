#pragma once
// A message box's text laid out in lines as its label lays it out, to check
// where the lines break.

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

namespace plakato::testing {

// The lines text makes laid out in font at width (in pixels), as a label
// wrapping its words lays them out, each without the word joiners (U+2060)
// the program puts in; the paragraphs (parts between line ends) apart.
QList<QStringList> laidOutLines(const QString& text, const QFont& font, int width);

}  // namespace plakato::testing
