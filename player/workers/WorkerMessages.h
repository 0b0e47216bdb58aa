#pragma once
// The messages the workers post to their windows (platform::postMessage).
// The numbers are fixed: the window's handlers and other programs know them.
// WM_USER + 5 is the application's language switch.
#include <cstdint>

#include "platform/Messages.h"

// The file operation worker: progress of a copied list, and of a search.
inline constexpr std::uint32_t WM_FILEOP_LIST = platform::WM_USER + 1;
inline constexpr std::uint32_t WM_FILEOP_FIND = platform::WM_USER + 2;
// The database rebuild worker's end.
inline constexpr std::uint32_t WM_DBTHREAD_DONE = platform::WM_USER + 3;
// The contact and event rebuild worker's end.
inline constexpr std::uint32_t WM_PIMTHREAD_DONE = platform::WM_USER + 4;
