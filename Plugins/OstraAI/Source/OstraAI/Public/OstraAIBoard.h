#pragma once
// The state board of an AI agent: what the agent knows and holds between its updates: its tags, the agents it senses,
// is hostile to and is observed by, its recent events and attacks, its action times and its attack indicator.
#include "LogicTree/OstraAILogicTreeInlineArray.h"
#include "LogicTree/OstraAILogicTreeTypes.h"
#include "OstraAICooldownTypes.h"
#include "OstraAIEvent.h"
#include "OstraAIPayloads.h"
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Core/Name.h"
#include "Framework/Timeline.h"
#include "Object/Object.h"
#include "Object/Range.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <array>
#include <unordered_map>
#include <map>
#include <vector>

class AActor;
class UAnimInstance;
class UOstraAIActionExecutionContext;
class UOstraAIDef;
class UOstraAIStub;
struct FOstraAIHandledSituations;
struct FOstraAIRunningReactionContext;
class UOstraFormationGroup;
class UScriptStruct;
enum class EOstraAIAttitude : uint8;

// The combat state record of an agent's board: the combat mode and the actors the current attack hit. The game's
// NPCs hold a record of a kind derived from it.
struct FOstraAICombatState
{
    QS_STRUCT(FOstraAICombatState)
    FGameplayTag CombatMode;
    std::vector<TWeakObjectPtr<AActor>> ActorsHitByCurrentAttack;
};

// An attack chosen for the agent, by the tag of its action.
struct FOstraAIAttackSelection
{
    FGameplayTag ActionTag;
};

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
    // The agent's attack can hit now; its last attack window has closed.
    bool bInAttackWindow = false;
    bool bAfterAttackWindow = false;
    // World seconds at which the agent last had its valid target, and at which it last left combat.
    float TargetLastSeenTime = 0.0f;
    float LastActiveTime = 0.0f;
    // The agent's configuration ignores guard areas.
    bool bIgnoreGuardAreas = false;
    // The agent belongs to a formation: its combat guard area is the formation's (none while it has no formation).
    bool bBoundToFormation = false;
    // The agent that pulled this one into combat, and this one's attitude towards it before (NotSet: none).
    TWeakObjectPtr<UOstraAIStub> PreCombatInstigator;
    EOstraAIAttitude PreCombatAttitude{};
    // An FOstraAICombatState or one derived from it; empty until the combat service makes it.
    FInstancedStruct CombatState;
    // The player's board: the player should look at the helper that attacks now (its attack aims at that helper's
    // attacker rather than at the lock target).
    bool bFocusOnHelper = false;
    // Set by the AI while the agent may be killed by a finisher.
    bool bCanBeFinished = false;
    // The guard area the agent defends (the object with its guard-area interface); none when it has none.
    TWeakObjectPtr<UObject> GuardArea;
    // The combat-arena community a quest bounds the agent's fights with; none when it has none.
    TWeakObjectPtr<UObject> CombatArena;
    // Where the agent's fight is centred when it has no formation.
    FVector Origin;
    // The asset tags (its definition's and its spec's) of the newest effect that stunned the agent; kept until the
    // next stun.
    FGameplayTagContainer NewestStunEffectAssetTags;
    // Where a block from each guard direction turns the agent's guard; empty for the plain direction.
    std::unordered_map<FGameplayTag, FGameplayTagContainer> CustomGuardDirectionMappings;
    TWeakObjectPtr<UOstraAIStub> RecentAttacker;
    // The agent turns towards its look-at target rather than where it moves.
    bool bUseLookAtTarget = false;
    // The distance band (cm) the agent's chosen attack works in: the range of the last preferred-range choice; open
    // at both bounds until one.
    FFloatRange AttackRange;
    TWeakObjectPtr<UOstraAIStub> RecentDamager;
    // The attacks the agent started, newest first, at most MaxRecentAttacks.
    std::vector<FOstraAI_Attack_Payload> RecentAttacks;
    static constexpr size_t MaxRecentAttacks = 10;
    // The agent's stance when it started its last attack.
    FGameplayTag LastAttackCombatPose;

    // The attack the agent's logic chose to perform next (its ActionTag empty while none is chosen), and whether the
    // AI lets a finisher end the agent's fight now.
    FOstraAIAttackSelection SelectedAttack;
    bool bIsReadyForFinisher = false;
    // The phase of a fight told in phases (a boss's), from 1, and how many it has.
    int32 TotalPhases = 1;
    int32 CurrentPhase = 1;
};

