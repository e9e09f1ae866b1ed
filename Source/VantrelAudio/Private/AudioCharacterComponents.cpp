/*
 * Keeps a character's audio data: the character with its definition class, and a water depth
 * clamped to 0 to 100, where a non-finite depth becomes 0.
 */
#include "AudioCharacterBaseComponent.h"
#include "Core/Math.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UAudioCharacterCommonBaseComponent, "VantrelAudio")
QS_IMPLEMENT_CLASS(UAudioCharacterBaseComponent, "VantrelAudio")

void UAudioCharacterCommonBaseComponent::SetWaterDepth(float Depth) { WaterDepth = std::isfinite(Depth) ? FMath::Clamp(Depth, 0.0f, 100.0f) : 0.0f; }

void UAudioCharacterBaseComponent::InitializeForCharacter(UClass* InDefinitionClass, ACharacter* InCharacter)
{
    DefinitionClass = InDefinitionClass;
    Character = InCharacter;
}
