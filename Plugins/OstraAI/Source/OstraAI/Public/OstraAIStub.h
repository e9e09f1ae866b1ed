#pragma once
// The AI agent of an NPC or of the player (id 1): an actor stub that lives while the NPC is only a record and carries
// what the AI needs about it. It becomes an agent in two steps: registration with the AI world service once the
// population reports it (its AI definition resolved), then initialisation while its pawn is bound (board, service
// tree, perception, equipment proxy, ability-system and movement hooks), undone when the pawn goes.
//
//   created --OnRegistered/RegisterStub--> registered --Initialize--> initialised --Deinitialize--> deinitialised
//        ^ (a new pawn: Initialize again, everything rebuilt)                                            |
//        +-----------------------------------------------------------------------------------------------+
//
// Between two initialisations the agent keeps only its stub data, its cached definition and reactions
// configuration. Game thread only.
#include "AIReactionsConfig.h"
#include "OstraAIEventRoutes.h"
#include "ActorStub.h"
#include "ActorStubPS.h"
#include "Reactions/OstraAIHandledSituations.h"
#include "Core/Delegate.h"
#include "Object/InstancedStruct.h"
#include "Object/SoftObjectPtr.h"
#include "Object/TypeHooks.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <functional>
#include <vector>

class AAIController;
class AActor;
class UAbilitySystemComponent;
class UAIPerceptionComponent;
class UAnimMontage;
class UClass;
class UCommunityNPCDefinitionBase;
class UGameplayAbility;
class UOstraAIActionExecutionContext;
class UOstraAIBoard;
class UOstraAIDef;
class UOstraAIStubEquipmentProxy;
class UOstraAISubsystem;
class UOstraCharacterMovement;
class UOstraGenericTree;
class FStreamableHandle;
struct FAIStimulus;
struct FOstraAIActionDesc;
struct FOstraAIEvent;
class UOstraAISituationProcessor;
struct FOstraAIService;

QS_ENUM(EOstraAIAttitude, uint8, NotSet = 0, Friendly = 1, Neutral = 2, Hostile = 3)

// The handled situations of one reaction type under "OstraAI.ReactionType".
struct FCustomReactions
{
    QS_STRUCT(FCustomReactions)
    FGameplayTag Type;
    std::vector<FOstraAIHandledSituations> Reactions;
};

// The reactions an NPC kind has, per reaction type; the row names a class deriving it, used through its default
// object (never made itself).
class UOstraAIStubReactionsConfig : public UAIReactionsConfig
{
    QS_CLASS(UOstraAIStubReactionsConfig, UAIReactionsConfig)
public:
    // The reaction types the configuration lists.
    FGameplayTagContainer ReactionTypes;
    // The handled situations of "OstraAI.ReactionType.Community".
    std::vector<FOstraAIHandledSituations> Reactions;
    std::vector<FCustomReactions> CustomReactions;

    // The first custom list of exactly that type, else Reactions for the community type, else none.
    const std::vector<FOstraAIHandledSituations>* FindReactions(const FGameplayTag& Type) const;
};

struct FOstraAILogicTree_ExecutionContext;

class FOstraDebugCanvas;
struct FAnimMontageInstance;

class UOstraAIStub : public UActorStub
{
    QS_CLASS(UOstraAIStub, UActorStub)
public:
    // Bits of StubState.
    static constexpr uint8 StubStateInitialized = 0x01;
    static constexpr uint8 StubStateDeinitialized = 0x02;

    UOstraAIStub();

