#pragma once
// The base of the definitions of NPCs that live in a community. Declared with what the characters read; the rest waits
// until the population exists.
#include "Definitions/PawnDefinitionBase.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>

class UAnimMontage;
class UNiagaraSystem;

class UCommunityNPCDefinitionBase : public UPawnDefinitionBase
{
    QS_CLASS(UCommunityNPCDefinitionBase, UPawnDefinitionBase)
public:
    // The pawn spawned for a stub of this definition.
    TSoftClassPtr<APawn> PawnClass;
    // The agent's decision logic and its reactions; loaded before the pawn spawns.
    TSoftClassPtr<UObject> AIDefinition;
    TSoftClassPtr<UObject> AIReactions;
    // Tags the AI agent starts with.
    FGameplayTagContainer AITags;
    // Boss fights show the boss bar and count as boss kills.
    bool bIsBoss = false;
    // The body the NPC's animations and clothing are made for.
    FName BodyType = FName("Man");
    // Played when the NPC appears in view, unless its community row names its own.
    TSoftObjectPtr<UAnimMontage> SpawnMontage;
    // Blood effects that the animation module's blood notifies play instead for NPCs of this definition.
    std::map<UNiagaraSystem*, UNiagaraSystem*> BloodVFXToReplaceInVantrelAnimNotifies;

    // The pawn class and the body type onto the stub.
    void ApplyToStub(UActorStub& Stub) const override;
    // The pawn class, the AI classes when set and the spawn montage (the stub's own first).
    void GatherAssetsToLoad(const UActorStub* Stub, std::vector<FSoftObjectPath>& InOutAssets) const override;
};
