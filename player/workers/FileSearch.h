#pragma once
// Searching folders for files by a wildcard, as pairs of 8.3 path and long
// path (TFindRec). The copy worker's search and the database rebuild use the
// same walk; the worker adds its progress messages and cancellation.
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "player/files/ZqUtil.h"

// What a searching worker adds to the walk: its stop request, asked before
// sub-folders are listed and after each sub-folder, and a report after each
// sub-folder that added pairs, with the number of pairs written in all.
struct TSearchWatch {
  std::function<bool()> stopRequested;
  std::function<void(int found)> subFolderFound;
};

// The folders matching the pattern ("D:\MUSIC\*"), at most limit, as pairs.
std::vector<TFindRec> ListSubFolders(const std::string& pattern, int limit);

// Writes one pair per file (never a folder) matching the wildcard's name part
// ("D:\MUSIC\*.MP3"), first in the wildcard's folder, then in its sub-folders
// down to depth levels, each in listing order. At most limit pairs, and never
// more than the results hold. Returns the number of pairs written.
int FindFilesDeep(const std::string& wildcard, int depth, std::span<TFindRec> results, int limit);
int FindFilesDeep(const std::string& wildcard, int depth, std::span<TFindRec> results, int limit,
                  const TSearchWatch& watch);
