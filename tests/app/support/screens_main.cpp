// lumivox-screens DIR [LANGUAGE]: starts the main window as the program
// does, on the machine LUMIVOX_PLATFORM describes, optionally switches to a
// language by name, and saves pictures into DIR for people to look at: each
// tab of the main window (main-<tab>.png), the information window with its
// design text and with the device report (AboutWin-1.png, AboutWin-2.png)
// and a message box (box.png). Boxes on the way are pictured, not waited for.
#include <iostream>

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include "app/core/AnsiText.h"
#include "app/core/AppSession.h"
#include "app/forms/MeridaneForm.h"
#include "app/forms/Prompts.h"
#include "platform/MessageBox.h"

namespace {

QDir Out;

void Save(QWidget& widget, const QString& name) {
  widget.show();
  QApplication::processEvents();
  const QString path = Out.filePath(name + ".png");
  widget.grab().save(path);
  std::cout << path.toStdString() << "\n";
}

// Modal dialogs are pictured and closed at once.
class TPicturingPrompts : public TPrompts {
 public:
  int Exec(QDialog& dialog) override {
    Save(dialog, dialog.objectName() + "-" + QString::number(++shown_));
    return QDialog::Accepted;
  }
  bool Execute(TFileChooser&) override { return false; }

 private:
  int shown_ = 0;
};

int PictureBox(const std::string& text, const std::string& caption, unsigned) {
  QMessageBox box(QMessageBox::Information, FromAnsi(caption), FromAnsi(text), QMessageBox::Ok);
  Save(box, "box");
  return platform::kIdOk;
}

// The My Collections tab with an artist's songs and a collection chosen,
// and its dialogs (pictured by the prompts).
void PictureCollections(TMeridaneForm& form) {
  TMyColTab& tab = *form.MyColTabSheet;
  form.FormPageControl->setCurrentWidget(&tab);
  if (tab.LstView->topLevelItemCount() > 0) tab.LstView->setCurrentItem(tab.LstView->topLevelItem(0));
  if (tab.SortView->topLevelItemCount() > 1 && tab.SortView->topLevelItem(1)->childCount() > 0) {
    tab.SortView->topLevelItem(1)->setExpanded(true);
    tab.SortView->setCurrentItem(tab.SortView->topLevelItem(1)->child(0));
    tab.SortViewClick();
    tab.SortStrings->selectAll();
    tab.SortStringsClick();
  }
  Save(form, "main-MyColTabSheet-chosen");
  tab.LstAddBClick();
  tab.SortAddBClick();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: lumivox-screens DIR [LANGUAGE]\n";
    return 2;
  }
  QApplication application(argc, argv);
  Out.setPath(QString::fromLocal8Bit(argv[1]));
  QDir().mkpath(Out.path());
  platform::setMessageBoxHandler(PictureBox);

  TAppSession session;
  TPicturingPrompts prompts;
  TMeridaneForm form(session, prompts);
  if (form.StartUp() == TStartupState::Terminated) return 1;
  if (argc == 3) {
    form.cbxSelectLanguage->setCurrentIndex(form.cbxSelectLanguage->findText(argv[2], Qt::MatchFixedString));
    form.cbxSelectLanguageChange();
  }
  form.FormPageControl->setEnabled(true);  // a picture of every tab, also of a damaged player
  for (int i = 0; i < form.FormPageControl->count(); ++i) {
    if (!form.FormPageControl->isTabVisible(i)) continue;
    form.FormPageControl->setCurrentIndex(i);
    Save(form, "main-" + form.FormPageControl->widget(i)->objectName());
  }
  PictureCollections(form);
  form.Sub1AboutClick();
  form.FormKeyDown(Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier);
  platform::messageBox(session.Text("DEV_NOT_FOUND"), "Lumivox", platform::kMbOk | platform::kMbIconInformation);
  form.hide();
  return 0;
}
