#pragma once
// The AI's world-level controllers: state that concerns many agents at once (factions, aggression, tickets,
// cooldowns, counters, combat, reactions). The AI world service creates them in a fixed order, tells each about every
// agent that initialises or deinitialises and about every event it dispatches, and ticks them before the agents.
// Their rules come with the game AI; here they keep what their callers need and answer neutrally until then.
#include "Controllers/OstraAIFactionMatrixAsset.h"
#include "OstraDebugServiceSubsystem.h"
#include "Core/Delegate.h"
#include "Framework/TimerManager.h"
#include "Object/InstancedStruct.h"
#include "OstraAICooldownTypes.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <set>
#include <unordered_map>
#include <vector>

class SaveArchiveBase;
class UOstraAIBoard;
class UOstraAISituationProcessor;
class FOstraDebugCanvas;
class UOstraAIStub;
class UOstraFormationGroup_PawnData;
class UWorld;
struct FOstraAIEvent;
enum class EOstraAIAttitude : uint8;

// Every hook is empty here; a controller overrides what it needs. Its outer is the AI world service.
class UOstraAIControllerBase : public UObject
{
    QS_CLASS(UOstraAIControllerBase, UObject)
public:
    // Once, after every controller exists; once when the service shuts down.
    virtual void Initialize() {}
    virtual void Deinitialize() {}
    // Every update of the service while the AI is on, before the agents.
    virtual void Tick(float DeltaSeconds) {}
    // Every event the service dispatches; the reference is not kept.
    virtual void OnEvent(const FOstraAIEvent& Event) {}
    virtual void OnStubInitialized(UOstraAIStub* Stub) {}
    virtual void OnStubDeinitialized(UOstraAIStub* Stub) {}
    // Called by the reactions controllers on themselves for the player's agent, never by the service.
    virtual void OnPlayerStubInitialized(UOstraAIStub* Stub) {}
};

// Who fights whom: hits turn into hostility and bystanders take sides, every combatant chooses its target four times
// a second, somebody engages the player when no attacker reaches him, and every agent's board lists the agents that
// target it (its attackers, which the tickets are handed out among).
class UOstraAIAggressionController : public UOstraAIControllerBase
{
    QS_CLASS(UOstraAIAggressionController, UOstraAIControllerBase)
public:
    // Starts the 0.25 s evaluation timer, registers the "ai.Aggression" debug channels and places the attackers of a
    // ticket board's owner again each time the tickets controller hands out a ticket.
    void Initialize() override;
    void Deinitialize() override;
    // Evaluates at once when asked to.
    void Tick(float DeltaSeconds) override;
    // "OstraAI.Event.AttackHit" to its victim: the victim turns on the attacker (never a friendly or civilian victim,
    // and a hit between two agents only while they are enemies), and so does each of its observers that is its friend
    // and not the attacker's, unless it is a civilian or has a reaction to "OstraAI.Situation.HostileDetected".
    void OnEvent(const FOstraAIEvent& Event) override;
    // The agent leaves every attacker relation: its own target is cleared, and every agent targeting it drops it.
    void OnStubDeinitialized(UOstraAIStub* Stub) override;

    // The player fallback; then, over the combatants latest hit first, the provoked agent's friends turn on the player,
    // friends of either side of a fight take sides, and every live NPC with a pawn takes its best target (else the
    // enemies within 3000 in its combat guard area that reach it become hostiles, and without a target still its
    // combat behaviours stop).
    void EvaluateTargets();
    // The agent's board target changed from OldTarget: the attacker lists follow (the player and an agent targeting
    // it are each other's attackers), and losing the target asks for an evaluation.
    void OnTargetChanged(UOstraAIStub* Stub, UOstraAIStub* OldTarget);
    // On the target's board; the target joins the combatants, its attackers are placed again, it hears
    // "OstraAI.Event.AttackerListUpdated" and OnAttackerAdded is broadcast.
    void AddAttacker(UOstraAIStub* Attacker, UOstraAIStub* Target);
    // The attacker leaves the target's lists (a gone attacker its hostiles too), a target without pawn or attackers
    // leaves the combatants, the attacker gives back all its tickets, then the event and OnAttackerRemoved.
    void RemoveAttacker(UOstraAIStub* Attacker, UOstraAIStub* Target);
    // When the live, targetable player with a pawn has no attacker that reaches him, the first combatant he is hostile
    // to, that is targetable, has him inside its combat guard area and reaches him (not mesmerised first, then bosses,
    // then the nearest) is forced onto him for ForcedPlayerTargetDuration seconds.
    void EngagePlayerIfUnreachable();
    static constexpr float EvaluationInterval = 0.25f;
    static constexpr float EnemySearchRadius = 3000.0f;
    static constexpr float ForcedPlayerTargetDuration = 5.0f;

