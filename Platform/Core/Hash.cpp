#include "Core/Hash.h"

#include <xxhash.h>

uint64 XXH3Hash64(const void* Data, size_t Size) { return XXH3_64bits(Data, Size); }
