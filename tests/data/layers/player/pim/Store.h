// A store of the neighbouring floor.