    // (attacker, defender) when an attacker is registered against a defender, and when it is unregistered.
    TMulticastDelegate<void(UOstraAIStub*, UOstraAIStub*)> OnAttackerAdded;
    TMulticastDelegate<void(UOstraAIStub*, UOstraAIStub*)> OnAttackerRemoved;
    // Cleared on deinitialisation; nothing starts it yet.
    FTimerHandle SecondTimer;
    // Targets are chosen again at the next update (set after attitude changes and when an agent lost its target).
    bool bEvaluationRequested = false;
    FTimerHandle EvaluationTimer;
    FDelegateHandle DebugChannelHandles[2];
    // What the "ai.Aggression" display shows above the agent: its target with the score that chose it, the forced
    // target with the seconds it has left, then its attackers and hostiles by name.
    static FString GetAggressionDebugText(const UOstraAIStub& Stub);
    // Every agent's text at its location (nothing unless the settings' bShowAggressionDebug is set).
    void DrawAggressionDebug(FOstraDebugCanvas& Canvas) const;

    // The attackers of the target that wait without a standard ticket are spread over orbits around it (nothing with
    // fewer than two attackers). The attackers are refreshed first: a copy of AttackerOrder sorted nearest first (gone
    // ones last), every record's Priority set, then that copy sorted by priority, highest first, keeping the distance
    // order among equals. The k-th waiting attacker in that copy takes orbit i = (k + AttackerSlotCounter) mod (n - 1)
    // of its own configuration: AssignedOrbit = MinOrbitWhenWithoutTicket + i * DistanceBetweenOrbitsWhenWithoutTicket,
    // AssignedAngle = (1 - i / (n - 1)) * MaxAngleToPlayerWhenWithoutTicket, negated for an odd i; with bMoveAround an
    // angle already set stays. Attackers whose tickets are disabled, or without configuration, are passed over.
    void AssignWaitingOrbits(UOstraAIStub* Target);
    // Rotates the orbits over the waiting attackers; changed by the game AI.
    int32 AttackerSlotCounter = 0;

private:
    void OnTicketGiven(UOstraAIStub* User, UOstraAIStub* Owner);
    FDelegateHandle TicketGivenHandle;
    // The combatants of one evaluation, kept to reuse their room.
    std::vector<UOstraAIStub*> EvaluationOrder;
    std::vector<UOstraAIStub*> Scratch;
};

// A situation signal held for the controller's next tick.
struct FOstraAIPendingSituationSignal
{
    UOstraAISituationProcessor* Processor = nullptr;
    TWeakObjectPtr<UOstraAIStub> Stub;
    TWeakObjectPtr<UOstraAIStub> Instigator;
    FGameplayTag SignalSituation;
    FInstancedStruct OverrideReaction;
    bool bIgnoreConditions = false;
};

// How a filter treats situations: none filtered, only the listed pass, the listed are blocked, all are blocked.
QS_ENUM(EOstraAISituationsFilterMode, uint8, Default = 0, Allow = 1, Block = 2, BlockAll = 3)

// A situation filter that quests and abilities set on an agent. A situation is listed when it or one of its parents
// is in Situations.
struct FOstraAISituationFilter
{
    EOstraAISituationsFilterMode FilterMode = EOstraAISituationsFilterMode::Default;
    FGameplayTagContainer Situations;

