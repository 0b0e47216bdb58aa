#pragma once
// The system's time-zone database (tzdata) by a zone's name, for times that
// name their zone ("Europe/Berlin"). The process's own zone (TZ) and its
// base bias are LocalTime.h's and stay as they are.
#include <optional>
#include <string_view>

#include "platform/LocalTime.h"

namespace platform {

// Minutes to add to UTC to get the named zone's time, in force at the given
// time of that zone: a time that occurs twice is the first of them, one that
// a change skips is read with the offset before the change. Nothing when the
// database knows no such zone or cannot be read. Safe from any thread.
std::optional<int> zoneOffsetMinutes(std::string_view zoneName, const SystemTime& local);

}  // namespace platform
