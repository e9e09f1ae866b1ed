/*
 * Keeps one process-wide float, stored as given and read back unchanged.
 */
#include "BiomesDistanceOffset.h"

namespace
{
float GBiomesDistanceOffset = 0.0f;
}

float BiomesDistanceOffset::Get() { return GBiomesDistanceOffset; }

void BiomesDistanceOffset::Set(float Offset) { GBiomesDistanceOffset = Offset; }
