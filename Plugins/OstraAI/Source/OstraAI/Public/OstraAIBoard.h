#pragma once
// The state board of an AI agent: what the agent knows and holds between its updates. Declared with what combat reads
// and writes; the board itself waits until the game AI exists.
#include "Core/Math.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UOstraAIStub;
class UOstraFormationGroup;
class UScriptStruct;

// The agent's combat state. The path cache (bHasCombatPathForBram and its two check times, world seconds) is shared
// by the board's CheckCombatPathToStub and the combat service; -2 in both times makes the next check due at once.
struct FOstraAIBoardFragment_Combat
{
    bool bInCombat = false;
    // Where the agent guards ("OstraAI.Direction.Left", ".Right", ".Bottom" or ".Top"); empty while it does not.
    FGameplayTag BlockingDirection;
    // The agent's guard may show on its animation.
    bool bShouldShowGuardOnAnimation = false;
    bool bTurnToLastBlockedEnemy = false;
    bool bHasCombatPathForBram = false;
    double NextPathCheckTime = 0.0;
    double LastPathCheckTime = 0.0;
    // Set by the AI and quests: the player can easily escape this agent; the agent is an open-world encounter.
    bool bPlayerCanEasilyEscape = false;
    bool bIsOpenWorldEncounter = false;
    bool bIsDuringUnblockableAttack = false;
    // The player's board: the player should look at the helper that attacks now (its attack aims at that helper's
    // attacker rather than at the lock target).
    bool bFocusOnHelper = false;
    // Set by the AI while the agent may be killed by a finisher.
    bool bCanBeFinished = false;
    // The guard area the agent defends (the object with its guard-area interface); none when it has none.
    TWeakObjectPtr<UObject> GuardArea;
};

class UOstraAIBoard : public UObject
{
    QS_CLASS(UOstraAIBoard, UObject)
public:
    bool bIsDead = false;
    // The agent's stance ("OstraAI.CharacterPose.Left" among them); empty for none.
    FGameplayTag CharacterPose;
    // The agent this agent fights or means to; none while it has no target.
    TWeakObjectPtr<UOstraAIStub> TargetStub;
    // The agent forced as this agent's target; none when not forced. A force of lower priority than the one held
    // does not replace it.
    TWeakObjectPtr<UOstraAIStub> ForcedTarget;
    int32 ForcedTargetPriority = 0;
    void SetForcedTarget(UOstraAIStub* Target, int32 Priority)
    {
        if (!ForcedTarget.IsValid() || Priority >= ForcedTargetPriority)
        {
            ForcedTarget = Target;
            ForcedTargetPriority = Priority;
        }
    }
    FOstraAIBoardFragment_Combat Combat;
    // The formation group the agent marches in; none outside a formation.
    TWeakObjectPtr<UOstraFormationGroup> Formation;
    // The game's combat flag of the agent, mirrored into the combat fragment.
    virtual void SetInCombat(bool bInCombat) { Combat.bInCombat = bInCombat; }
    // Makes the stub (or none) the agent's target; nothing when it already is. The AI service hears of every change,
    // with the board's agent (its outer) and the target it had.
    void SetCombatTarget(UOstraAIStub* Target);

    // Whether the agent has a combat path to the target, from the fragment's cache while it is fresh, else from a
    // path query whose answer the cache keeps. False without a target.
    virtual bool CheckCombatPathToStub(UOstraAIStub* Target) = 0;
    // One of the agent's running actions carries the tag (or one below it).
    virtual bool HasActiveActionWithTag(const FGameplayTag& Tag) const = 0;
    // The tags of the first running action that carries the tag (or one below it); empty when none does.
    virtual FGameplayTagContainer GetActiveActionTags(const FGameplayTag& Tag) const = 0;
    // The number of live agents in the board's hostile set.
    virtual int32 GetNumLiveHostileStubs() const = 0;
    // The number of enemies engaged with the agent (the entries of its aggression set); 0: not in a fight.
    virtual int32 GetNumEngagedStubs() const { return 0; }
    // World seconds at which the first running action that carries the tag (or one below it) started; negative
    // while none runs.
    virtual double GetActiveActionStartTime(const FGameplayTag& Tag) const { return -1.0; }
    // Takes the guard area the agent defends from now on; the AI moves the agent between the areas' member sets.
    virtual void SetGuardArea(UObject* Area) { Combat.GuardArea = Area; }
    // The agent's guard area is in force (set by its community; never cleared through here).
    bool bGuardAreaActive = false;
    // The agents of the board's hostile set, gone ones included; none until the AI fills the set.
    virtual std::vector<TWeakObjectPtr<UOstraAIStub>> GetHostileStubs() const { return {}; }

    // The board's per-agent table has an entry for the agent.
    virtual bool HasAgentEntry(const UOstraAIStub* Agent) const { return false; }
    // Gives the agent an entry in the table; this base keeps no table.
    virtual void AddAgentEntry(UOstraAIStub* Agent) {}
    // The board's live reaction object answers yes for the location (an NPC then skips a greeting towards it); no
    // reaction object here.
    virtual bool DoesReactionObjectAcceptLocation(const FVector& Location) const { return false; }
    // The type of the running reaction's parameters; none while no reaction runs.
    virtual const UScriptStruct* GetRunningReactionParamsType() const { return nullptr; }
    // A reaction runs, and stopping it (nothing while none runs).
    virtual bool HasActiveReaction() const { return GetRunningReactionParamsType() != nullptr; }
    virtual void StopReaction() {}
    // The holder of the agent's ticket of that kind ("OstraAI.Ticket.Standard"), giving it to another agent and
    // releasing it to the AI's ticket system.
    virtual UOstraAIStub* GetTicketHolder(const FGameplayTag& Ticket) const { return nullptr; }
    virtual void GiveTicket(const FGameplayTag& Ticket, UOstraAIStub* Holder) {}
    virtual void ReleaseTicket(const FGameplayTag& Ticket) {}

    // --- character-state tags ---
    // The agent's own tags (its character state: a flight, a rotation lock) that its behaviour reads.
    FGameplayTagContainer Tags;
    void AddTag(const FGameplayTag& Tag) { Tags.AddTag(Tag); }
    void RemoveTag(const FGameplayTag& Tag) { Tags.RemoveTag(Tag); }
};