QS_ENUM(EOstraAIFollowerSpeed, uint8, Walk = 0, Run = 1, Sprint = 2)

// Follower mode: distances in world units, kept from the player.
struct FOstraAIBoardFragment_Follower
{
    bool bFollowerModeEnabled = false;
    float KeepDistanceToPlayer = 350.0f;
    float KeepDistanceToPlayerMoveTo = 250.0f;
    float TeleportDistance = 3000.0f;
    float ReturnToAPDistance = 1000.0f;
    bool bIsPlayerInFollowArea = false;
    bool bIsCrouchingToPlayer = false;
    int32 PathToPlayerNotExist = 0;
    EOstraAIFollowerSpeed FollowerSpeed = EOstraAIFollowerSpeed::Run;
    bool bReturnToAP = false;
    bool bIsTemporaryFollower = false;
};

// Leader mode: the agent leads the player along a spline; times in world seconds, -1 for never.
struct FOstraAIBoardFragment_Leader
{
    bool bLeaderModeEnabled = false;
    EOstraAIFollowerSpeed LeaderSpeed = EOstraAIFollowerSpeed::Run;
    TWeakObjectPtr<UObject> TargetSpline;
    bool bMoveBackward = false;
    float PlayerDetectionRadius = 600.0f;
    float LeaderStopRadius = 500.0f;
    float CurrentDistanceToPlayer = 0.0f;
    float PlayerToFarEventRadius = 500.0f;
    bool bWaitForPlayer = false;
    bool bOverrideSpeed = false;
    EOstraAIFollowerSpeed OverridenSpeed = EOstraAIFollowerSpeed::Run;
    bool bLoopSpline = false;
    int32 MovementProfileHandle = -1;
    bool bHasCustomMovementProfile = false;
    float CurrentSplinePosition = 0.0f;
    bool bIgnoreNavmeshAndNavlinksWhenOnSpline = false;
    float TargetRefreshRate = 0.5f;
    float WantToChangeSpeedTime = 0.0f;
    float WaitStartTime = -1.0f;
    float TimeToTurnToPlayer = 3.0f;
    float WithoutNavmeshStartTime = -1.0f;
    bool bPlayerIsMoving = false;
    float PlayerLastMoveTime = -1.0f;
    float LastNavLinkUseTime = -1.0f;
    float LastTurnTime = -1.0f;
};

// The action-point use state the community's action-point task copies onto the board.
struct FOstraAIBoardFragment_DebugAP
{
    TWeakObjectPtr<UObject> LastUsedAPMontage;
    float LastAPTickTime = 0.0f;
    bool bIsEnteringAP = false;
    bool bIsDuringLeavingState = false;
    bool bIsAborted = false;
    int32 AbortMode = 0;
};

// One agent attacking the board's agent. Priority orders the waiting orbits: 1 for an ordinary attacker, 0 for one
// that occupies the furthest orbit, -1 once the attacker is gone; the second value has no use yet.
struct FOstraAIAggressionAttacker
{
    TWeakObjectPtr<UOstraAIStub> Attacker;
    float Priority = 0.0f;
    int32 Reserved = 0;
};

// The answer of a combat-path test towards another agent, kept until ExpiryTime (world seconds).
struct FOstraAIAggressionPathRecord
{
    TWeakObjectPtr<UOstraAIStub> Stub;
    bool bPathExists = false;
    float ExpiryTime = 0.0f;
};

struct FOstraAIBoardFragment_Aggression
{
    // A fight holds up to this many attackers per target, and an agent tests paths to about as many others: the
    // lists keep that many inside the board, so the evaluations that rewrite them four times a second allocate nothing.
    static constexpr int32 InlineAttackers = 16;

