#pragma once
// The base of the definitions of NPCs that live in a community: the pawn, AI and body a stub of it spawns with.
#include "Core/Math.h"
#include "Definitions/PawnDefinitionBase.h"
#include "Object/SoftObjectPtr.h"
#include "PopulationSpawnTypes.h"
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
    FGameplayTag AIFaction;
    // Tags the AI agent starts with.
    FGameplayTagContainer AITags;
    // Boss fights show the boss bar and count as boss kills.
    bool bIsBoss = false;
    // Added below the ground trace that checks the stub's place is streamed in.
    float AdditionSpawnTraceHeight = 0.0f;
    // Blood effects that the animation module's blood notifies play instead for NPCs of this definition.
    std::map<UNiagaraSystem*, UNiagaraSystem*> BloodVFXToReplaceInVantrelAnimNotifies;
    // The body the NPC's animations and clothing are made for.
    FName BodyType = FName("Man");
    // Played when the NPC appears in view, unless its community row names its own.
    TSoftObjectPtr<UAnimMontage> SpawnMontage;

    // The pawn class and the body type onto the stub.
    void ApplyToStub(UActorStub& Stub) const override;
    // The pawn class, the AI classes when set and the spawn montage (the stub's own first).
    void GatherAssetsToLoad(const UActorStub* Stub, std::vector<FSoftObjectPath>& InOutAssets) const override;

    // The montage of an animated spawn: the stub's community row's, else its spawn entry's, else this definition's;
    // none when none is set.
    TSoftObjectPtr<UAnimMontage> GetSpawnMontage(const UActorStub* Stub) const;
    // Whether an animated spawn keeps waiting this frame. Delay: the pending spawn's own (not above 0: spawn now;
    // above "pop.MaxSpawnDelay": not decided yet); StaggerTimer: the population's, shared by all animated spawns so
    // that they do not all appear at once. Undecided, a spawn with a montage waits a random time while the timer
    // runs, or goes now and restarts it; one without a montage goes now.
    static bool UpdateAnimatedSpawnDelay(float& StaggerTimer, float& Delay, const UClass* DefinitionClass, const UActorStub* Stub, float FrameTime);
    // The NPC's level for the stub: the level service's level of the place (where its spawner stands) for an NPC of
    // this definition's kind (boss or not; New Game+ is the service's), with the difficulty modifier, raised to the
    // settings' minimum and lowered to their maximum, then kept within 1 and the service's character level cap. Without
    // the service the place's level is 0 and no cap applies.
    uint8 ComputeNPCLevelForStub(const UActorStub& Stub, const FVector& Place, const FSpawnLevelSettings& Settings) const;
};
