#pragma once
// Names we chose where the design gives only a caption: for the pop-up menus
// of the Text Edit and PIM tabs and their items, and for the import source
// dialog's choices and its buttons. Every other chosen name stands where its
// form makes the component: the tag editor's labels, the PIM tab's group
// boxes, the Text Edit tab's tool bar, the event editor's labels and group
// box, the contact editor's labels and group boxes (its check boxes and
// address edits in the tables of FormCardEdit.h). Language files and tests
// find the components by these names, so they are part of the contract like
// the names the design gives.

// The Text Edit tab: rdText's pop-up menu.
namespace text_edit_names {
inline constexpr const char* kTextMenu = "pmText";
inline constexpr const char* kCut = "imCut";
inline constexpr const char* kCopy = "imCopy";
inline constexpr const char* kPaste = "imPaste";
inline constexpr const char* kSelectAll = "imSelectAll";
}  // namespace text_edit_names

// The PIM tab: the pop-up menus of lvCards and lbxSummary.
namespace pim_names {
inline constexpr const char* kCardMenu = "pmCards";
inline constexpr const char* kCardEdit = "imCardEdit";
inline constexpr const char* kCardDelete = "imCardDelete";
inline constexpr const char* kCardNew = "imCardNew";
inline constexpr const char* kCardImport = "imCardImport";
inline constexpr const char* kCardExport = "imCardExport";
inline constexpr const char* kCalendarMenu = "pmCalendar";
inline constexpr const char* kCalendarEdit = "imCalendarEdit";
inline constexpr const char* kCalendarDelete = "imCalendarDelete";
inline constexpr const char* kCalendarNew = "imCalendarNew";
inline constexpr const char* kCalendarImport = "imCalendarImport";
inline constexpr const char* kCalendarExport = "imCalendarExport";
}  // namespace pim_names

// The import source dialog: the choices of rdoSelImportSource, in item
// order, and the two buttons.
namespace import_source_names {
inline constexpr const char* kFromFile = "rbFromFile";
inline constexpr const char* kFromOutlook = "rbFromOutlook";
inline constexpr const char* kFromOutlookExpress = "rbFromOutlookExpress";
inline constexpr const char* kOK = "btnOK";
inline constexpr const char* kCancel = "btnCancel";
}  // namespace import_source_names