    bool bIsAggressive = false;
    // The ids of the agents attacking this one, in the order they started.
    TOstraAIInlineArray<uint32, InlineAttackers> AttackerOrder;
    // The same agents by id, in the order they entered; gone ones may stay until a reader drops them.
    TOstraAIInlineMap<uint32, FOstraAIAggressionAttacker, InlineAttackers> Attackers;
    TOstraAIInlineMap<uint32, FOstraAIAggressionPathRecord, InlineAttackers> PathCache;
    // Enters the agent (its record replaced) and puts it last in the order unless it is there; nothing for null.
    void AddAttacker(UOstraAIStub* Attacker);
    void RemoveAttacker(uint32 AttackerId);
    // Every attacker leaves, then these enter in their order.
    void SetAttackers(const std::vector<UOstraAIStub*>& InAttackers);
    // Whether a combat path leads from the owner to the other agent: true when either carries
    // "OstraAI.Flag.AllowCombatWithoutPath"; else the cached answer while it lasts, else a search (custom links
    // count as no path) kept 10 to 12 s with a path and 2 to 3 s without, written to both agents' caches.
    bool PathExistToStub(UOstraAIStub* Owner, UOstraAIStub* Other);
    // The same at the world time the caller already holds.
    bool PathExistToStub(UOstraAIStub* Owner, UOstraAIStub* Other, double Time);
    // Moves on whenever an attacker enters or leaves, so that a count taken of them can tell it is stale.
    uint32 AttackersVersion = 0;
};

// While one lives, the boards' alive-attacker counts asked through GetAliveAttackersCountInPass are kept for the
// pass. Passes do not nest.
class FOstraAIAttackerCountPass
{
public:
    FOstraAIAttackerCountPass();
    ~FOstraAIAttackerCountPass();
    FOstraAIAttackerCountPass(const FOstraAIAttackerCountPass&) = delete;
    FOstraAIAttackerCountPass& operator=(const FOstraAIAttackerCountPass&) = delete;
};

struct FOstraAIBoardFragment_Cooldowns
{
    std::unordered_map<FName, FOstraAICooldown> Cooldowns;
};

struct FOstraAIBoardFragment_Counters
{
    std::unordered_map<FName, FOstraAICounter> Counters;
};

// The agent as a taker of attack tickets. While bTicketsDisabled it neither receives tickets nor hands its own out.
struct FOstraAIBoardFragment_TicketUser
{
    bool bHasTicket = false;
    bool bTicketsDisabled = false;
};

// Orbit positioning around the target.
struct FOstraAIBoardFragment_Positioning
{
    float AssignedOrbit = 0.0f;
    float AssignedAngle = 0.0f;
    FVector PreferredLocation;
    bool bPreferredLocationIsSet = false;
    FVector DestinationLoactionOnOrbit;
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
    UOstraAIBoard();
    // The owning agent: the one set, else the board's outer.
    TWeakObjectPtr<UOstraAIStub> AIStub;
    UOstraAIStub* GetAIStub() const;

