#pragma once
// The open list of a popup (QComboBox) shows every entry whole, however
// narrow the closed popup is: the list is made at least as wide as the style
// needs for its widest entry (the text, the check column and the margins of
// a menu row), and follows when entries are added, removed or renamed.

class QComboBox;

namespace plakato {

void showWholeEntries(QComboBox* popup);

// The width the style needs for the list row of entry `row` of popup.
int popupRowWidth(const QComboBox* popup, int row);

}  // namespace plakato