    // --- the stub's record (the population's; plain values until the game's stub keeps them in its record) ---
    uint16 GetAppearanceIndex() const override { return AppearanceIndex; }
    void SetAppearanceIndex(uint16 Index) override { AppearanceIndex = Index; }
    using UActorStub::NotifyRecordFlagChanged;
    void NotifyRecordFlagChanged(uint16 Flag) override {}
    FName GetBodyTypeName() const override { return BodyTypeName; }
    // LevelOverride when set, else the level a quest stored (SetLevel), else the definition's.
    uint8 GetLevel() const override;
    // The stub keeps Level as its own level; 0 gives the definition's back.
    void SetLevel(uint8 Level) override { StoredLevel = Level; }
    void RefreshLevelFromDefinition() override;
    // The pawn's while there is one, else the last one set.
    FVector GetStubLocation() const override;
    float GetStubYaw() const override;
    bool IsPawnDead() const override { return bPawnDead; }
    void SetPawnDead(bool bDead) override { bPawnDead = bDead; }
    bool ShouldSkipPersistedStates() const override { return false; }
    void SetPawnClass(const TSoftClassPtr<APawn>& InPawnClass) override { PawnClass = InPawnClass; }
    void SetBodyTypeName(FName BodyType) override { BodyTypeName = BodyType; }
    FText GetDisplayName() const override { return DisplayName; }
    void SetDisplayName(const FText& Name) override { DisplayName = Name; }
    FGameplayTag GetVoiceTag() const override { return VoiceTag; }
    void SetVoiceTag(FGameplayTag Tag) override { VoiceTag = Tag; }
    uint8 GetAppearanceRow() const override { return AppearanceRow; }
    void SetAppearanceRow(uint8 Row) override { AppearanceRow = Row; }
    const FGameplayTagContainer* GetSpawnEntryTags() const override { return nullptr; }
    TSoftObjectPtr<UAnimMontage> GetSpawnMontageOverride() const override { return {}; }
    const FCommunityRow* GetCommunityRow() const override { return Row; }

    // --- the population's hooks ---
    // False while a despawn is requested.
    bool CanBeResolved() const override;
    // Keeps the request in StateFlags, then pushes it to the population record.
    void RefreshRegistration(bool bDespawn) override;
    // The population reports the stub registered (with candidate definition classes): resolves the definition and the
    // reactions configuration and registers with the AI unless it already is.
    virtual void OnRegistered(const std::vector<UObject*>& Candidates);
    // The pawn is bound: the AI initialises the agent.
    virtual void OnPawnReady();
    // The board runs a reaction whose parameters answer true.
    virtual bool QueryRunningReaction() const;

    // --- lifecycle ---
    // Builds the agent for its pawn (14 steps); nothing without a definition.
    virtual void Initialize();
    // Lets the agent go (12 steps): combat left, actions ended, services and proxy torn down, perception reset,
    // board gone.
    virtual void Deinitialize();
    // The per-frame update while the agent is initialised and has services.
    virtual void Tick(float DeltaSeconds);
    // The update's first step: finished actions end and leave the board, the others tick.
    void TickActions(float DeltaSeconds);
    // The AI has initialised the agent and not yet let it go.
    bool IsReady() const { return (StubState & StubStateInitialized) != 0 && (StubState & StubStateDeinitialized) == 0; }
    bool HasPawn() const { return Pawn.IsValid(); }
    // The pawn is there and not being destroyed, and the agent is initialised.
    bool IsInitializedAndHasPawn() const;
    // The debug overlays above the NPC ("ai.Names", "ai.Animations", "ai.Actions", "ai.Services"), each drawn only
    // while the agent is initialised with its pawn and its anchor (the pawn's half-height above the agent, less 5, 50,
    // 35 and 65) is visible. The services' overlay shows nothing unless the root service runs; then a line per node,
    // pre-order: its tag, whether it runs, and what it describes of itself.
    void DrawDebugName(FOstraDebugCanvas& Canvas) const;
    void DrawDebugAnimations(FOstraDebugCanvas& Canvas) const;
    void DrawDebugActions(FOstraDebugCanvas& Canvas) const;
    void DrawDebugServices(FOstraDebugCanvas& Canvas) const;
    // The name of the animation whose segment lies under the montage's position; empty when none does.
    static FString GetMontageSegmentName(const FAnimMontageInstance& Instance);
    bool IsPlayer() const { return GetStubId() == 1; }
    AActor* GetActor() const;
    AAIController* GetAIController() const;

