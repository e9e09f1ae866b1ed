#pragma once
// Project-wide choices of the game module (configuration file "Game"), read through the default object.
#include "Core/Text.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

#include <map>

class UAnimInstance;
class UAppearanceBase;
class UCharacterMaterialParamsConfig;
class UMaterialParameterCollection;
class UPawnDefinitionBase;
class UQuestSketch;
class UQuillstoneLookAtTargetTransientTrackingConfig;
class UQuillstoneLookAtTurnConfig;
class UQuillstonePasserbyLookAtConfig;
class UQuillstoneRandomLookAtConfig;
class UUserWidget;

// A scalar parameter of a material parameter collection and its value.
struct FMPCParameterValue
{
    QS_STRUCT(FMPCParameterValue)
    FName ParameterName;
    float ParameterValue = 0.0f;
    bool operator==(const FMPCParameterValue&) const = default;
};

class UQuillstoneSettings : public UDeveloperSettings
{
    QS_CLASS(UQuillstoneSettings, UDeveloperSettings)
public:
    // Test starts forced by the map options "forcemainquest" and "forcechickentest".
    TSoftClassPtr<UQuestSketch> DefaultMainQuestSketch;
    TSoftClassPtr<UQuestSketch> ChickenTestSketch;
    // The full-screen fade shown during a forced start.
    TSoftClassPtr<UUserWidget> ForcedFadeWidget;
    // Shown only; the game clock uses the system settings' value of the same name.
    float GlobalTimeInterpolationSpeed = 50.0f;
    // Applied to a character that has no appearance.
    TSoftObjectPtr<UAppearanceBase> ErrorCharacterAppearance;
    // Linked while a character is in dialogue, when already loaded.
    TSoftClassPtr<UAnimInstance> DefaultDialogueLayers;
    // Radius (cm) of the randomised-appearance test's search for nearby NPC stubs.
    float AppearanceRandomizerTestDistance = 5000.0f;
    TSoftObjectPtr<UCharacterMaterialParamsConfig> CharacterMaterialParamsConfig;
    // Distance (cm) of gameplay dialogues' range check.
    float GameplayDialoguePlayRange = 5000.0f;
    // Distance (cm) of the range check in the pausable states; below 0 counts as 0 (see GetPauseDialogueRange).
    float PauseDialogueRange = 1000.0f;
    FName DialogueInterruptReactionInputName;
    FName DialogueReturnReactionInputName;
    // Control-rig layer by the asset name of a character's leader mesh.
    std::map<FName, TSoftClassPtr<UAnimInstance>> ControlRigLayerByLeaderMeshName;
    // On entering cinematic mode each collection that resolves gets the named scalar set to the value.
    std::map<TSoftObjectPtr<UMaterialParameterCollection>, FMPCParameterValue> CinematicModeMPCValueOverrides;
    // Nothing reads it.
    TSoftClassPtr<UPawnDefinitionBase> BaseNpcDefinitionToSpawn;
    TSoftObjectPtr<UQuillstoneLookAtTurnConfig> DefaultLookAtTurnConfig;
    TSoftObjectPtr<UQuillstoneLookAtTargetTransientTrackingConfig> DefaultLookAtTargetTrackingConfig;
    TSoftObjectPtr<UQuillstoneRandomLookAtConfig> DefaultRandomLookAtConfig;
    TSoftObjectPtr<UQuillstonePasserbyLookAtConfig> DefaultPasserbyLookAtConfig;

    // The pause-state dialogue range as its readers use it: never below 0.
    float GetPauseDialogueRange() const { return PauseDialogueRange < 0.0f ? 0.0f : PauseDialogueRange; }
};
