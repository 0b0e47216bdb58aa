#pragma once
// Saving a file the user edited (a contact, an event, a note) so that a
// failure never costs the version on the disk: the new content is written
// into a temporary file in the target's folder, which then takes the
// target's place in one step, with the target's attributes. The temporary
// name ends in ".TMP", so no search for contacts (".vcf"), events (".vcs")
// or notes (".txt") ever takes it for one, by its long or its short name.
#include <string>
#include <string_view>

// Makes the bytes the whole content of the file (a Windows path), creating
// it when missing. True when saved. False when anything failed: an existing
// file keeps its bytes and attributes, and no temporary file remains. A
// read-only file is refused, as Windows refuses to write over one.
bool SafeSave(const std::string& fileName, std::string_view bytes);
