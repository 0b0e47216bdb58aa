#pragma once
// A file chooser of a form (the class library's open and save dialogs): a
// component that keeps its filter, default extension and proposed name
// between runs, and after a run the files the user chose, as Windows paths.
// It is run through the prompt seam (app/forms/Prompts.h), so tests answer
// it without a display.
#include <functional>
#include <string>
#include <vector>

#include <QObject>

class TFileChooser : public QObject {
  Q_OBJECT

 public:
  enum class Kind { Open, Save, OpenPicture };

  TFileChooser(Kind kind, const QString& name, QObject* parent);

  Kind kind() const { return kind_; }

  // "Description|Mask|..." (ANSI), as the filter boxes take it.
  std::string Filter;
  // Without the dot ("txt"); added to a typed name that has none.
  std::string DefaultExt;
  // The proposed name before a run, the first chosen file after it.
  std::string FileName;
  // The folder the chooser opens in (Windows path); empty: the folder of the
  // last file chosen with it, else the folder the user works in.
  std::string InitialDir;
  bool MultiSelect = false;
  // A save chooser asks before the user picks a file that is there only
  // when that file would be written over.
  bool OverwritePrompt = false;
  // After a run that chose: every chosen file.
  std::vector<std::string> Files;
  // The folder the user works in (Windows path), given by the form.
  std::function<std::string()> WorkingFolder;

  // The folder the next run opens in, by the rule of InitialDir; empty when
  // there is none.
  std::string StartFolder() const;

 private:
  Kind kind_;
};