    bool bIsDead = false;
    // Set while the agent's perception is switched off: perception results are ignored.
    bool bPerceptionDisabled = false;
    // The agent may take part in combat.
    bool bCanFight = false;
    // The character state ("OstraAI.CharacterState..."), the weapon ("OstraAI.Weapon...") and the faction
    // ("OstraAI.Faction...") of the agent; empty for none.
    FGameplayTag CurrentCharacterState;
    FGameplayTag Weapon;
    FGameplayTag Faction;
    // The combat mode ("OstraAI.CombatMode..."); empty outside one.
    FGameplayTag CombatMode;
    // The idle logic task that replaces the default idle behaviour; empty for none.
    FGameplayTag CustomIdleBehaviorLogicTask;
    // The character state's movement profile on the pawn's movement and its anim layer; -1 while none is held.
    int32 MovementProfileHandle = -1;
    int32 AnimLayerHandle = -1;
    // The anim layer class linked for the character state; none while none is.
    TSubclassOf<UAnimInstance> LinkedAnimLayer;
    // The requested move location; the all-max value means none.
    FVector MoveLocation = FVector(3.4028234663852886e38, 3.4028234663852886e38, 3.4028234663852886e38);
    // The actions running on the agent, oldest first; the board owns them.
    std::vector<UOstraAIActionExecutionContext*> ActiveActions;
    // Numbers the agent's action requests, from 0.
    int32 NextActionId = 0;
    // The description (FOstraAIActionDesc) of the defence action started last; empty before the first.
    FInstancedStruct LastDefenseAction;
    // The hit stop: the scale its timeline gives the montages of the action that started it (1 without one).
    float CurrentHitStopPlayRate = 1.0f;
    FGameplayTag CurrentHitStopActionTag;
    // Advanced once per update of the agent.
    FTimeline HitStopTimeline;
    // Montage name -> the indices of its "Random_" sections already started from; emptied once all were. Not saved.
    std::map<FName, std::vector<int32>> UsedRandomMontageMap;
    // Asks every running action to stop.
    void StopAllActions();
    // Enters the fragments as traits, once, when the agent initialises the board.
    virtual void RegisterFragments();
    // The definition's traits: aggression, then the ticket board and user when the definition enables them.
    virtual void ApplyTraits(const UOstraAIDef& Definition);
    // The fragments entered as traits, in order of entry.
    std::vector<FName> RegisteredTraits;
    // The board's own update at the end of its agent's.
    virtual void Update(float DeltaSeconds) {}
    // The agent's stance; "OstraAI.CharacterPose.Left" at first.
    FGameplayTag CharacterPose;
    // The montage instance whose combat window the combat service recorded last; INDEX_NONE before any. Not saved.
    int32 CombatNotifyMontageInstanceId = INDEX_NONE;
    void RegisterCombatNotifyMontageInstance(int32 MontageInstanceId) { CombatNotifyMontageInstanceId = MontageInstanceId; }
    // The agent this agent fights or means to; none while it has no target.
    TWeakObjectPtr<UOstraAIStub> Target;
    UOstraAIStub* GetTarget() const { return Target.Get(); }
    // The agent forced as this agent's target until ForcedTargetEndTime (world seconds); none when not forced.
    TWeakObjectPtr<UOstraAIStub> ForcedTarget;
    double ForcedTargetEndTime = 0.0;
    // Forces the stub (not the own one) as target for Duration seconds: it becomes hostile and the agent carries
    // "OstraAI.Flag.ForceCombat"; none takes the flag away, a stub that is gone clears the force. Either way the
    // aggression chooses targets again.
    void SetForcedTarget(UOstraAIStub* Stub, float Duration);
    UOstraAIStub* GetForcedTarget() const { return ForcedTarget.Get(); }
    FOstraAIBoardFragment_Combat Combat;
    FOstraAIBoardFragment_Follower Follower;
    FOstraAIBoardFragment_Leader Leader;
    FOstraAIBoardFragment_DebugAP ActionPoint;
    FOstraAIBoardFragment_Aggression Aggression;
    FOstraAIBoardFragment_Positioning Positioning;
    FOstraAIBoardFragment_TicketUser TicketUser;
    FOstraAIBoardFragment_Cooldowns Cooldowns;
    FOstraAIBoardFragment_Counters Counters;
    // The preferred-range aliases the logic tree set, in order: each alias's "Range" (cm) and its node.
    struct FPreferredRangeNode
    {
        FFloatRange Range;
        FOstraAINodeHandle Node;
    };
    std::vector<FPreferredRangeNode> PreferredRangeNodes;
    // What the agent looks at while the combat fragment's bUseLookAtTarget is set; none for nothing.
    TWeakObjectPtr<UOstraAIStub> LookAtTarget;
    // Sets the look-at target; none clears it.
    virtual void AddLookAtTarget(UOstraAIStub* InTarget) { LookAtTarget = InTarget; }
    // The live agents of the aggression fragment's attacker set.
    std::vector<UOstraAIStub*> GetAttackers() const;
    // The same into the caller's list (emptied first), which holds a fight's attackers without allocating.
    void GetAttackers(TOstraAIInlineArray<UOstraAIStub*, FOstraAIBoardFragment_Aggression::InlineAttackers>& Out) const;
    // Whether another agent may attack this one now, leaving the listed attackers out of the count; always here.
    virtual bool CanBeAttacked(const std::vector<UOstraAIStub*>& StubsToIgnore) const { return true; }
    // Called by the aggression controller after an attacker entered or left the aggression fragment.
    virtual void OnAttackersChanged() {}
    // The main behaviour of the logic tree is suspended.
    bool bMainBehaviorSuspended = false;
    // Keeps the agent out of bypassing: others neither step around it nor it around them. Not saved.
    bool bBypassOff = false;
    // The logic tree's phase and behaviour (none until the logic-tree runtime writes them).
    FName CurrentPhaseName;
    FName CurrentBehaviorName;
    // How many running actions are not interruptible under the current phase and behaviour (their action tag and
    // own tags match none of the agent's configuration's interruptible actions; Wait and Move without one); the
    // main coroutine waits after a change while it is above zero.
    int32 CountActionsBlockingSettling() const;
    // The formation group the agent marches in; none outside a formation.
    TWeakObjectPtr<UOstraFormationGroup> Formation;
    // The game's combat flag of the agent, mirrored into the combat fragment.
    virtual void SetInCombat(bool bInCombat) { Combat.bInCombat = bInCombat; }
    // Makes the stub (or none) the agent's target; nothing when it already is. The agent focuses on it, a new target
    // stamps TargetLastSeenTime, the look-at target follows while bUseLookAtTarget, and the AI service hears of the
    // change with the board's agent and the target it had.
    void SetCombatTarget(UOstraAIStub* Target);
    // Forgets the target and the agent's focus; the AI service is not told.
    void ClearTarget();
    // The agent may fight and is not dead.
    bool IsActiveAndNotDead() const { return bCanFight && !bIsDead; }
    // A live hostile with a board that is targetable and reaches the agent by its path cache, or the player among the
    // live hostiles.
    bool HasReachableHostile();
    // Over the aggression fragment's attackers: those alive; those targetable; those targetable and without
    // "OstraAI.CharacterState.PassiveCombat".
    int32 GetAliveAttackersCount() const;
    // The same, counted once per target during an evaluation pass (below) and again only when its attackers change:
    // every attacker of a fight asks for its target's count, and nobody dies within one pass.
    int32 GetAliveAttackersCountInPass() const;
    int32 GetTargetableAttackersCount() const;
    int32 GetActiveAttackersCount() const;
    // The score the latest target choice of any board gave this agent as a candidate.
    double TargetScore = 0.0;

private:
    struct FAliveAttackersMemo
    {
        uint32 Pass = 0;
        uint32 Version = 0;
        int32 Count = 0;
    };
    mutable FAliveAttackersMemo AliveAttackersMemo;

public:
    // The centre (the group's position) and radius of the active combat area of the agent's formation group; false
    // without a group.
    bool GetFormationCombatArea(FVector& OutCentre, double& OutRadius) const;