    // --- definition and configuration ---
    // The cached definition, resolved from the row's AI definition on first ask.
    const UOstraAIDef* GetAIDefinition() const;
    // The AI switch is on and the agent has its AI definition.
    virtual bool HasAIDefinition() const;
    // The override when set, else the default object of the row's reactions class; none without either.
    UAIReactionsConfig* GetReactionsConfig() const;
    // Keeps RequestedType when it is "OstraAI.ReactionType.Community" or listed in the configuration, else Default.
    FGameplayTag ResolveReactionType(const FGameplayTag& RequestedType, const FGameplayTag& Default) const;
    // The agent's reactions of the type register (and unregister) on behalf of a logic-tree coroutine: each enabled
    // entry of the configuration's list with the processor of each of its situations (through the coroutine's
    // runner), and the type becomes a board tag.
    virtual void RegisterReactions(const FGameplayTag& ReactionsType, const FOstraAILogicTree_ExecutionContext* Context);
    virtual void UnregisterReactions(const FGameplayTag& ReactionsType, const FOstraAILogicTree_ExecutionContext* Context);
    // Each enabled entry of the configuration's list of the type, with the processor of each of its situations; the
    // number of entries the list holds (0 without a configuration or a reactions controller).
    int32 ForEachReactionOfType(const FGameplayTag& ReactionsType,
                               const std::function<void(UOstraAISituationProcessor&, const FOstraAIHandledSituations&)>& Visit) const;
    // The reaction types registered now, one entry per registration.
    std::vector<FGameplayTag> RegisteredReactionTypes;
    // Swaps the agent's reactions configuration while its logic tree runs: every registered type is unregistered,
    // and the configuration is kept when it is a reactions configuration (else none is). Nothing registers again
    // here; the logic-tree service's RefreshReactions does (SwitchReactionsConfig pairs the two).
    void ApplyReactionsConfig(UObject* Config);
    // What quest logic calls: ApplyReactionsConfig, then RefreshReactions of the agent's logic-tree service when it
    // has exactly one (none or several: no refresh).
    static void SwitchReactionsConfig(UOstraAIStub& Stub, UObject* Config);
    // The class of the agent's AI configuration; none without one.
    virtual const UClass* GetAIConfigClass() const;
    // The definition the agent's pawn was made from, when it is a community NPC definition; none without a pawn or for
    // a pawn of another definition.
    virtual const UCommunityNPCDefinitionBase* GetNPCDefinition() const;
    // The agent's board; none while not initialised.
    UOstraAIBoard* GetAIBoard() const { return AIBoard; }
    // The agent's proxy; none while not initialised or for a definition without one.
    UOstraAIStubEquipmentProxy* BP_GetEquipmentProxy() const { return EquipmentProxy; }
    UAbilitySystemComponent* GetAbilitySystemComponent() const;
    UOstraCharacterMovement* GetCharacterMovement() const;

    // --- tags ---
    // Forwarded to the board while initialised.
    void AddTag(const FGameplayTag& Tag);
    void RemoveTag(const FGameplayTag& Tag);
    // The board carries the tag or one below it; false while not initialised.
    virtual bool HasTag(const FGameplayTag& Tag) const;

    // --- character state ---
    // Changes to the row of that tag: movement profile, anim layer and anim tags; announces the change. Nothing when
    // the old and new rows are the same (both missing included).
    void BP_SetCharacterState(const FGameplayTag& State);
    bool BP_CharacterStateExist(const FGameplayTag& State) const;

