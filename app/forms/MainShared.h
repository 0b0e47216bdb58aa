#pragma once
// What every tab of the main window is given at construction: the session
// (devices, message table, settings, workers, the copy job; see
// app/core/AppSession.h), the prompt seam for choosers and modal dialogs,
// and the main window itself (its posted messages, buttons, status bar and
// animation, the other tabs, and closing it).
class TAppSession;
class TMeridaneForm;
class TPrompts;

struct TMainShared {
  TAppSession& session;
  TPrompts& prompts;
  TMeridaneForm& form;
};
