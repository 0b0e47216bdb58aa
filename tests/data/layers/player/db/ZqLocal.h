// Beside Relative.h.
