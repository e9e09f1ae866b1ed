#pragma once
// Petting animals (configuration file "Game"): the ability class and, per kind of animal (its creature type), the
// synchronised montages for each side from which the player can approach, a fallback pair and the animal's turns.
#include "Abilities/GameplayAbility.h"
#include "Core/Math.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

#include <map>
#include <optional>

class AActor;
class UAnimMontage;

// The side of the animal the player stands on.
QS_ENUM(ESyncDirection, uint8, Front = 0, Back = 1, Left = 2, Right = 3)

struct FSyncMontageData
{
    QS_STRUCT(FSyncMontageData)
    TSoftObjectPtr<UAnimMontage> PlayerMontage;
    TSoftObjectPtr<UAnimMontage> TargetMontage;
};

struct FPetMontageData
{
    QS_STRUCT(FPetMontageData)
    FName PetVoiceOver;
    // Centimetres between the synchronised player position and the ground under it at most.
    float AllowedRootHeightDifference = 10.0f;
    FSyncMontageData Front;
    FSyncMontageData Back;
    FSyncMontageData Left;
    FSyncMontageData Right;
    FSyncMontageData Fallback;
    TSoftObjectPtr<UAnimMontage> TurnsMontage;
};

class UQuillstonePetSettings : public UDeveloperSettings
{
    QS_CLASS(UQuillstonePetSettings, UDeveloperSettings)
public:
    // The direction the player faces to pet from the side: towards the animal from the front, away from it from the
    // back, sideways otherwise. Zero without both characters.
    static FVector GetTargetDirection(const AActor* InPlayer, const AActor* InTarget, ESyncDirection InSyncDirection);
    // The side the player stands on: behind when the animal's forward points within 45 degrees away from the player,
    // in front when within 45 degrees towards, else the side the player is on.
    static ESyncDirection GetSyncDirection(const AActor* InPlayer, const AActor* InTarget);

    // Lookups by the animal's creature type: none (0 for the height) when the type has no entry.
    float GetAllowedRootHeightDifference(FName CreatureType) const;
    std::optional<std::pair<ESyncDirection, FSyncMontageData>> GetSideMontages(const AActor* InPlayer, const AActor* InTarget, FName CreatureType) const;
    const FPetMontageData* FindPetData(FName CreatureType) const;

    TSoftClassPtr<UGameplayAbility> PetAbilityClass;
    std::map<FName, FPetMontageData> PerCreaturePetData;
};
