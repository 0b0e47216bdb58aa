// Includes the player code from the ground floor, once with odd spacing.
#include "platform/File.h"
  #  include "player/files/ZqUtil.h"
#include <vector>