    // True when either side carries "OstraAI.Flag.AllowCombatWithoutPath". Towards the player: the cached answer
    // until NextPathCheckTime, else a path query (at most once per 1 to 2 s) whose answer the cache keeps; towards
    // another agent the aggression fragment's cached answer. False without a target.
    virtual bool CheckCombatPathToStub(UOstraAIStub* Target);
    // One of the agent's running actions carries the tag (or one below it).
    virtual bool HasActiveActionWithTag(const FGameplayTag& Tag) const;
    // An active action matches any of the tags.
    bool HasAnyActiveAction(const FGameplayTagContainer& Tags) const;
    // The tags of the first running action that carries the tag (or one below it); empty when none does.
    virtual FGameplayTagContainer GetActiveActionTags(const FGameplayTag& Tag) const;
    // The number of live agents in the board's hostile set.
    virtual int32 GetNumLiveHostileStubs() const;
    // --- combat geometry (world units, the agent's own location by default) ---
    // Origin of the combat fragment becomes the agent's location unless the agent left combat within the last 30 s.
    virtual void UpdateCombatOrigin();
    // The point on the combat guard area's edge towards Location: the guard area's combat-buffer edge; without an
    // area, at the agent's height on the circle of the formation's combat area, else of the configuration's fallback
    // radius (4000 without one) around the combat origin; +X from the centre when Location is within 0.01 of it
    // horizontally.
    FVector GetClosestEdgePointOnCombatGuardArea(const FVector& Location) const;
    // In a formation, within its combat area (none for an area of no size); else within the fallback radius of the
    // guard area, else horizontally of the combat origin.
    bool IsInsideCombatGuardArea() const;
    // The other agent is inside this agent's combat guard area: an invalid one, and any while the agent ignores guard
    // areas or is bound to a formation it does not have, counts as inside. With a formation only the agent's own
    // distance from the formation counts (inside for a combat area of no size); else the guard area object's test
    // with the configuration's fallback radius (4000 without one), else the horizontal distance from the combat
    // origin.
    bool IsStubInsideMyCombatGuardArea(const UOstraAIStub* OtherStub) const;
    // The guard directions the agent blocks: the custom mapping of its blocking direction, else that direction alone.
    FGameplayTagContainer GetBlockingDirections() const;

