// Forms are above the core: widgets are theirs.
#include <QtWidgets/QLabel>
#include "app/core/Model.h"
