#pragma once
// The rules the interior volume and the older interior component share.
#include "Core/Text.h"
#include "Interiors/InteriorTypes.h"

class AActor;
class ACharacter;
class UInteriorSubsystem;
class UInteriorVolumeConfig;
class UObject;
class UPrimitiveComponent;

namespace InteriorRules
{
// The character when Other is a player-controlled character and OtherComp its capsule; else null.
ACharacter* PlayerCharacterOf(AActor* Other, const UPrimitiveComponent* OtherComp);
// The interior subsystem of the object's game instance, or null.
UInteriorSubsystem* SubsystemOf(const UObject& Object);
// The config is used when no override is asked for and it is valid (not pending kill).
bool UsesConfig(bool bUseOverrideSettings, const UInteriorVolumeConfig* Config);
// The settings in force: the config's with its fog override on, or the override settings (reporting the missing
// config, naming Owner, when neither is set).
FInteriorVolumeData ChooseSettings(bool bUseOverrideSettings, const UInteriorVolumeConfig* Config, const FInteriorVolumeData& Override,
                                   const UObject& Owner);
// Whether the point lies within Radius of the brush; the distance (−1 when it cannot be computed) goes to OutDistance.
bool BrushEncompassesPoint(const UPrimitiveComponent* Brush, const FVector& Point, float Radius, float* OutDistance);
FText MissingInteriorConfigText();
} // namespace InteriorRules
