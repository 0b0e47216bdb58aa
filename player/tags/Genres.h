#pragma once
// The ID3v1 genre table: 148 names, index 0 to 147, shared by every tag class.
#include <cstddef>
#include <string_view>

inline constexpr std::size_t kGenreCount = 148;
inline constexpr std::size_t kGenreOther = 12;  // "Other"

// The table's name of the index; empty when the index is 148 or more.
std::string_view GenreName(std::size_t index);
// The index of the first name equal to the text, ignoring case; kGenreCount
// when no name matches.
std::size_t GenreIndex(std::string_view name);