    // --- actions ---
    // Starts the action the request names; none when the agent is not initialised with its pawn, the request has no
    // action tag or no fragment fits.
    // Taken by value: a request made for the call is moved into the action instead of copied.
    UOstraAIActionExecutionContext* BP_PerformAction(FOstraAIActionDesc Desc);
    virtual void PerformDynamicAction(const FGameplayTagContainer& ActionTags);
    UOstraAIActionExecutionContext* PerformDynamicActionWithEvent(FGameplayTagContainer ActionTags, const FOstraAIEvent& RelatedEvent, bool bOptional);
    // Stops every active action of the board.
    virtual void StopAllActions();
    // The first montage of the first montage fragment the asset tree gives for these tags (every branch the tags
    // pass counts); none when there is none. Nothing is started.
    UAnimMontage* GetFirstMontageFromAssetTreeWithTags(const FGameplayTagContainer& Tags);
    // Called by an action as it starts and ends.
    void OnActionStarted(UOstraAIActionExecutionContext& Action);
    // The agents within AllyDeathRadius that are friendly towards this one hear of its death ("brutal" with the
    // killed-brutally flag).
    void TellAlliesOfDeath();
    static constexpr float AllyDeathRadius = 2000.0f;
    void OnActionEnded(UOstraAIActionExecutionContext& Action);

    // --- weapons ---
    // Draws the weapons the proxy finds behind the two inventory aliases; false without board, proxy or weapon.
    virtual bool EquipWeapon(bool bPlayAction);
    // Stows the weapon with the asset tree's stow montage (at once without one, or when asked not to play it); false
    // without board or weapon.
    virtual bool StowWeapon(bool bPlayMontage);
    // Ends the stow once its own montage ends: any other montage's end is not its end.
    void OnStowWeaponMontageEnded(UAnimMontage* Montage, bool bInterrupted);

    // --- death and combat ---
    // Once per board: "OstraAI.Event.Death"; the combat controller's pre-death event with the board's recent
    // attacker, then its died event with that attacker as killer (none for the player killing a friend); the fight
    // stopped; every controller drops the agent; its perception deactivated. The per-character flag that the death
    // also clears is left until the game's characters carry it.
    virtual void OnDeath();
    virtual bool IsInCombat() const;
    // Acts on the combat service while in combat; nothing until the game's stub does.
    virtual void RefreshCombatService() {}
    // 150 until the game's stub asks its combat component.
    virtual float GetCombatDistance() const { return 150.0f; }

    // --- faction and attitude ---
    void SetFaction(const FGameplayTag& Faction);
    virtual FGameplayTag GetFaction() const;
    // The definition's faction when set (always for the player), else the row's, else the NPC definition's.
    FGameplayTag GetFactionTag() const;
    // How this agent stands towards the other, by the factions controller; Neutral when the other is missing.
    virtual EOstraAIAttitude GetAttitudeTowards(const UOstraAIStub* Other) const;
    EOstraAIAttitude GetAttitudeTowardsPlayer() const;
    // The factions controller's BP_SetAttitude from this agent towards the other.
    void SetAttitudeTowards(UOstraAIStub* OtherStub, EOstraAIAttitude Attitude, bool bKeep);
    bool IsFriendlyTowards(const UOstraAIStub* Other) const { return GetAttitudeTowards(Other) == EOstraAIAttitude::Friendly; }
    bool IsFriendlyTowardsPlayer() const { return GetAttitudeTowardsPlayer() == EOstraAIAttitude::Friendly; }
    bool IsHostileTowards(const UOstraAIStub* Other) const { return GetAttitudeTowards(Other) == EOstraAIAttitude::Hostile; }
    bool IsHostileTowardsPlayer() const { return GetAttitudeTowardsPlayer() == EOstraAIAttitude::Hostile; }

    // --- perception and focus ---
    void SetPerceptionEnabled(bool bEnable);
    // Forgets the sensed and hostile sets, the agent's place among its sensed agents' observers and what the
    // perception component knows.
    void ResetPerception(bool bRequestUpdate);
    void OnTargetPerceptionUpdated(AActor* Actor, const FAIStimulus& Stimulus);
    void OnTargetPerceptionForgotten(AActor* Actor);
    // The gameplay-priority focus on the target's pawn; none clears it.
    virtual void SetFocus(UOstraAIStub* Target);
    UAIPerceptionComponent* GetPerceptionComponent() const { return PerceptionRef.Get(); }
    int32 GetNumObservers() const;
    // Initialised with its pawn and the board carries "OstraAI.CharacterStatus.AtRiskOfPunishment".
    virtual bool IsAtRiskOfPunishment() const;

