#include "app/forms/widgets/FileChooser.h"

TFileChooser::TFileChooser(Kind kind, const QString& name, QObject* parent) : QObject(parent), kind_(kind) {
  setObjectName(name);
}