    bool Blocks(const FGameplayTag& Situation) const;
    bool operator==(const FOstraAISituationFilter&) const = default;
};

// The reactions of every agent, per situation; the settings name its class. It holds one processor per situation,
// delivers situation signals to them at once or at its next tick, and counts the agents running each reaction kind.
class UOstraAIReactionsController : public UOstraAIControllerBase
{
    QS_CLASS(UOstraAIReactionsController, UOstraAIControllerBase)
public:
    // Every reaction start is refused while true; the game's controller decides, never here.
    virtual bool AreReactionsSuppressed() const { return false; }
    // The agent speaks in a dialogue; never here.
    virtual bool IsStubInDialogue(const UOstraAIStub* Stub) const { return false; }
    // Plays the voice set on the agent, within the configuration's limits when LimitByConfig; OnFinished runs when
    // it ends. No voice set plays here.
    virtual void RequestVoiceSet(UOstraAIStub* Stub, const FGameplayTag& VoiceSetTag, bool bLimitByConfig, TDelegate<void()> OnFinished) {}
    // A quest interaction began; nothing here.
    virtual void OnQuestInteractionStarted() {}
    // Sets the agent's filter by its stub id; Default removes it.
    virtual void SetStubSituationFilter(int32 StubId, EOstraAISituationsFilterMode FilterMode, const FGameplayTagContainer& Situations);
    // The agent's own filter, then its community object, then its formation's filter, stopping at the first yes.
    virtual bool IsSituationBlocked(const UOstraAIStub* Stub, const FGameplayTag& Situation) const;
    virtual bool IsSituationBlockedByStubFilter(const UOstraAIStub* Stub, const FGameplayTag& Situation) const;
    // The community object the initialised agent is assigned to answers for the agent's id; false without one.
    virtual bool IsSituationBlockedByCommunityObject(const UOstraAIStub* Stub, const FGameplayTag& Situation) const;
    // The filter of the member record that the agent's formation keeps for its pawn; false without pawn, board,
    // formation or record.
    virtual bool IsSituationBlockedByFormation(const UOstraAIStub* Stub, const FGameplayTag& Situation) const;
    // Writes the filter into the formation member's record (Default keeps no situations); nothing for no record.
    void SetFormationMemberSituationFilter(UOstraFormationGroup_PawnData* PawnData, EOstraAISituationsFilterMode FilterMode,
                                           const FGameplayTagContainer& Situations);

    void Tick(float DeltaSeconds) override;
    // Every processor hears the event, then its blueprint event with a copy.
    void OnEvent(const FOstraAIEvent& Event) override;
    // The player's stub (id 1) loads the configuration, once.
    void OnStubInitialized(UOstraAIStub* Stub) override;
    void OnPlayerStubInitialized(UOstraAIStub* Stub) override;
    void OnStubDeinitialized(UOstraAIStub* Stub) override;
    void Deinitialize() override;
    // Once per controller: with the project setting's configuration enabled, each enabled defined situation's
    // processor is copied under this controller, given its situation and controller, initialised and entered.
    void LoadReactionsConfig();
    // The processor of exactly that situation holds an entry the agent registered.
    virtual bool HasReactionForSituation(const UOstraAIStub* Stub, const FGameplayTag& Situation) const;
    // The controller's block of the AI's save section: the persistent agents' situation filters as a name table and
    // 16-byte records (id, mode, three reserved bytes, a mask of table indices). The writer keeps the first 64 tags
    // and 65535 records and warns of what it drops. The reader (from the save version of the reaction filters)
    // replaces every filter held before; a damaged block is refused with the archive's error and applies nothing, and
    // so is a filter of no stub id (the player's or ActorStubIds').
    void WritePersistentState(SaveArchiveBase& Archive);
    bool ReadPersistentState(SaveArchiveBase& Archive);

