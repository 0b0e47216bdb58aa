// lumivox-screens DIR: starts the main window as the program does, on the
// machine LUMIVOX_PLATFORM describes, and saves a picture of each of its
// tabs into DIR (main-<tab>.png), for people to look at. Boxes on the way are
// printed, not shown.
#include <cstdio>
#include <iostream>

#include <QApplication>
#include <QDir>

#include "app/core/AppSession.h"
#include "app/forms/MeridaneForm.h"
#include "app/forms/Prompts.h"
#include "platform/MessageBox.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: lumivox-screens DIR\n";
    return 2;
  }
  QApplication application(argc, argv);
  const QDir out(QString::fromLocal8Bit(argv[1]));
  QDir().mkpath(out.path());

  TAppSession session;
  TQtPrompts prompts;
  TMeridaneForm form(session, prompts);
  if (form.StartUp() == TStartupState::Terminated) return 1;
  form.FormPageControl->setEnabled(true);  // a picture of every tab, also of a damaged player
  form.show();
  for (int i = 0; i < form.FormPageControl->count(); ++i) {
    if (!form.FormPageControl->isTabVisible(i)) continue;
    form.FormPageControl->setCurrentIndex(i);
    QApplication::processEvents();
    const QString name = form.FormPageControl->widget(i)->objectName();
    form.grab().save(out.filePath("main-" + name + ".png"));
    std::cout << out.filePath("main-" + name + ".png").toStdString() << "\n";
  }
  form.hide();
  return 0;
}