    // --- remembered fears ---
    struct FRememberedFear
    {
        TWeakObjectPtr<UOstraAIStub> Stub;
        float ReactionEnd = 0.0f;
        float RememberFor = 0.0f;
        FGameplayTag SituationTag;
    };
    std::vector<FRememberedFear> RememberedFears;
    // Nothing unless bRenew; then adds the stub or overwrites its three values.
    void AddRememberFear(UOstraAIStub* Stub, float ReactionEnd, float RememberFor, const FGameplayTag& SituationTag, bool bRenew);
    void RemoveRememberFear(const UOstraAIStub* Stub);
    bool HasRememberFear(const UOstraAIStub* Stub) const;

    // --- tickets ---
    // An agent holding one of the board's tickets since TimeGiven (world seconds).
    struct FTicketHolder
    {
        FTicketHolder(UOstraAIStub* InStub = nullptr, double InTimeGiven = 0.0) : Stub(InStub), TimeGiven(InTimeGiven) {}
        UOstraAIStub* Get() const { return Stub.Get(); }
        TWeakObjectPtr<UOstraAIStub> Stub;
        double TimeGiven = 0.0;
        // Kept with the record; no rule reads it yet.
        float Reserved = -1.0f;
    };
    struct FTicketEntry
    {
        // The most tickets of the type the agent hands out.
        uint8 MaxTickets = 0;
        std::vector<FTicketHolder> Holders;
    };
    // By ticket type ("OstraAI.Ticket..."), as the ticket trait configures them.
    std::vector<std::pair<FGameplayTag, FTicketEntry>> TicketBoard;
    struct FHeldTicket
    {
        TWeakObjectPtr<UOstraAIStub> Provider;
        FGameplayTag Type;
        double TimeReceived = 0.0;
    };
    std::vector<FHeldTicket> HeldTickets;
    bool HasTicketOfType(const FGameplayTag& Type) const;
    bool HasTicketToGive(const FGameplayTag& Type) const;
    bool IsSomeoneHoldingTicket(const FGameplayTag& Type) const;

    // The number of enemies engaged with the agent: the entries of its aggression attacker set, gone ones until a
    // reader drops them; 0: not in a fight.
    virtual int32 GetNumEngagedStubs() const;
    // World seconds at which the first running action whose action tag or own tags hold the tag (or one below it)
    // started; negative while none runs.
    virtual double GetActiveActionStartTime(const FGameplayTag& Tag) const;
    // Takes the guard area the agent defends from now on; the AI moves the agent between the areas' member sets.
    virtual void SetGuardArea(UObject* Area);
    // The agent's guard area is in force (set by its community; never cleared through here).
    bool bGuardAreaActive = false;
    // The guard areas the agent stands in, as the guard-area processor finds them; not saved.
    std::vector<TWeakObjectPtr<UObject>> EnteredGuardAreas;
    // Drops the areas that are gone, then enters the area (bInside) or lets it go; when that leaves a number of areas
    // other than before the call, the agent gets "OstraAI.Event.RestrictedArea.NumEnteredChanged" through the AI.
    void SetInGuardArea(UObject* GuardArea, bool bInside);
    // The agents of the board's hostile set, gone ones included.
    std::vector<TWeakObjectPtr<UOstraAIStub>> GetHostileStubs() const { return Hostiles; }

    // The population-area triggers the agent stands in, in order of entry: a trigger entered twice is listed twice,
    // and gone ones may stay until a reader drops them. Only the player's board is filled (not saved).
    std::vector<TWeakObjectPtr<AActor>> OverlappedPopulationTriggers;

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
    void RemoveHostile(const UOstraAIStub* Stub);
    bool HasHostile(const UOstraAIStub* Stub) const;
    int32 NumHostiles() const;
    // The combat target the agent would choose now. A forced target that qualifies (valid, targetable, reaching the
    // agent or the player) wins until it expires, and after that while the board has "OstraAI.Flag.InCombatScene";
    // expired without it, it is cleared. Else the qualifying hostiles and the hostile current target are scored (the
    // score left on each one's board), and the best goes first, equals in the candidates' order; a leader or follower
    // of the player is passed over while it has attackers unless it is the current target. None when all are.
    virtual UOstraAIStub* SelectBestCombatTarget();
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

