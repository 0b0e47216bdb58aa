// Reaches the stores from the database folder by a path from its own folder.
#include "../pim/Store.h"
#include "ZqLocal.h"
