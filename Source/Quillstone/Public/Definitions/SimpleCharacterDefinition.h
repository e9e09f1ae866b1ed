#pragma once
// The definition of a simple creature (no abilities or combat): mesh, anim class, capsule and how it flees.
#include "Definitions/VantrelGenericCharacterDefinition.h"
#include "InventoryTypes.h"
#include "Object/ObjectPathLess.h"
#include "Object/SubclassOf.h"

#include <map>

#include <vector>

class UAnimInstance;
class UEnvQuery;
class ULootTableDataAsset;
class UItemBaseDataAsset;
class UOstraCharacterMovementProfile;
class USkeletalMesh;

class USimpleCharacterDefinition : public UVantrelGenericCharacterDefinition
{
    QS_CLASS(USimpleCharacterDefinition, UVantrelGenericCharacterDefinition)
public:
    TSoftClassPtr<UAnimInstance> AnimClass;
    TSoftObjectPtr<USkeletalMesh> CharacterMesh;
    float CapsuleHalfHeight = 0.0f;
    float CapsuleRadius = 0.0f;
    bool bCanCharacterStepUpOn = false;
    // The capsule ignores the NPC channels (18 and 19), so pawns walk through the creature.
    bool bCollisionIgnorePawn = false;
    FName InteractionAttachSocketName;
    UEnvQuery* RunAwayQuery = nullptr;
    UEnvQuery* RunAwayQueryFallback = nullptr;
    // Seconds the creature stays scared; becomes the character's MinimumScareTime.
    float ScareMinTime = 5.0f;
    // Units within which a threat scares the creature.
    float ScareDistance = 2000.0f;
    // Units from a run-away goal at which the creature counts as arrived.
    float MovementGoalTolerance = 5.0f;
    bool bShouldRunAwayFromNPCs = false;
    bool bShouldRunAwayOnlyFromAggressivePlayer = false;
    bool bTreatBumpingAsAggression = false;
    UOstraCharacterMovementProfile* DefaultMovementProfile = nullptr;
    UOstraCharacterMovementProfile* RunAwayMovementProfile = nullptr;
    TSubclassOf<UAnimInstance> DefaultAnimLayer;
    std::vector<TSubclassOf<UAnimInstance>> AdditionalAnimLayers;
    // What the body holds once dead; a creature without any leaves no lootable body.
    std::map<UItemBaseDataAsset*, FInventoryItem, FObjectPathLess> InventoryItems;
    ULootTableDataAsset* LootTable = nullptr;
    std::map<FName, bool> LootTableOptions;

    bool GetCapsuleHalfHeightForStub(const UActorStub& Stub, float& OutHalfHeight) const override;
    void ApplyToPawn(APawn& Pawn, UActorStub* Stub) const override;
    void GatherAssetsToLoad(const UActorStub* Stub, std::vector<FSoftObjectPath>& InOutAssets) const override;
    float GetAcceptableRadiusOverride() const override { return MovementGoalTolerance; }
};
