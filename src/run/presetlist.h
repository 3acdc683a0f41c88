#pragma once
// The list of PDF export presets as the output settings sheet offers it, read
// from the reply of the page-layout application's preset query.

#include <QString>
#include <QStringList>

namespace plakato {

// The reply lists the elements of the preset menu in menu order, each followed
// by a carriage return. Every "..." is removed (left to right, without
// overlaps), the text is split at each carriage return, the first field (the
// menu's command element, not a preset) is left out and every further field is
// one row, including the empty field after the final carriage return. A reply
// without a carriage return gives no rows. Error texts are not recognised:
// their second and later fields become rows like any others.
QStringList presetRows(const QString& reply);

// The index of the last row equal to `storedPreset`, letter case ignored;
// -1 when none is.
int presetRowFor(const QStringList& rows, const QString& storedPreset);

}  // namespace plakato