    // The processor of exactly that situation, or null.
    UOstraAISituationProcessor* FindProcessor(const FGameplayTag& Situation) const;
    // Makes the processor the one of its situation (a later one of the same situation replaces it in the lookup).
    void AddProcessor(UOstraAISituationProcessor* Processor);
    // Without a processor for the tag nothing happens; deferred, the signal waits for the next tick and is then
    // delivered as not resumed; otherwise the processor hears it at once.
    void SignalSituationToStub(UOstraAIStub* Stub, const FGameplayTag& SituationTag, UOstraAIStub* Instigator, bool bDeferred, bool bResumed,
                               const FGameplayTag& SignalSituation, FInstancedStruct OverrideReaction, bool bIgnoreConditions);
    // The agents running a reaction of the parameter kind: entered once each; the kind's entry stays when emptied.
    void AddRunningReaction(const UScriptStruct* ReactionType, UOstraAIStub* Stub);
    void RemoveRunningReaction(const UScriptStruct* ReactionType, const UOstraAIStub* Stub);
    // Stale entries count until pruned; 0 for a kind never entered.
    virtual int32 CountRunningReactions(const UScriptStruct* ReactionType) const;
    // Sends every police agent away: the walk-away hook first, then each one's custom idle task becomes the walk
    // away and despawn (no event is reported). Nothing without the AI world service.
    void SendPoliceAway();
    // What the game does before the police walk away; nothing here.
    virtual void OnSendPoliceAway() {}
    // Ends every running chase of the player; nothing here, the game's reactions chase.
    virtual void StopChaseReactions() {}

    // Set by the first LoadReactionsConfig, found or not; never cleared.
    bool bReactionsConfigLoaded = false;
    class UOstraAIProjectReactionsConfig* LoadedReactionsConfig = nullptr;
    std::vector<FOstraAIPendingSituationSignal> PendingSignals;
    // By actor-stub id; saved for the persistent ids.
    std::map<int32, FOstraAISituationFilter> StubSituationFilters;
    std::vector<UOstraAISituationProcessor*> Processors;
    std::map<FGameplayTag, UOstraAISituationProcessor*> ProcessorsBySituation;
    std::map<const UScriptStruct*, std::vector<TWeakObjectPtr<UOstraAIStub>>> RunningReactionsByType;

private:
    // The tick's own lists, kept empty between ticks for their capacity.
    std::vector<FOstraAIPendingSituationSignal> DeliveringSignals;
    std::vector<UOstraAISituationProcessor*> TickedProcessors;
    // The processors an event is delivered to, kept empty between events for its capacity.
    std::vector<UOstraAISituationProcessor*> EventProcessors;
};

// A temporary attitude waiting to be reverted: it expires once the clock (world seconds) reaches StartTime +
// ForgetAfter; PreviousAttitude is the override it replaced (NotSet: none, the pair goes back to the faction rule).
struct FOstraAIFactionController_AggressionResetData
{
    int32 StartTime = 0;
    int32 ForgetAfter = 0;
    EOstraAIAttitude PreviousAttitude{};
};

// The AI's faction rules and the attitudes set over them. Overrides are kept per ordered pair of stub ids (1 is the
// player) and written for both orders; the effective attitude combines the two, else falls back to the faction rule:
// a run-time override between the two factions, else the project's faction matrix, else Neutral.
class UOstraAIFactionsController : public UOstraAIControllerBase
{
    QS_CLASS(UOstraAIFactionsController, UOstraAIControllerBase)
public:
    // Loads the project's faction matrix.
    void Initialize() override;
    void OnStubInitialized(UOstraAIStub* Stub) override;
    // Unlinks the agent everywhere; its pair overrides and reset record stay.
    void OnStubDeinitialized(UOstraAIStub* Stub) override;

