#pragma once
// The temporary obstacle of a character: a circle on the ground that the bypassing system and the road steering
// keep the other characters out of, all but one other character (a fighter's opponent). Each service that the
// character's world has keeps one record per character; a missing world or service is skipped. Game thread.
#include "Core/Math.h"

class ACharacter;

namespace VantrelAI
{
// Registers or replaces the character's circle (Centre in world space, Radius in cm) with OtherCharacter as the one
// allowed in; a radius of 0 or less clears it instead. Nothing for a null character or one being destroyed.
void SetTemporaryObstacle(ACharacter* Character, const FVector& Centre, float Radius, ACharacter* OtherCharacter);
// Withdraws the character's circle; nothing for a null character or one being destroyed.
void ClearTemporaryObstacle(ACharacter* Character);
} // namespace VantrelAI
