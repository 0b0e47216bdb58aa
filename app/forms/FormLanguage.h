#pragma once
// A language applied to a form: the captions of its named components from
// the form's section of the language file, and the interface font on the
// kinds of component that show it. Every application starts again from the
// form's design captions and the desktop's font, so a caption or font the
// file does not set is the design's, never the previous language's; with no
// language loaded the form shows its design.
//
// Captions: buttons, check boxes, radio buttons, tool buttons, labels, group
// boxes, menus and menu items (actions) and tab pages (their tab's text).
// Fonts: buttons (not tool buttons), labels, check boxes, radio buttons,
// group boxes, tab widgets and tab bars, rich edits, trees (tree views that
// show root decoration; report lists do not) and tool bars with their
// buttons. Objects without a name are left alone, and so is the text of a
// component that shows data rather than a caption (ShowingData, Named.h).
#include "app/core/MLManager.h"

class QWidget;

void ApplyToForm(const TMLManager& languages, QWidget& form);

// A dialog made after the language was loaded: its captions and font, and
// its own message table. Nothing changes while no language is loaded.
template <class Dialog>
void ApplyToDialog(const TMLManager* languages, Dialog& dialog) {
  if (languages == nullptr) return;
  ApplyToForm(*languages, dialog);
  languages->ApplyToMsgTable(dialog.Table);
}