    // The board's per-agent table (the agents it has met: an NPC greets the player once it knows him, the player's
    // lock-on keeps a neutral agent it knows): whether the agent has an entry, and giving it one (once; not saved).
    // Gone agents stay until the board goes and never answer yes.
    virtual bool HasAgentEntry(const UOstraAIStub* Agent) const;
    virtual void AddAgentEntry(UOstraAIStub* Agent);
    // The board's live reaction object answers yes for the location (an NPC then skips a greeting towards it). No
    // reaction kind carries such an object (the board's second reaction slot is left unsettled), so the answer stays
    // no: the greeting is played.
    virtual bool DoesReactionObjectAcceptLocation(const FVector& Location) const { return false; }
    // The current-reaction slot: empty, or an FOstraAIRunningReactionContext.
    FInstancedStruct CurrentReaction;
    // World seconds at which each handled-situation entry's cooldown ends; an entry rests while the time is below.
    std::map<const FOstraAIHandledSituations*, double> ReactionCooldowns;
    // The running reaction, or null.
    FOstraAIRunningReactionContext* GetRunningReaction();
    const FOstraAIRunningReactionContext* GetRunningReaction() const;
    // Stops the montages the running actions play, at once.
    void StopPlayingMontagesByActions();
    // The type of the running reaction's parameters; none while no reaction runs.
    virtual const UScriptStruct* GetRunningReactionParamsType() const;
    // A reaction runs, and stopping it (nothing while none runs).
    bool HasActiveReaction() const { return GetRunningReactionParamsType() != nullptr; }
    // With a reaction, the reactions controller is told it ended and the slot is emptied.
    virtual void StopReaction();
    // The tickets of exactly that type ("OstraAI.Ticket.Standard") that this board hands out: the first live holder
    // (none when the board has no such ticket out); giving one to that agent through the AI's tickets controller,
    // taking back first every ticket of the type already out so that it moves; and taking them all back. Without
    // the AI or its tickets controller nothing is given or taken.
    virtual UOstraAIStub* GetTicketHolder(const FGameplayTag& Ticket) const;
    virtual void GiveTicket(const FGameplayTag& Ticket, UOstraAIStub* Holder);
    virtual void ReleaseTicket(const FGameplayTag& Ticket);

    // --- character-state tags ---
    // The agent's own tags (its character state: a flight, a rotation lock) that its behaviour reads. Exact tests
    // look at the tags themselves, the others at their parents too; the none tag is never held.
    FGameplayTagContainer Tags;
    void AddTag(const FGameplayTag& Tag) { Tags.AddTag(Tag); }
    void AddTags(const FGameplayTagContainer& InTags) { Tags.AppendTags(InTags); }
    // Whether the tag was there.
    bool RemoveTag(const FGameplayTag& Tag);
    void RemoveTags(const FGameplayTagContainer& InTags);
    // Stores the value into the board class's float property of that name (a content writer's tuning); nothing, and a
    // warning naming the property, for an unknown name or a property of another type.
    void SetFloatPropertyByName(FName PropertyName, float Value);
    void SetIntPropertyByName(FName PropertyName, int32 Value);
    // An object property takes the object when it is of the property's class (or none).
    void SetObjectPropertyByName(FName PropertyName, UObject* Value);
    void SetVectorPropertyByName(FName PropertyName, const FVector& Value);
    bool HasTag(const FGameplayTag& Tag, bool bExact = false) const { return bExact ? Tags.HasTagExact(Tag) : Tags.HasTag(Tag); }
    // True for an empty container.
    bool HasAllTags(const FGameplayTagContainer& InTags, bool bExact = false) const { return bExact ? Tags.HasAllExact(InTags) : Tags.HasAll(InTags); }
    // False for an empty container.
    bool HasAnyTags(const FGameplayTagContainer& InTags, bool bExact = false) const { return bExact ? Tags.HasAnyExact(InTags) : Tags.HasAny(InTags); }

