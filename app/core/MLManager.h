#pragma once
// The language manager: the language files "<name>.MLF" in the application
// folder, the one loaded, its interface font, and its texts for a message
// table. The captions of a form are applied by the forms' side
// (app/forms/FormLanguage.h) from FormSection.
//
// A language file is ANSI text, lines ending in CR LF or LF. Lines that are
// empty or begin with ";" are dropped, leading blanks and tabs are removed
// and a line left empty is dropped. A section runs from a line beginning
// with "[" to the next one: [FONT_DESCRIPTION]; one per form, [<FORM NAME>],
// of "ComponentName=Caption" lines; one per message table,
// [<TABLE NAME>_STR], and [GLOBAL_STR] shared by all tables, of "KEY=text"
// lines. Nothing in the system writes language files.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/MsgStringList.h"

// The interface font of [FONT_DESCRIPTION]. Before a file sets anything it
// is the desktop's own font (the Windows default "MS Sans Serif" 8 does not
// exist here).
struct TMLFont {
  // clWindowText: the palette's window-text colour, not an RGB value.
  static constexpr std::uint32_t kWindowTextColor = 0x80000008;
  static constexpr int kStyleBold = 1;
  static constexpr int kStyleItalic = 2;
  static constexpr int kStyleUnderline = 4;
  static constexpr int kStyleStrikeOut = 8;
  static constexpr int kPitchVariable = 1;
  static constexpr int kPitchFixed = 2;

  int charset = 1;  // "CAHRSET"; kept, though Qt picks glyphs by the text itself
  std::uint32_t color = kWindowTextColor;  // "COLOR", 0x00BBGGRR
  std::string name;                        // "NAME"; empty: the desktop's family
  int pitch = 0;                           // "PITCH": 0 default, 1 variable, 2 fixed
  // "HEIGHT" in pixels (a negative value is the character height) or "SIZE"
  // in points, whichever the file set last; neither: the desktop's size.
  std::optional<int> pixelHeight;
  std::optional<int> pointSize;
  int style = 0;  // "STYLE" bits above
};

class TMLManager {
 public:
  static constexpr const char* kExtension = ".MLF";

  // Lists the "*.MLF" files of the folder (a Windows path), in the order the
  // folder listing gives them; nothing is loaded.
  explicit TMLManager(const std::string& folder);

  const std::vector<std::string>& GetLanguages() const { return languages_; }
  int GetLanguageCount() const { return static_cast<int>(languages_.size()); }
  // The index of the loaded language; -1 when none is.
  int Current() const { return current_; }
  const TMLFont& Font() const { return font_; }
  const std::vector<std::string>& Lines() const { return lines_; }

  // Loads the Index-th language; nothing for an index out of range or the
  // language already loaded. A file that cannot be read or holds a font
  // value that is not a number leaves no language loaded and the default font.
  void LoadLanguage(int index);
  // LoadLanguage for every language whose name equals Name, ignoring case.
  void SelectLanguageByName(const std::string& name);

  // Appends to List the lines of the first section whose header line begins
  // with Header ("[FONT_DESCRIPTION]"); 0, or -1 without a list.
  int ReadSection(const std::string& header, std::vector<std::string>* list) const;
  // The lines of the form's section, [<FORM NAME>].
  std::vector<std::string> FormSection(const std::string& formName) const;
  // Sets the text of each key of the table that a line "...KEY=text" names:
  // the first such line of the table's own [<NAME>_STR] section, else of
  // [GLOBAL_STR]. The key is found anywhere in the line.
  void ApplyToMsgTable(TMsgStringList& table) const;

 private:
  void Unload();
  void ReadFontDescription();

  std::string folder_;
  std::vector<std::string> languages_;
  int current_ = -1;
  std::vector<std::string> lines_;
  TMLFont font_;
};