    // --- movement and brain ---
    bool IsMoving() const;
    void StartBrain();
    // Stops the brain's logic with the reason "OstraAI".
    void StopBrain();

    // --- game hooks: neutral here, the game's stub fills them ---
    // The level the NPC's definition gives it where it stands: its community row's spawn-level settings applied by
    // the row's NPC definition (else the pawn's); 1 without one. RefreshLevelFromDefinition keeps it.
    virtual uint8 GetDefinitionLevel() const;
    virtual float GetCombatDistanceRadius() const { return 150.0f; }
    virtual float GetAdditionalTimeBetweenAttacks() const { return 0.0f; }
    // Draws (EquipWeapon) or stows (StowWeapon) with their animation; the answer is theirs.
    virtual bool StowOrDrawWeapon(bool bDraw);
    virtual void RequestQuickActionPointExit() {}
    virtual bool IsInCinematicMode() const { return false; }
    virtual void AddInvulnerability(UObject* Source) {}
    virtual void RemoveInvulnerability(UObject* Source) {}
    virtual bool IsExtraPoliceSpawningAllowed() const { return false; }
    // A focus ability was used; nobody hears of it until the game's agent tells them.
    virtual void OnFocusAbilityUsed(UGameplayAbility* Ability) {}
    virtual void DrawGuardAreasDebug() {}
    virtual void HandleAbilityCommitted(UGameplayAbility* Ability) {}
    // Called with the AI when a forced return to the guard area is cleared.
    virtual void OnGuardAreaReturnCleared(UOstraAISubsystem* AI) {}
    // Other agents and abilities may pick it as their target now: a valid agent; not the player while a
    // combat-against-player blocker is registered; a dead agent or one in cinematic mode only without an ability
    // system or while it drinks blood ("Abilities.DrinkBlood" on an active ability); never with "OstraAI.Flag.FakeDeath"
    // or "OstraAI.CharacterState.Untargetable" on its board.
    virtual bool IsTargetable() const;
    // Initialised and not let go, its character without "Character.State.Dead", its board not marked dead.
    bool IsAlive() const;
    // The combat path from this agent to the other, through the board's path cache; false without a board.
    bool CheckSavedPathToStub(UOstraAIStub* Other);
    virtual bool HasReactionForSituation(const FGameplayTag& Situation) const;
    // Asks the reactions controller of the agent's world to play the voice set (limited by the reactions
    // configuration when LimitByConfig); nothing without one. OnFinished may run at once when nothing plays.
    void PlayVoiceSet(const FGameplayTag& VoiceSetTag, bool bLimitByConfig);
    void PlayVoiceSetWithCallback(const FGameplayTag& VoiceSetTag, TDelegate<void()> OnFinished, bool bLimitByConfig);
    // A running reaction that a cutscene may interrupt is stopped; nothing while not initialised.
    void InterruptReaction();
    // A cutscene started in the agent's world (its cinematic service's dialogue start, bound while initialised).
    void OnCutsceneStart() { InterruptReaction(); }
    void OnAbilityCommited(UGameplayAbility* Ability);

