#pragma once
// A creature without abilities, attributes or combat: it flees from threats, dies into a lootable body and may be
// petted. Its definition hands it its mesh, anim class and fleeing settings before begin play.
#include "Characters/QuillstoneCommonCharacterBase.h"
#include "Object/SoftObjectPtr.h"

class UEnvQuery;
class USimpleCharacterDefinition;
class USkeletalMesh;

class ASimpleCharacter : public AQuillstoneCommonCharacterBase
{
    QS_CLASS(ASimpleCharacter, AQuillstoneCommonCharacterBase)
public:
    // The mesh and anim class loaded for the creature (from its definition).
    void SetPendingMeshAndAnimClass(const TSoftObjectPtr<USkeletalMesh>& Mesh, const TSoftClassPtr<UAnimInstance>& AnimClass)
    {
        PendingCharacterMesh = Mesh;
        PendingAnimClass = AnimClass;
    }

    UOstraCharacterMovementProfile* RunAwayMovementProfile = nullptr;
    UEnvQuery* RunAwayQuery = nullptr;
    UEnvQuery* RunAwayQueryFallback = nullptr;
    // Seconds the creature stays scared once a threat came near.
    float MinimumScareTime = 5.0f;
    FName InteractionAttachSocketName;
    TSubclassOf<USimpleCharacterDefinition> UsedDefinition;

    TSoftObjectPtr<USkeletalMesh> PendingCharacterMesh;
    TSoftClassPtr<UAnimInstance> PendingAnimClass;
    // Units within which a threat scares the creature.
    float ScareDistance = 2000.0f;
    // Units from a run-away goal at which the creature counts as arrived.
    float MovementGoalTolerance = 50.0f;
    bool bShouldRunAwayFromNPCs = false;
    bool bShouldRunAwayOnlyFromAggressivePlayer = false;
    bool bTreatBumpingAsAggression = false;
};
