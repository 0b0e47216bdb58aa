#pragma once
// A simulated player as Lumivox finds it after its first run: the song and
// list databases built from the tracks on it and saved, and the contact and
// event stores built from the ".vcf" and ".vcs" files in its PIM folders
// and saved (empty when there are none). Built by the player's own workers.
namespace sim {

// The player on the letter (made with Machine::addPlayer). Throws
// std::runtime_error when it is not found or a store cannot be saved.
void MakePlayerInUse(char letter);

}  // namespace sim
