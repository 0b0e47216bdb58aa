// Lumivox: one main window over the first player found.
#include <QApplication>

#include "app/core/AppSession.h"
#include "app/core/SingleInstance.h"
#include "app/forms/MeridaneForm.h"
#include "app/forms/PlatformHooks.h"
#include "app/forms/Prompts.h"
#include "app/forms/WindowGeometry.h"
#include "platform/ProductVersion.h"

LUMIVOX_EMBED_PRODUCT_VERSION(LUMIVOX_VERSION_MAJOR, LUMIVOX_VERSION_MINOR, LUMIVOX_VERSION_RELEASE,
                              LUMIVOX_VERSION_BUILD);

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("Lumivox");
  TSingleInstance instance;
  // Another Lumivox runs for this user and display: it was asked to come to the front.
  if (!instance.Claim()) return 0;
  InstallPlatformHooks();

  TAppSession session;
  TQtPrompts prompts;
  TMeridaneForm form(session, prompts);
  instance.SetWindow(form.Window());
  QObject::connect(&instance, &TSingleInstance::ActivateRequested, &form, [&form] { form.BringToFront(); });
  if (form.StartUp() == TStartupState::Terminated) return 1;
  CenterOverForm(nullptr, form);
  form.show();
  return QApplication::exec();
}
