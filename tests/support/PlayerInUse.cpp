/*
 * Finds the player's slot through a fresh device manager, runs the database worker to completion
 * and calls SaveAll, then runs the PIM worker over the event and contact folders, waits for it and
 * throws if it failed.
 */
#include "tests/support/PlayerInUse.h"

#include <stdexcept>
#include <string>

#include "platform/Messages.h"
#include "player/device/ZqDevManager.h"
#include "player/workers/ZqPimThread.h"
#include "player/workers/ZqdbThread.h"

namespace sim {

void MakePlayerInUse(char letter) {
  TZqdev_manager devices;
  // Slots count from drive C, so 'C' is slot 0 and 'E' is slot 2.
  std::unique_ptr<TZqDev>* const slot = devices.GetSlot(letter - 'C');
  if (slot == nullptr || *slot == nullptr || (*slot)->GetDbM() == nullptr) {
    throw std::runtime_error(std::string("no player on ") + letter + ":");
  }
  TZqdbThread::Create(slot, platform::kNoWindow)->WaitFor();
  TZqDev& device = **slot;
  device.GetDbM()->SaveAll();

  const TPimRebuildTarget stores{device.GetVCalendarDBM(), device.GetFolderPath(kFolderEvents),
                                 device.GetVCardDBM(), device.GetFolderPath(kFolderContacts)};
  const auto pim = TZqPimThread::Create(platform::kNoWindow, stores);
  pim->Resume();
  pim->WaitFor();
  if (pim->Failed()) throw std::runtime_error(std::string("the stores of ") + letter + ": could not be built");
}

}  // namespace sim
