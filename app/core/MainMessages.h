#pragma once
// The main window's message table as built in: the English texts it starts
// with, before a language file replaces any.
#include "app/core/MsgStringList.h"

// The main window's component name, which names its table and its sections
// in the language files.
inline constexpr const char* kMainFormName = "MeridaneForm";

// A new table named after the main window holding its 77 built-in entries.
TMsgStringList MainMessageTable();
