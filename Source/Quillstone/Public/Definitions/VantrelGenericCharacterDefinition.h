#pragma once
// The definition of any game character: the effect attached to its mesh, its creature type, whether its blood may
// be drunk, its random body scale and its death and ragdoll switches.
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

class UNiagaraSystem;

class UVantrelGenericCharacterDefinition : public UCommunityNPCDefinitionBase
{
    QS_CLASS(UVantrelGenericCharacterDefinition, UCommunityNPCDefinitionBase)
public:
    // Attached to the character's mesh when it spawns (none: no effect).
    TSoftObjectPtr<UNiagaraSystem> MeshAttachedParticleSystem;
    bool bDeactivateMeshAttachedParticleSystemOnDeath = false;
    // The character's creature type ("Creature.Type.<name>" on its ability system).
    FName CreatureType;
    // Added to the character's ability system as a loose tag.
    FGameplayTag CreatureIdentificationTag;
    bool bNotBloodDrinkable = false;
    // Bounds of the body scale the character draws at begin play (1: its modelled size).
    float RandomizedBodyScaleMin = 1.0f;
    float RandomizedBodyScaleMax = 1.0f;
    bool bUseAstralVFXOnDeath = false;
    // Read by the simple characters' scare check; not copied.
    bool bIsScaryToSimpleCharacters = false;
    bool bAllowRagdollTimeout = true;
    // Read by the audio; not copied.
    FGameplayTag AudioTag;

    // With "OstraAI.Flag.AttackWindow.Present" among AITags or the spawn entry's tags: the record's attack-window
    // flag; then the base's pawn class and body type.
    void ApplyToStub(UActorStub& Stub) const override;
    void ApplyToPawn(APawn& Pawn, UActorStub* Stub) const override;
    void GatherAssetsToLoad(const UActorStub* Stub, std::vector<FSoftObjectPath>& InOutAssets) const override;
};