    // The effective attitude of A towards B: both overrides Friendly give Friendly, either Hostile gives Hostile,
    // else Neutral; one alone answers; none: the faction rule. Null stubs are looked up by id.
    EOstraAIAttitude GetAttitude(uint32 A, uint32 B, const UOstraAIStub* StubA = nullptr, const UOstraAIStub* StubB = nullptr) const;
    // The same for two agents; Neutral when either is missing.
    virtual EOstraAIAttitude GetAttitude(const UOstraAIStub* A, const UOstraAIStub* B) const;
    EOstraAIAttitude GetStubAttitude(const UOstraAIStub* A, const UOstraAIStub* B) const;
    EOstraAIAttitude GetAttitudeBetweenStubs(const UOstraAIStub* StubA, const UOstraAIStub* StubB) const { return GetAttitude(StubA, StubB); }
    // The run-time override of the two factions in either order, else the matrix entry of exactly (A, B); Neutral
    // for neither (and for a NotSet entry).
    virtual EOstraAIAttitude GetAttitudeBetweenFactions(const FGameplayTag& FactionA, const FGameplayTag& FactionB) const;
    // Stores the run-time override of the two factions (either order is the same override), then every initialised
    // agent of either faction sorts its sensed agents into hostiles again and drops its forced target.
    void SetAttitudeBetweenFactions(const FGameplayTag& FactionA, const FGameplayTag& FactionB, EOstraAIAttitude AttitudeToSet);
    // Removes every run-time override that names the faction, re-sorting the agents of each pair removed.
    void ClearFactionAttitudeOverrides(const FGameplayTag& Faction);
    // The agent's faction for the rule: its run-time faction, else its board's once initialised, else the one its
    // class reports while it has a pawn; the empty tag for an unknown id.
    FGameplayTag GetStubFaction(uint32 StubId, const UOstraAIStub* Stub = nullptr) const;
    // Sets the override of the pair (nothing for a pair of one id). Not permanent, a reset record is made for A (only
    // against the player; an override between two agents is kept permanently), remembering the override it
    // replaced; permanent, A's record goes. The record is written before the "already effective" test; an attitude
    // already effective stores nothing and notifies nothing.
    void SetAttitudeCore(uint32 A, uint32 B, EOstraAIAttitude Attitude, UOstraAIStub* StubA, UOstraAIStub* StubB, bool bPermanent);
    void BP_SetAttitude(UOstraAIStub* StubA, UOstraAIStub* StubB, EOstraAIAttitude InAttitude, bool bKeep);
    // Removes the pair's overrides; notifies when the effective attitude changed.
    void ResetAttitude(uint32 A, uint32 B, UOstraAIStub* StubA, UOstraAIStub* StubB);
    // The agent stands so towards the player from now on, whatever its faction says; a null agent is ignored.
    virtual void SetAttitudeTowardsPlayer(UOstraAIStub* Stub, EOstraAIAttitude Attitude);
    // The effective attitude of a pair changed: a hostile pair that senses each other become each other's hostiles,
    // any other attitude ends that; both hear "OstraAI.Event.AttitudeChanged"; the aggression chooses targets again.
    virtual void OnAttitudeChanged(UOstraAIStub* A, UOstraAIStub* B, EOstraAIAttitude Old, EOstraAIAttitude New);
    // Stores the agent's faction; a change re-evaluates the sensed sets, clears forced targets and marks the
    // aggression dirty. The same faction again does nothing.
    void SetFaction(uint32 StubId, const FGameplayTag& Faction, UOstraAIStub* Stub = nullptr);
    // The faction stored for the id; the empty tag when none was.
    FGameplayTag GetFaction(uint32 StubId) const;
    // The agents linked with the id, as (other id, 1).
    virtual std::vector<std::pair<uint32, uint8>> GetAttitudeList(uint32 StubId) const;
    virtual const FOstraAIFactionController_AggressionResetData* FindAggressionReset(uint32 StubId) const;
    // Reverts the agent's temporary attitude against the player: to the override it replaced, else to the rule.
    virtual void ExpireAggression(UOstraAIStub* Stub);
    // Every override that involves the id is reset, then the id's record goes.
    void RemoveStubOverrides(uint32 StubId);
    // Links the two ids both ways; the player (id 1) gets no set of its own.
    void RegisterMutualPair(uint32 A, uint32 B);
    // The agents recorded against the agent's id, for faction-driven combat: those its pair overrides make it Hostile
    // towards (an NPC that comes back fights those it was set against), in id order.
    bool HasEntriesFor(uint32 StubId) const;
    std::vector<uint32> GetStubsRecordedAgainst(uint32 StubId) const;
    virtual void FinishForceCombatEntry(uint32 StubId) {}
    // Forgets the id's overrides and records.
    virtual void ForgetStub(uint32 StubId);
    // The controller's block of the AI's save section: the faction overrides in full, then the run-time factions,
    // pair overrides and reset records of persistent ids. Reading replaces what the maps held; a damaged block fails
    // the archive and leaves the maps empty, as in a new game: so does a record of no stub id (the player's or
    // ActorStubIds'), or a reset starting before 0, forgotten after less than a second or ending past int32.
    virtual void WritePersistentState(SaveArchiveBase& Archive);
    virtual bool ReadPersistentState(SaveArchiveBase& Archive);
    // Every sensed agent the agent is hostile towards becomes one of its hostiles; the others stop being hostiles.
    void SortSensedIntoHostiles(UOstraAIStub* Agent) const;
    // Odd, and the population's record of the id is not marked transient.
    bool IsPersistentStubId(uint32 StubId) const;
    // The same for any world's persistency service (every odd id without one); the reactions' save shares it.
    static bool IsPersistentStubIdIn(const UWorld* World, uint32 StubId);

