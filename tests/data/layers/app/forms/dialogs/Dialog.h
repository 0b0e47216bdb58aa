// A dialog reaches neither the window nor a tab, also by a path from its folder.
#include "app/forms/widgets/Named.h"
#include "../MeridaneForm.h"
#include "../tabs/Tab.h"
