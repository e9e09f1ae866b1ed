/*
 * Gathers the player's combat state from the AI board and decides from it whether the player
 * should go back to combat. GetPlayerRecord takes a fresh snapshot on each call, and
 * ShouldPlayerReturnToCombat works on that snapshot alone. A running fight is enough; otherwise at
 * least one engaging agent must still be able to fight.
 */
#include "OstraAIManager.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UOstraAIManager, "OstraAI")

UOstraAIManager* UOstraAIManager::Get(const UObject* WorldContextObject)
{
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UOstraAIManager>() : nullptr;
}

// OutRecord is written only on success; when false is returned it keeps what the caller had in it.
// A player without a board gives a valid record with no engagement.
bool UOstraAIManager::GetPlayerRecord(FOstraAIManagerPlayerRecord& OutRecord) const
{
    const UWorld* World = GetWorld();
    const UOstraAISubsystem* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    UOstraAIStub* Player = AI ? AI->FindPlayerStub() : nullptr;
    if (!Player)
    {
        return false;
    }
    const UOstraAIBoard* Board = Player->GetAIBoard();
    OutRecord = FOstraAIManagerPlayerRecord();
    OutRecord.PlayerStub = Player;
    OutRecord.bAlive = !Player->IsPawnDead();
    OutRecord.bEngaged = Board && Board->GetNumEngagedStubs() > 0;
    OutRecord.bFightActive = Board && Board->Combat.bInCombat;
    OutRecord.EngagingStubs = Board ? Board->GetHostileStubs() : std::vector<TWeakObjectPtr<UOstraAIStub>>();
    return true;
}

namespace
{
// The flag is on the agent's board or on its pawn's ability system (where the blood drink puts its own).
bool IsFlagged(const UOstraAIStub& Agent, const FGameplayTag& Flag)
{
    const UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Agent.GetPawn(), true);
    return Agent.HasTag(Flag) || (Abilities && Abilities->HasMatchingGameplayTag(Flag));
}
} // namespace

bool UOstraAIManager::ShouldPlayerReturnToCombat() const
{
    FOstraAIManagerPlayerRecord Record;
    if (!GetPlayerRecord(Record) || !Record.bAlive || !Record.bEngaged)
    {
        return false;
    }
    // A fight in progress settles it without a look at the single agents.
    if (Record.bFightActive)
    {
        return true;
    }
    const UOstraAIStub* Player = Record.PlayerStub.Get();
    for (const TWeakObjectPtr<UOstraAIStub>& Entry : Record.EngagingStubs)
    {
        const UOstraAIStub* Agent = Entry.Get();
        const bool bConscious = Agent && !IsFlagged(*Agent, TAG_OstraAI_Flag_BloodDirnkingUnconscious) && !IsFlagged(*Agent, TAG_OstraAI_Flag_Unconscious);
        // One agent that passes every test is enough. bConscious is false for an expired entry and
        // has to come first, as it guards the calls on Agent.
        if (bConscious && !Agent->IsPawnDead() && Agent->IsTargetable() && Agent->GetAttitudeTowards(Player) == EOstraAIAttitude::Hostile)
        {
            return true;
        }
    }
    return false;
}
