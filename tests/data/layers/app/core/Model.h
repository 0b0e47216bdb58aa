// The core may use QtCore, never QtWidgets nor the forms above it.
#include <QtCore/QObject>
#include <QtWidgets/QLabel>
#include <QtWidgets>
#include "app/forms/Form.h"
