// The main window stands over its tabs and dialogs.
#include "app/forms/tabs/Tab.h"
#include "dialogs/Dialog.h"