    static uint64 PairKey(uint32 A, uint32 B) { return (uint64(A) << 32) | B; }
    TWeakObjectPtr<UOstraAIStub> PlayerStub;
    const UOstraAIFactionMatrixAsset* FactionMatrix = nullptr;
    std::unordered_map<uint64, EOstraAIAttitude> StubPairAttitudes;
    std::map<uint32, std::set<uint32>> LinkedStubs;
    std::map<uint32, FGameplayTag> StubFactions;
    std::map<uint32, FOstraAIFactionController_AggressionResetData> AggressionResetData;
    std::map<FFactionPair, EOstraAIAttitude> FactionPairAttitudes;

private:
    UOstraAIStub* FindStub(uint32 Id) const;
    // Every agent that senses the agent, and the agent, sort their sensed agents into hostiles again and drop their
    // forced targets; the aggression chooses targets again at its next update.
    void ReevaluateHostility(UOstraAIStub* Stub);
};

// Attack tickets: a target's board hands out a few tickets per type ("OstraAI.Ticket.Standard", ".Helper"); an
// attacker strikes while it holds one, the others wait on orbits (the aggression controller places them). The owner
// of a ticket board is an agent; its board holds the board. Game thread only.
class UOstraAITicketsController : public UOstraAIControllerBase
{
    QS_CLASS(UOstraAITicketsController, UOstraAIControllerBase)
public:
    // Starts the 0.25 s distribution timer over the combatants; removed on deinitialisation.
    void Initialize() override;
    void Deinitialize() override;
    // Every combatant that is not the player distributes its tickets (UpdateTicketsForTarget).
    void DistributeAllTickets();
    FTimerHandle DistributionTimer;
    bool bPendingFlag = false;

    // Asks the owner's board for a ticket of the type (GiveTicket).
    bool BP_RequestTicket(const FGameplayTag& TicketType, UOstraAIStub* Requester, UOstraAIStub* TicketBoardOwner);
    // Gives back every ticket the agent holds, first entry first; an entry whose owner is gone or has no board is
    // dropped from the agent's list, so the list always empties. Nothing for a null agent or one without a board.
    void RestoreAllTickets(UOstraAIStub* Requester);

