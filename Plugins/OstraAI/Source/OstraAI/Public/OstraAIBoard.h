#pragma once
// The state board of an AI agent: what the agent knows and holds between its updates: its tags, the agents it senses,
// is hostile to and is observed by, its recent events and attacks, its action times and its attack indicator.
#include "OstraAIEvent.h"
#include "OstraAIPayloads.h"
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <array>
#include <unordered_map>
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
    // Where the agent's fight is centred when it has no formation.
    FVector Origin;
    TWeakObjectPtr<UOstraAIStub> RecentAttacker;
    TWeakObjectPtr<UOstraAIStub> RecentDamager;
    // The attacks the agent started, newest first, at most MaxRecentAttacks.
    std::vector<FOstraAI_Attack_Payload> RecentAttacks;
    static constexpr size_t MaxRecentAttacks = 10;
    // The agent's stance when it started its last attack.
    FGameplayTag LastAttackCombatPose;
};

// The last event of each kind that concerned the agent.
struct FOstraAIRecentEvents
{
    FOstraAIEvent AttackStartedAgainstMe;
    FOstraAIEvent AttackHitMe;
    FOstraAIEvent MyAttackWasDefended;
    FOstraAIEvent MyAttackHitEnemy;
    FOstraAIEvent ExitedVats;
    FOstraAIEvent HitFromWorldDirection;
};

QS_ENUM(EOstraIndicatorIconType, uint8, Defending = 0, AttackingFromTheLeft = 1, AttackingFromTheRight = 2, AttackingFromTheTop = 3,
        AttackingFromTheBottom = 4, AttackingFromTheLeft_ParryWindow = 5, AttackingFromTheRight_ParryWindow = 6,
        AttackingFromTheTop_ParryWindow = 7, AttackingFromTheBottom_ParryWindow = 8, AttackingUnblockable = 9, WeakSpotOnTheLeft = 10,
        WeakSpotOnTheRight = 11, WeakSpotOnTheTop = 12, WeakSpotOnTheBottom = 13)
QS_ENUM(EOstraIndicatorStatePriority, uint8, None = 0, Low = 1, Medium = 2, High = 3, Max = 4)

struct FOstraIndicatorState
{
    EOstraIndicatorIconType IconType = EOstraIndicatorIconType::Defending;
};

// The attack-indicator states shown over the agent: one row per priority; the top entry of the highest non-empty row
// is the one shown.
struct FOstraAIBoardFragment_Indicator
{
    struct FEntry
    {
        EOstraIndicatorIconType IconType = EOstraIndicatorIconType::Defending;
        int32 Id = 0;
    };
    TMulticastDelegate<void(EOstraIndicatorIconType)> OnIndicatorIconTypeChanged;
    std::array<std::vector<FEntry>, 5> Rows;
    int32 NextEntryId = 0;
};

class UOstraAIBoard : public UObject
{
    QS_CLASS(UOstraAIBoard, UObject)
public:
    // The owning agent: the one set, else the board's outer.
    TWeakObjectPtr<UOstraAIStub> AIStub;
    UOstraAIStub* GetAIStub() const;

    bool bIsDead = false;
    // The agent's stance ("OstraAI.CharacterPose.Left" among them); empty for none.
    FGameplayTag CharacterPose;
    // The agent this agent fights or means to; none while it has no target.
    TWeakObjectPtr<UOstraAIStub> TargetStub;
    // The agent forced as this agent's target until ForcedTargetEndTime (world seconds); none when not forced.
    TWeakObjectPtr<UOstraAIStub> ForcedTarget;
    double ForcedTargetEndTime = 0.0;
    // Forces the stub (not the own one) as target for Duration seconds: it becomes hostile and the agent carries
    // "OstraAI.Flag.ForceCombat"; none takes the flag away, a stub that is gone clears the force.
    void SetForcedTarget(UOstraAIStub* Stub, float Duration);
    UOstraAIStub* GetForcedTarget() const { return ForcedTarget.Get(); }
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
    // The agents of the board's hostile set, gone ones included.
    virtual std::vector<TWeakObjectPtr<UOstraAIStub>> GetHostileStubs() const { return Hostiles; }