    // --- what the game's framework and combat ask of the agent ---
    // The board leads the player and waits for him, or follows him (as a follower or a temporary one).
    virtual bool IsLeaderOrFollowerOfPlayer() const;
    // Initialised, and the running reaction's parameters make the NPC unavailable (a running-away, investigating or
    // chasing NPC refuses the player's interaction).
    virtual bool IsInteractionBlockedByReaction() const;
    // The agent's running service named by the tag (the first in pre-order); none without a service tree.
    virtual FOstraAIService* FindService(const FGameplayTag& Tag) const;
    // The service tree's root; none without one.
    FOstraAIService* GetCurrentAIService() const;
    bool HasServices() const { return GetCurrentAIService() != nullptr; }
    // The agent's kind: 1 for the player's agent, 0 for an NPC's (the player's guard comes from his combat component).
    int32 GetAgentStateValue() const { return IsPlayer() ? 1 : 0; }
    // Its attitude towards the player decides the NPC's interaction prompt: while it is initialised with its AI
    // definition, so that the factions controller answers for it.
    virtual bool IsAttitudeTowardsPlayerCounted() const;
    // Initialised and running an action (a traversal or squeeze entry waits for it).
    virtual bool IsBusy() const;
    bool IsBusyForDialogue() const override { return false; }
    // A blocked agent no longer counts as resolvable: its pawn is not spawned again.
    virtual void SetResolveBlocked(bool bBlocked) { RequestDespawn(bBlocked); }
    void RequestDespawn(bool bDespawn) { RefreshRegistration(bDespawn); }
    // The agents around this one: those it senses and those that sense it, each once, gone ones left out; none
    // without a board.
    virtual std::vector<TWeakObjectPtr<UOstraAIStub>> GetSurroundings() const;
    // The live agents of the board's aggression attacker set (shrines refuse the player while any attacks it); none
    // without a board.
    virtual std::vector<TWeakObjectPtr<UOstraAIStub>> GetAttackers() const;
    // The stow montage plays and the weapons go away when it ends (the draw equips at once, it has no wait).
    virtual bool HasPendingWeaponStowOrDrawMontage() const;
    // The pending stow ends now: its montage stops and the weapons are put away at once.
    virtual void CancelPendingWeaponStowOrDrawMontage();
    // An AI event addressed to the agent: its running services hear it. The subsystem's delivery runs the agent's
    // own body (ReceiveEventAsAgent) without the virtual call for an agent whose class keeps it.
    virtual void ReceiveEvent(const FOstraAIEvent& Event);
    // ReceiveEvent's own body; inline in OstraAIStubEventDelivery.h (include it to call).
    inline void ReceiveEventAsAgent(const FOstraAIEvent& Event);
    // Whether agents of the class run ReceiveEvent's own body: recorded as each class registers (a content class
    // has its nearest native parent's answer); false for a class never recorded.
    static bool KeepsOwnReceiveEvent(const UClass* Class);
    template <typename T>
    static void RecordDerivedClass(const UClass* Class)
    {
        RecordReceiveEvent(Class, QS_KEEPS_BASE_HOOK(T, UOstraAIStub, ReceiveEvent));
    }

    // StubStateInitialized and StubStateDeinitialized.
    uint8 StubState = 0;
    // The weapon the agent's pawn fights with ("OstraAI.Weapon..."); empty when unarmed or out of combat.
    FGameplayTag CurrentWeaponTag;
    // Run once at the end of each successful Initialize, the last registered first.
    TMulticastDelegate<void(UOstraAIStub*)> InitializedListeners;
    // Raised when the board's hostile set changed.
    TMulticastDelegate<void()> OnHostileListUpdated;
    // Wins over the row's reactions configuration.
    UAIReactionsConfig* OverridenCachedAIReactions = nullptr;
    UOstraGenericTree* Test_LogicTree = nullptr;
    // The pawn states a quest gave the NPC and its pawns to come (hostile to the player,
    // immortal, invulnerable, unconscious instead of dead), kept in the stub's record so that a save keeps them; a
    // stub without a record keeps them in UnrecordedPawnStates, for its life only.
    bool HasPawnState(EActorStubRecordFlag Flag) const { return (PersistentRecord ? PersistentRecord->Flags : UnrecordedPawnStates).Has(Flag); }
    void SetPawnState(EActorStubRecordFlag Flag, bool bSet);
    FActorStubRecordFlags UnrecordedPawnStates;
    // The level a quest gave the stub (0: none), and the agent's two level overrides (0: none): the level the agent
    // answers with, and the level its combat statistics are applied at. Not saved until the stub's record keeps a level.
    uint8 StoredLevel = 0;
    // The definition's level as RefreshLevelFromDefinition last computed it (0: not yet, asked afresh).
    uint8 DefinitionLevel = 0;
    uint8 LevelOverride = 0;
    uint8 StatsLevelOverride = 0;

