// The core may use QtCore, never QtWidgets.
#include <QtCore/QObject>
#include <QtWidgets/QLabel>
#include <QtWidgets>