    // Hands one ticket of the type (or of a type below it) from the first entry of the owner's board that has a free
    // place: the user's board records it and sets bHasTicket, the entry records the user, the user hears
    // "OstraAI.Event.TicketReceived" (also reported as a game event), then OnTicketReceived and OnTicketGiven.
    // False for a missing or invalid user, a missing owner or board, or no free place.
    bool GiveTicket(const FGameplayTag& TicketType, UOstraAIStub* User, UOstraAIStub* Owner);
    // Gives the requester's ticket of exactly that type back to the owner's board: every holder entry of the requester
    // goes, OnTicketRestored, "OstraAI.Event.TicketLost" to the requester and "OstraAI.Event.TicketRestored" to the
    // owner, OnTicketLost; the requester's own entries of that type and owner go (bHasTicket cleared once it holds
    // none). True when the owner's board knows the type, holder or not; false for a missing side or type.
    bool BP_RestoreTicket(const FGameplayTag& TicketType, UOstraAIStub* Requester, UOstraAIStub* Owner);
    // Takes every ticket of the owner's board back, first holder first; a holder that is gone is simply dropped.
    void RestoreAllTicketsOfBoard(UOstraAIStub* Owner);
    // The tickets still free on the board: the sum over its entries of the places left, an entry holding more than
    // its maximum counting none.
    static int32 CountFreeTickets(const UOstraAIBoard& Board);
    // The first live holder of a ticket of exactly the type on the board; null when the type is absent or none is out.
    static UOstraAIStub* FirstHolderOf(const UOstraAIBoard& Board, const FGameplayTag& TicketType);
    // The user holds a ticket of exactly the type from the owner's board.
    static bool HoldsTicketFrom(const UOstraAIStub* User, const FGameplayTag& TicketType, const UOstraAIStub* Owner);
    // The periodic distribution for one target (not the player): with its tickets disabled all are taken back;
    // all are taken back too when a standard holder is stunned, or has held its ticket more than StandardTicketMaxAge
    // seconds while the target has more than one attacker; then, while tickets are free, the attackers (by the start
    // time of their latest attack, earliest first) that are not the player, hold none and are not stunned are offered
    // a standard ticket, else a helper one (only a helper one while the target fights the player); last the waiting
    // attackers are placed on their orbits.
    void UpdateTicketsForTarget(UOstraAIStub* Target);
    static constexpr double StandardTicketMaxAge = 8.0;
    // Attackers in the order tickets are offered to them: by the start of each one's latest attack, earliest first (0
    // without one), equal ones keeping their order.
    static void SortTicketCandidates(std::vector<UOstraAIStub*>& Candidates);

    // A ticket was given to the stub, and taken back from it.
    TMulticastDelegate<void(UOstraAIStub*)> OnTicketReceived;
    TMulticastDelegate<void(UOstraAIStub*)> OnTicketLost;
    // (holder, owner of the board) after a ticket was handed out, and after one was given back.
    TMulticastDelegate<void(UOstraAIStub*, UOstraAIStub*)> OnTicketGiven;
    TMulticastDelegate<void(UOstraAIStub*, UOstraAIStub*)> OnTicketRestored;
    // The agent's AI configuration lets it get a ticket without a path; false without definition or configuration.
    static bool CanGetTicketWithoutPath(const UOstraAIStub* Stub);

private:
    // The combatants of one distribution, kept to reuse their room.
    std::vector<UOstraAIStub*> Combatants;
};

class UOstraAICombatController : public UOstraAIControllerBase
{
    QS_CLASS(UOstraAICombatController, UOstraAIControllerBase)
public:
    // (victim, killer; the killer may be none) before a character of the stub-based AI dies, and after.
    TMulticastDelegate<void(UOstraAIStub*, UOstraAIStub*)> OnCharacterPreDeathDelegate;
    TMulticastDelegate<void(UOstraAIStub*, UOstraAIStub*)> OnCharacterDiedDelegate;
    // The agent left combat: it is no longer one of the AI's combatants (whose tickets are handed out and whose
    // fights are looked at); nothing for a null agent.
    void OnStubLeftCombat(UOstraAIStub* Stub);
    // Keeps the AI service's aggression controller.
    void Initialize() override;
    TWeakObjectPtr<UOstraAIAggressionController> AggressionController;
};

// The world-wide cooldowns; each agent's own live in its board's Cooldowns fragment. A None identifier is never
// stored and never on cooldown. Now is the agent's world time (seconds, taken as a float).
class UOstraAICooldownController : public UOstraAIControllerBase
{
    QS_CLASS(UOstraAICooldownController, UOstraAIControllerBase)
public:
    // Nothing for None or a duration of 0 or less. The base is the running expiry with bAddToExisting, else now.
    // True when the entry had ended before the call (a new entry counts as ended).
    bool SetCooldown(const UOstraAIStub* Stub, FName Identifier, float Duration, bool bGlobal, bool bAddToExisting);
    // The agent's own entry runs, or else the global one does.
    bool IsCooldownActive(const UOstraAIStub* Stub, FName Identifier) const;