    // The logic tree the agent runs (its definition's), kept from its initialisation to its teardown: the tree's path,
    // a weak reference that resolves while the asset is loaded, and the loads requested under that path.
    FSoftObjectPath LogicTreeReference;
    TWeakObjectPtr<UObject> KeptLogicTree;
    std::vector<std::shared_ptr<FStreamableHandle>> LogicTreeLoadHandles;
    // Run at the agent's teardown: the tree's clean-up when the kept reference still resolves to a generic tree, then
    // every load handle registered under the reference is cancelled, whether or not it resolved; the reference is
    // then empty.
    void ReleaseLogicTreeAsset();

protected:
    // The temporary hostility the factions controller keeps expires (bIgnoreCombat: whether or not in combat).
    void CheckHostilityExpiry(bool bIgnoreCombat);
    void UpdateRiskOfPunishment();
    void CreateBoard(const UOstraAIDef& Definition);
    void CreatePerception(const UOstraAIDef& Definition);
    void LeaveCombat();
    void SendEvent(const FGameplayTag& EventTag, FInstancedStruct Payload = FInstancedStruct());
    void BroadcastDied();
    double WorldTime() const;

    UOstraAIBoard* AIBoard = nullptr;
    FInstancedStruct Services;

private:
    // The services of Services by the event tags they subscribe to; right after the two, which every event reads
    // with it.
    FOstraAIEventRoutes EventRoutes;

protected:
    TWeakObjectPtr<UAIPerceptionComponent> PerceptionRef;
    TWeakObjectPtr<UAbilitySystemComponent> AbilitySystemRef;
    TWeakObjectPtr<UOstraCharacterMovement> MovementRef;
    FDelegateHandle AbilityCommittedHandle;
    FDelegateHandle PerceptionUpdatedHandle;
    FDelegateHandle PerceptionForgottenHandle;
    FDelegateHandle StowMontageEndedHandle;
    // OnCutsceneStart on the cinematic service's dialogue start.
    FDelegateHandle CutsceneStartHandle;
    UOstraAIStubEquipmentProxy* EquipmentProxy = nullptr;
    mutable const UOstraAIDef* CachedAIDefinition = nullptr;
    mutable UAIReactionsConfig* CachedAIReactions = nullptr;
    UOstraAIActionExecutionContext* AssetTreeQueryContext = nullptr;
    FDelegateHandle DebugNamesHandle;
    FDelegateHandle DebugAnimationsHandle;
    FDelegateHandle DebugActionsHandle;
    FDelegateHandle DebugServicesHandle;
    // The faction SetFaction stored; the empty tag when none was.
    FGameplayTag StoredFaction;

private:
    UAnimMontage* GetStowWeaponMontage();
    // Leaves the stow's montage hook and puts the weapons away.
    void FinishStowWeapon();
    uint16 AppearanceIndex = 0;
    FName BodyTypeName;
    bool bPawnDead = false;
    TSoftClassPtr<APawn> PawnClass;
    FText DisplayName;
    FGameplayTag VoiceTag;
    uint8 AppearanceRow = 0;
    // The running actions an event walks: a handler may start or end actions, so the walk goes over a copy, made in
    // this buffer kept between events; a delivery nested in the walk copies into its own.
    std::vector<UOstraAIActionExecutionContext*> EventActions;
    bool bEventActionsInUse = false;
    void DispatchEventToActions(const FOstraAIEvent& Event);
    // The running actions, then the services.
    [[gnu::noinline]] void ReceiveEventWithActions(const FOstraAIEvent& Event);
    static void RecordReceiveEvent(const UClass* Class, bool bKeepsOwn);
};