    // --- sensed, hostile and observer sets ---
    // Each change sets the set's flag; the agent's update turns the flags into one list-updated event per set and
    // frame. Gone agents may stay in the sets; readers skip them.
    std::vector<TWeakObjectPtr<UOstraAIStub>> Sensed;
    std::vector<TWeakObjectPtr<UOstraAIStub>> Hostiles;
    std::vector<TWeakObjectPtr<UOstraAIStub>> Observers;
    bool bSensedChanged = false;
    bool bHostilesChanged = false;
    bool bObserversChanged = false;
    // Makes the stub hostile (never the own one) and sensed.
    void BP_AddHostile(UOstraAIStub* Stub);
    bool HasHostile(const UOstraAIStub* Stub) const;
    int32 NumHostiles() const;
    int32 NumObservers() const;
    // Sensing a stub makes this agent one of its observers.
    void AddSensedObject(UOstraAIStub* Stub);
    bool HasSensedObject(const UOstraAIStub* Stub) const;
    void RemoveSensedObject(UOstraAIStub* Stub);

    // --- recent events and attacks ---
    FOstraAIRecentEvents RecentEvents;
    const FOstraAIRecentEvents& GetRecentEvents() const { return RecentEvents; }
    // An attack the agent started, kept newest first with the stance it started from.
    void RecordRecentAttack(const FOstraAI_Attack_Payload& Attack, const FGameplayTag& AttackerPose);

    // --- action times (world seconds) ---
    std::unordered_map<FGameplayTag, double> ActionTimestamps;
    std::unordered_map<FGameplayTag, double> ActionEndTimestamps;
    // 0 for an action that never started (ended).
    double GetActionTimestamp(const FGameplayTag& Tag) const;
    double GetActionEndTimestamp(const FGameplayTag& Tag) const;
    // The action started (ended) at most Time seconds ago.
    bool HasPerformedActionRecently(const FGameplayTag& Tag, double Time) const;
    bool HasFinishedActionRecently(const FGameplayTag& Tag, double Time) const;

    // --- attack indicator ---
    FOstraAIBoardFragment_Indicator Indicator;
    // Adds the state on top of its priority's row (at the bottom with bPushToBottom) and answers its id.
    int32 AddIndicatorState(EOstraIndicatorStatePriority Priority, const FOstraIndicatorState& State, bool bPushToBottom);
    bool RemoveIndicatorState(int32 Id);
    // An attack from a side becomes that side's parry-window variant; other states stay.
    void ActivateParryWindowForIndicatorState(int32 Id);
    EOstraIndicatorIconType GetCurrentIndicatorIconType() const;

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
    // The agent's own tags (its character state: a flight, a rotation lock) that its behaviour reads. Exact tests
    // look at the tags themselves, the others at their parents too; the none tag is never held.
    FGameplayTagContainer Tags;
    void AddTag(const FGameplayTag& Tag) { Tags.AddTag(Tag); }
    void AddTags(const FGameplayTagContainer& InTags) { Tags.AppendTags(InTags); }
    // Whether the tag was there.
    bool RemoveTag(const FGameplayTag& Tag);
    void RemoveTags(const FGameplayTagContainer& InTags);
    bool HasTag(const FGameplayTag& Tag, bool bExact = false) const { return bExact ? Tags.HasTagExact(Tag) : Tags.HasTag(Tag); }
    // True for an empty container.
    bool HasAllTags(const FGameplayTagContainer& InTags, bool bExact = false) const { return bExact ? Tags.HasAllExact(InTags) : Tags.HasAll(InTags); }
    // False for an empty container.
    bool HasAnyTags(const FGameplayTagContainer& InTags, bool bExact = false) const { return bExact ? Tags.HasAnyExact(InTags) : Tags.HasAny(InTags); }

private:
    void BroadcastIndicatorChange(EOstraIndicatorIconType Before);
    double Now() const;
};