    // --- running actions (those of ActiveActions not ended) ---
    // With the none tag the one started last; else the first whose action tag is Tag or below it; null when none.
    UOstraAIActionExecutionContext* GetActiveAction(const FGameplayTag& Tag) const;
    bool BP_HasActiveAction(const FGameplayTag& Tag) const { return GetActiveAction(Tag) != nullptr; }
    // One's own tags (or their parents) hold one of the tags.
    bool HasAnyActiveActionWithTags(const FGameplayTagContainer& InTags) const;
    // One survives the suspension of the agent's logic by a cinematic.
    bool HasAnyUnbreakableActiveAction() const;

    // --- the running reaction: null, false, the none tag, the zero vector and 0 without one ---
    bool HasReaction() const { return GetRunningReaction() != nullptr; }
    UOstraAIStub* GetReactionInstigator() const;
    bool GetReactionIsResumed() const;
    FGameplayTag GetReactionSituationTag() const;
    FVector GetReactionSituationOrigin() const;
    // Its processor lets a cutscene interrupt it.
    bool IsReactionInteruptableByCutscene() const;
    // World seconds.
    double GetReactionLastSignalTime() const;
    void UpdateReactionLastSignalTime();
    // Signals the situation to the agent again with Params in place of the configured reaction; nothing without the
    // AI or its reactions controller.
    void OverrideReactionParams(const FGameplayTag& SituationTag, const FInstancedStruct& Params, UOstraAIStub* Instigator = nullptr,
                                bool bIgnoreConditions = false);

    // --- combat ---
    // One of the agent's live attackers runs an attack ("OstraAI.Action.Attack" or below).
    virtual bool IsBeingAttacked() const;
    // That agent runs an attack.
    bool IsBeingAttackedBy(const UOstraAIStub* Attacker) const;
    bool HasAttacker(const UOstraAIStub* Stub) const;
    // Where each guard direction turns the agent's guard; the change is reported as
    // "OstraAI.Event.NPCBlockDirectionChanged" (the agent and its blocking direction).
    void SetCustomGuardDirectionMappings(const std::unordered_map<FGameplayTag, FGameplayTagContainer>& Map);
    void SetCurrentCombatPhase(int32 Phase) { Combat.CurrentPhase = Phase; }
    void SetTotalCombatPhases(int32 Phases) { Combat.TotalPhases = Phases; }
    // The combat mode; a change is reported to the agent as "OstraAI.Event.CombatModeChanged".
    const FGameplayTag& Temp_BP_GetCombatMode() const { return CombatMode; }
    void Temp_BP_SetCombatMode(const FGameplayTag& Tag);
    const FGameplayTag& Temp_BP_GetWeapon() const { return Weapon; }
    void Temp_BP_SetWeapon(const FGameplayTag& Tag) { Weapon = Tag; }
    const FGameplayTag& GetCharacterPose() const { return CharacterPose; }
    AActor* GetCombatArena() const;
    UOstraFormationGroup* GetFormation() const;
    void SetCustomIdleBehaviorLogicTask(const FGameplayTag& Tag) { CustomIdleBehaviorLogicTask = Tag; }

    // --- guard area (world units; the agent's own location by default) ---
    // Takes the other agent's guard area when it has one.
    void CopyGuardAreaFromStub(const UOstraAIStub* Stub);
    // The guard-area actor's location, else the agent's.
    FVector GetGuardAreaLocation() const;
    // False without a guard area.
    bool IsInsideGuardArea() const;
    bool IsInsideGuardArea(const FVector& Location) const;
    // In a formation, the edge of its combat area towards Location; else the guard area's edge; else the combat origin.
    FVector GetClosestEdgePointOnGuardArea(const FVector& Location) const;

    // --- population triggers ---
    void AddOverlappedPopulationTrigger(AActor* Trigger) { OverlappedPopulationTriggers.emplace_back(Trigger); }
    // One of the listed triggers is of the class or below it; drops the triggers that are gone.
    bool IsInsidePopulationTriggerOfClass(const UClass* TriggerClass);

private:
    std::vector<TWeakObjectPtr<UOstraAIStub>> AgentEntries;
    // The point at the agent's height on the circle of the formation's combat area, else of the fallback radius
    // around the combat origin, towards Location.
    FVector GetClosestPointOnCombatCircle(const FVector& Location) const;
    void BroadcastIndicatorChange(EOstraIndicatorIconType Before);
    double Now() const;
};
