#pragma once
// Translates a window's visible texts through the language table: the texts of
// every descendant (labels, buttons, check boxes, group boxes, tab texts), then
// the window's title. Nothing happens when no language is loaded.

class QWidget;

namespace talvoro {

class CLanguageTable;

void TranslateDialog(QWidget* window, const CLanguageTable& table);

} // namespace talvoro
