#pragma once
// The distance, in centimetres, that the biomes kit subtracts from the distances it measures to its painted
// instances, so that they stay drawn further out: game code raises it while the player is somewhere dense. 0 by
// default; one per process, game thread only.
namespace BiomesDistanceOffset
{
float Get();
void Set(float Offset);
} // namespace BiomesDistanceOffset