    std::unordered_map<FName, FOstraAICooldown> Cooldowns;
};

// The world-wide counters; each agent's own live in its board's Counters fragment. Reads look at the agent's entry,
// then the global one; a None identifier reads 0 and is never stored.
class UOstraAICounterController : public UOstraAIControllerBase
{
    QS_CLASS(UOstraAICounterController, UOstraAIControllerBase)
public:
    void AddToCounter(const UOstraAIStub* Stub, FName Identifier, bool bGlobal, int32 Delta);
    void SetCounter(const UOstraAIStub* Stub, FName Identifier, bool bGlobal, int32 Value);
    int32 GetCounterValue(const UOstraAIStub* Stub, FName Identifier) const;
    // The entry whose drawn compare value is read (the agent's, else the global one); null for none.
    const FOstraAICounter* FindCounter(const UOstraAIStub* Stub, FName Identifier) const;
    // On the agent's own entry only.
    void SetRandomCompareValue(const UOstraAIStub* Stub, FName Identifier, int32 Value);

    std::unordered_map<FName, FOstraAICounter> Counters;
};

// One recorded step of a traced logic tree.
struct FOstraAITest_LogicTree_TestItem
{
    QS_STRUCT(FOstraAITest_LogicTree_TestItem)
    FString EventTag;
    // "-" for the steps of a frame or of a context start.
    FString EventName;
    int32 ExecutionContextId = -1;
    int32 NodeId = -1;
    FString NodeDesc;
};

// A multi-line expected trace in test data.
struct FOstraAITest_MultilineString
{
    QS_STRUCT(FOstraAITest_MultilineString)
    FString Result;
};

// Records the steps of traced logic trees and compares a recording with an expected trace.
class UOstraAITestController : public UOstraAIControllerBase
{
    QS_CLASS(UOstraAITestController, UOstraAIControllerBase)
public:
    void ResetTest();
    void StartTest();
    void StopTest();
    void AddTestItem(const FString& EventTag, const FString& EventName, int32 ExecutionContextId = -1, int32 NodeId = -1, const FString& NodeDesc = FString());
    // One "%s || %s || %d || %d || %s\n\r" line per item.
    FString GetResultText() const;
    // The recording against the expected text, over the lines whose first field is one of Categories; the first
    // difference is appended to OutErrors.
    bool CompareResult(const std::vector<FString>& Categories, const FString& ExpectedResult, std::vector<FString>& OutErrors,
                       bool bDesynchronizedTaskExpected = false, int32 DesynchronizedTaskSearchRange = 0) const;
    static bool CompareTestResults(const FString& ExpectedResult, const FString& RecordedResult, const std::vector<FString>& Categories,
                                   std::vector<FString>& OutErrors, bool bDesynchronizedTaskExpected, int32 DesynchronizedTaskSearchRange);

    std::vector<FOstraAITest_LogicTree_TestItem> TestItems;
    float TestStartTime = -1.0f;
    float TestStopTime = -1.0f;
};

// Carries no behaviour. It does not listen to the debug service's always-drawn list: a listener that draws nothing
// would only mark that list as in use.
class UOstraAIDebugController : public UOstraAIControllerBase
{
    QS_CLASS(UOstraAIDebugController, UOstraAIControllerBase)
};

// Turns game events into AI events; the settings name its class. Its behaviour comes with the game AI.
class UOstraAIGameEventProcessor : public UObject
{
    QS_CLASS(UOstraAIGameEventProcessor, UObject)
public:
    // ExtraArgument carries what one kind of event needs beside its payload (a combat mode's type); false when the
    // event was refused. Refuses everything here.
    virtual bool ProcessGameEvent(const FOstraAIEvent& Event, int32 ExtraArgument) { return false; }
};
