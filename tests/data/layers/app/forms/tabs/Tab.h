// A tab may open dialogs, never include the window above it.
#include "app/forms/MainShared.h"
#include "app/forms/dialogs/Dialog.h"
#include "app/forms/MeridaneForm.h"
