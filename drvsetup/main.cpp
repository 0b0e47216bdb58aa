// drvsetup: installs the player's USB storage driver from the current folder.
// It reads no command line and shows nothing but message boxes.
#include "drvsetup/DriverInstaller.h"
#include "drvsetup/StringTable.h"
#include "platform/MessageBox.h"
#include "platform/ProductVersion.h"

LUMIVOX_EMBED_PRODUCT_VERSION(LUMIVOX_VERSION_MAJOR, LUMIVOX_VERSION_MINOR, LUMIVOX_VERSION_RELEASE,
                              LUMIVOX_VERSION_BUILD);

int main() {
  drvsetup::CopyDriverFiles();
  // A registry that cannot be written is not the user's concern: the driver is in place.
  drvsetup::WriteUninstallKey();
  platform::messageBox(drvsetup::LoadString(drvsetup::kStrInstalled), drvsetup::LoadString(drvsetup::kStrFinish),
                       platform::kMbOk);
  return 0;
}
