// A tag class may include its own folder, not the databases.
#include "player/tags/ID3v1.h"
#include "player/db/ZqGDb.h"
