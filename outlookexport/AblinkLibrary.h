#pragma once
// The outside address-book library ("ablink.dll", here libablink.so), as the
// export of kind 3 calls it. The library is loaded by its bare name (beside
// this component first, as platform::DynamicLibrary looks) at the first call
// and kept while the component is loaded; a load that failed is tried again
// at the next call. Each function is bound at its first use and kept.
//
// A call raises ExportError 53 ("File not found: ablink.dll") when the
// library cannot be loaded and 453 when it lacks the function; otherwise it
// returns what the library returns. The arguments are those of Ablink.h, the
// handle and the records passed by reference.
#include <cstdint>

#include "outlookexport/standin/ablink/Ablink.h"

namespace ostrel::ablink {

std::int32_t Open(std::int32_t& handle);
std::int32_t Close(std::int32_t& handle);
std::int32_t GetNumEntries(std::int32_t& handle);
std::int32_t GetEntries(std::int32_t& handle, AblinkEntry& first, std::int32_t count);
std::int32_t FreeEntries(std::int32_t& handle, AblinkEntry& first, std::int32_t upperBound);
std::int32_t GetNumProps(std::int32_t& handle, AblinkEntry& entry);
std::int32_t GetPropTag(std::int32_t& handle, AblinkEntry& entry, std::int32_t index);
std::int32_t GetPropType(std::int32_t tag);
std::int16_t GetPropString(std::int32_t& handle, AblinkEntry& entry, std::int32_t tag, char* buffer,
                           std::int32_t size);
std::int16_t GetPropShort(std::int32_t& handle, AblinkEntry& entry, std::int32_t tag, std::int16_t& value);
std::int16_t GetPropSysTime(std::int32_t& handle, AblinkEntry& entry, std::int32_t tag, AblinkFileTime& value);
std::int16_t GetPropMultiStringCount(std::int32_t& handle, AblinkEntry& entry, std::int32_t tag,
                                     std::int32_t& count);
std::int16_t GetPropMultiStringData(std::int32_t& handle, AblinkEntry& entry, std::int32_t tag, char* buffer,
                                    std::int32_t size, std::int32_t valueIndex);

}  // namespace ostrel::ablink
