/*
 * Supplies the authored data that starts and tunes an agent's reaction; the behaviour itself is
 * run elsewhere. An FOstraAIHandledSituations entry, or one of its random alternatives, holds one
 * of these records in an FInstancedStruct. When a situation is signalled, the processor can weigh
 * the record's activation distance against the instigator, and it starts the runner's task that
 * bears the record's reaction name. The record started is then held in the agent's
 * FOstraAIRunningReactionContext. Two macros generate the overrides that the kinds have in common,
 * so a kind spells out just its fields and, where it has a rule of its own, CanReact.
 */
#pragma once
// The parameters of a reaction, one kind per reaction. Besides its numbers a kind names itself ("Reaction_" and the
// kind), gives the distance beyond which it is not offered (0: no limit), whether it may start now, and three marks
// the reactions controller reads: the NPC counts as unavailable, the agent reports the reaction to its actor stub,
// and a cutscene interrupts it.
#include "Params/OstraAIParams.h"
#include "Object/InstancedStruct.h"

// A forward declaration is enough, because stubs appear here only as pointers.
class UOstraAIStub;

// The defaults are the permissive case: no distance limit, free to start, no marks. A kind
// overrides what differs, so one that leaves out CanReact can start for whatever owner and
// instigator it is asked about.
struct FOstraAIParams_Reaction : FOstraAIParams
{
    // The override of GetScriptStruct below makes a record seen through a base reference report
    // its concrete kind. A kind without its own override would report its parent's struct.
    QS_DERIVED_STRUCT(FOstraAIParams_Reaction, FOstraAIParams)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    // This name is the link to the behaviour: the processor starts the runner's task of the same
    // name. If no task has it, the reaction still counts as chosen but nothing starts.
    virtual FName GetReactionName() const;
    // The processor's distance test treats a value of at most 0.0001 as no limit, so 0 means
    // offered at whatever distance, not switched off.
    virtual float GetActivationDistance() const { return 0.0f; }
    // Whether the reaction may start now for the owner and instigator (either may be none). An engagement that is
    // forced makes a neutral instigator the owner's hostile first.
    virtual bool CanReact(UOstraAIStub* Owner, UOstraAIStub* Instigator) const { return true; }
    virtual bool BlocksCharacterAvailability() const { return false; }
    // Separate from the availability mark. Each kind here that blocks availability also reports,
    // but GoToSituationOrigin, Observe, ObserveAndStepBack and VoiceOver report without blocking.
    virtual bool ReportsToActorStub() const { return false; }
    virtual bool IsInteruptableByCutscene() const { return false; }
};

// The numbers are written out so that reordering the names does not change the value each one
// stands for.
QS_ENUM(FOstraAIParams_Reaction_AlertGuard_BehaviourType, uint8, AlertNearest = 0, AlertRandom = 1, AlertFarthest = 2)

// A time or distance range whose ends both count.
struct FOstraAISimpleFloatRange
{
    // The field order matters: a brace list such as {5.0f, 7.0f} fills Min first and Max second,
    // so swapping the two members would silently reverse such values.
    QS_STRUCT(FOstraAISimpleFloatRange)
    float Min = 0.0f;
    // Nothing here forces Max to be at least Min. The processor's draw is Min + r * (Max - Min)
    // with r from 0 to 1, so for 5 and 7 an r of 0.25 gives 5.5, and the default pair of zeros
    // gives 0.
    float Max = 0.0f;
};

// The kind's own struct report, name, description and marks.
#define OSTRA_AI_REACTION_KIND(Kind, Description, bBlocks, bReports, bCutscene)                                        \
    QS_DERIVED_STRUCT(FOstraAIParams_Reaction_##Kind, FOstraAIParams_Reaction)                                         \
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }                                   \
    FString GetDescription() const override { return Description; }                                                    \
    FName GetReactionName() const override                                                                             \
    {                                                                                                                  \
        static const FName Name("Reaction_" #Kind);                                                                    \
        return Name;                                                                                                   \
    }                                                                                                                  \
    bool BlocksCharacterAvailability() const override { return bBlocks; }                                              \
    bool ReportsToActorStub() const override { return bReports; }                                                      \
    bool IsInteruptableByCutscene() const override { return bCutscene; }

// Field is the name of a member of the struct that uses the macro. It may be declared after the
// macro, since member function bodies are compiled once the whole struct is known. The value is
// read at each call, so the result follows the authored field.
#define OSTRA_AI_REACTION_DISTANCE(Field)                                                                              \
    float GetActivationDistance() const override { return Field; }

// Random times and delays ("Vector2D" fields) are (minimum, maximum) seconds.
struct FOstraAIParams_Reaction_AlertGuard : FOstraAIParams_Reaction
{
    // The last three arguments are, in order, blocks availability, reports to the actor stub, and
    // interrupted by a cutscene. Here they give a kind named "Reaction_AlertGuard" that does the
    // first two. SearchDistance is not wired to GetActivationDistance, so it does not limit when
    // the reaction is offered.
    OSTRA_AI_REACTION_KIND(AlertGuard, "Alert Guard", true, true, false)
    float SearchDistance = 0.0f;
    FGameplayTag Faction;
    FOstraAIParams_Reaction_AlertGuard_BehaviourType Behaviour = FOstraAIParams_Reaction_AlertGuard_BehaviourType::AlertNearest;
    FGameplayTag InitialVoiceOver;
    FGameplayTag RepeatedVoiceOver;
    FVector2D VoiceOverRandomTime;
    FGameplayTag AlertVoiceOver;
    float AcceptanceDistance = 0.0f;
    FGameplayTag GuardReaction;
    // The field's type does not restrict what the record holds, so code that reads it has to check
    // the struct type, and has to expect it empty.
    FInstancedStruct PawnNextReaction;
};

struct FOstraAIParams_Reaction_Alerted : FOstraAIParams_Reaction
{
    // None of the distances below is the activation distance. Without the distance macro the
    // base's 0 stands, and the kind is offered however far away the instigator is.
    OSTRA_AI_REACTION_KIND(Alerted, "Alerted", true, true, false)
    FGameplayTag InitialVoiceOver;
    FGameplayTag RepeatedVoiceOver;
    FVector2D VoiceOverRandomTime;
    FGameplayTag FoundVoiceOver;
    FGameplayTag StopVoiceOver;
    float AcceptanceDistance = 0.0f;
    float ReachedDistance = 0.0f;
    float SearchTimer = 0.0f;
    float StopSearchDistance = 0.0f;
};

struct FOstraAIParams_Reaction_BackToOrigin : FOstraAIParams_Reaction
{
    // It has no fields of its own: the name alone selects the behaviour.
    OSTRA_AI_REACTION_KIND(BackToOrigin, "Back To Origin", false, false, false)
};

// At most three run at a time.
struct FOstraAIParams_Reaction_ChaseAndCatch : FOstraAIParams_Reaction
{
    OSTRA_AI_REACTION_KIND(ChaseAndCatch, "Chase And Catch", true, true, false)
    static constexpr int32 MaxRunning = 3;
    // An FName, unlike the gameplay tags used for the voice fields.
    FName DialogueInput = FName("Start");
    FGameplayTag VoiceSet;
    // Owner and Instigator may each be null here, as for the base.
    bool CanReact(UOstraAIStub* Owner, UOstraAIStub* Instigator) const override;
};

// With bForce a neutral instigator becomes hostile first; then only while a hostile can be reached.
struct FOstraAIParams_Reaction_EngageInCombat : FOstraAIParams_Reaction
{
    OSTRA_AI_REACTION_KIND(EngageInCombat, "Engage In Combat", false, false, false)
    OSTRA_AI_REACTION_DISTANCE(ActivationDistance)
    float ActivationDistance = 0.0f;
    // Unlike FOstraAISimpleFloatRange, each bound of an FFloatRange states for itself whether its
    // end counts.
    FFloatRange InitialDelay;
    FGameplayTag VoiceSet;
    bool bForce = false;
    // The const covers this record only. With bForce the call can change the attitude between the
    // two agents, so do not use it as a free query: asking and then not starting can still leave
    // them hostile.
    bool CanReact(UOstraAIStub* Owner, UOstraAIStub* Instigator) const override;
};

struct FOstraAIParams_Reaction_EngageInDialogue : FOstraAIParams_Reaction
{
    OSTRA_AI_REACTION_KIND(EngageInDialogue, "Engage In Dialogue", false, false, false)
};

struct FOstraAIParams_Reaction_FormationStartCombat : FOstraAIParams_Reaction
{
    OSTRA_AI_REACTION_KIND(FormationStartCombat, "Formation Start Combat", false, false, false)
};

// Only while the player stands in the owner's guard area (or there is no player or area).
struct FOstraAIParams_Reaction_GoToSituationOrigin : FOstraAIParams_Reaction
{
    OSTRA_AI_REACTION_KIND(GoToSituationOrigin, "Go To Situation Origin", false, true, false)
    OSTRA_AI_REACTION_DISTANCE(ActivationDistance)
    FGameplayTag StartVoiceSet;
    // With 2000 an instigator 1900 away passes the distance test and one 2100 away fails it.
    // Setting 0 lifts the limit.
    float ActivationDistance = 2000.0f;
    float StopDistance = 500.0f;
    bool bKeepApproaching = false;
    // Half open: 500 belongs to the range, 800 does not. The lower end equals the default
    // StopDistance, so look at both when changing either.
    FFloatRange KeepDistance{FFloatRangeBound::Inclusive(500.0f), FFloatRangeBound::Exclusive(800.0f)};
    float EndReactionAfter = 2.0f;
    FGameplayTag ContinuousVoiceSet;
    FGameplayTag Action;
    FVector2D VoiceOverTime{5.0, 10.0};
    bool CanReact(UOstraAIStub* Owner, UOstraAIStub* Instigator) const override;
};

struct FOstraAIParams_Reaction_HideFromFight : FOstraAIParams_Reaction
{
    // The description is display text and can differ from the kind's name. Renaming the kind
    // itself changes the reaction name, and with it the task that is looked up.
    OSTRA_AI_REACTION_KIND(HideFromFight, "Hide from Fight", true, true, false)
    FGameplayTag VoiceOver;
    float DistanceFromFight = 0.0f;
    bool bDontRunFromFriendlies = false;
    bool bAlwaysRunFromPlayer = false;
};

struct FOstraAIParams_Reaction_InvestigateDeadBody : FOstraAIParams_Reaction
{
    // The activation distance need not be called ActivationDistance: here SuspicionRange takes
    // that part, so changing it also changes from how far the reaction is offered.
    OSTRA_AI_REACTION_KIND(InvestigateDeadBody, "Investigate Dead Body", true, true, false)
    OSTRA_AI_REACTION_DISTANCE(SuspicionRange)
    float SuspicionRange = 0.0f;
    float ApproachDistance = 0.0f;
    float SearchRadius = 0.0f;
    float SearchTimeMin = 0.0f;
    float SearchTimeRandom = 0.0f;
    float CheckingTimeMin = 0.0f;
    float CheckingRandom = 0.0f;
    FGameplayTag BodyNoticedVO;
    FGameplayTag NearBodyVO;
    FGameplayTag BodyCheckedVO;
    FGameplayTag SearchVO;
    FGameplayTag SearchOverVO;
    FGameplayTag SearchFoundVO;
};

struct FOstraAIParams_Reaction_InvestigateSuspiciousIntruder : FOstraAIParams_Reaction
{
    // One of the two kinds here that a cutscene interrupts; the other is
    // PersuadeToStopForbiddenAction.
    OSTRA_AI_REACTION_KIND(InvestigateSuspiciousIntruder, "Investigate Suspicious Intruder", true, true, true)
    OSTRA_AI_REACTION_DISTANCE(SuspicionRange)
    float SuspicionRange = 0.0f;
    FGameplayTag SuspicionVO;
    // Only SuspicionRange decides whether the reaction is offered. Nothing here enforces an order
    // among the suspicion, recognition and escape ranges, so the authored values must be kept
    // consistent.
    float RecognitionRange = 0.0f;
    FGameplayTag RecognitionVO;
    float EscapeRange = 0.0f;
    FGameplayTag EscapeVO;
    float TimeToAttack = 0.0f;
};

struct FOstraAIParams_Reaction_Observe : FOstraAIParams_Reaction
{
    OSTRA_AI_REACTION_KIND(Observe, "Observe", false, true, false)
    OSTRA_AI_REACTION_DISTANCE(ActivationDistance)
    float ActivationDistance = 0.0f;
    FGameplayTag VoiceSet;
    FGameplayTag Action;
    FVector2D RandomActionTime;
    bool bDrawWeapon = false;
    // Independent of ActivationDistance, which only governs the offer. Nothing here keeps one
    // larger than the other.
    float DeactivationDistance = 0.0f;
    float DeactivationTimeout = 0.0f;
    bool bStartCombatIfContinued = false;
    float CombatTimeout = 0.0f;
};

struct FOstraAIParams_Reaction_ObserveAndStepBack : FOstraAIParams_Reaction
{
    OSTRA_AI_REACTION_KIND(ObserveAndStepBack, "Observe And Step Back", false, true, false)
    OSTRA_AI_REACTION_DISTANCE(ActivationDistance)
    float ActivationDistance = 0.0f;
    FGameplayTag VoiceSet;
    bool bDrawWeapon = false;
    float DistanceThreshold = 0.0f;
    // Has no default bounds written here, unlike the DistanceRange of RunAway, so it needs
    // authored values.
    FFloatRange DistanceRange;
    float DeactivationDistance = 0.0f;
    float DeactivationTimeout = 0.0f;
    bool bStartCombatIfContinued = false;
    float CombatTimeout = 0.0f;
    float MaxStepBackDistance = 0.0f;
};

struct FOstraAIParams_Reaction_OnPathBlocked : FOstraAIParams_Reaction
{
    OSTRA_AI_REACTION_KIND(OnPathBlocked, "On Path Blocked", false, false, false)
};

struct FOstraAIParams_Reaction_PauseFormation : FOstraAIParams_Reaction
{
    OSTRA_AI_REACTION_KIND(PauseFormation, "Pause Formation", false, false, false)
    FGameplayTag AggressionVoiceOver;
    FGameplayTag RepeatableVoiceOver;
    FGameplayTag RepeatableAction;
    FVector2D ObserveDelay{0.5, 1.5};
    FVector2D VoiceSetRepeatableTimer{8.0, 15.0};
    FVector2D AggressionTimer{2.0, 5.0};
    FVector2D CombatTimer{15.0, 25.0};
    FVector2D MovementTimer{5.0, 10.0};
    float AproachDistance = 250.0f;
};

struct FOstraAIParams_Reaction_PersuadeIntruderToLeaveGuardArea : FOstraAIParams_Reaction
{
    OSTRA_AI_REACTION_KIND(PersuadeIntruderToLeaveGuardArea, "Persuade Intruder To Leave Guard Area", true, true, false)
    FGameplayTag VoiceSetInitial;
    FGameplayTag VoiceSet;
    FGameplayTag VoiceSetAggressive;
    FGameplayTag VoiceSetAttack;
    // Filled in the order Min, Max; both 5 and 7 can be meant, since both ends count.
    FOstraAISimpleFloatRange WarningInterval{5.0f, 7.0f};
    FGameplayTag Action;
    float TimeToAttack = 10.0f;
    float FollowDistance = 250.0f;
    float ModifierMaxTime = 10.0f;
    // Single-precision values widened, as authored.
    FVector2D ModifierGuardArea{double(0.8f), double(0.9f)};
    // 0.5 is exact in binary and needs no widening. 0.7f widened is about 0.69999999, not the
    // double 0.7, so dropping the cast would change the value slightly.
    FVector2D ModifierGuard{0.5, double(0.7f)};
};

struct FOstraAIParams_Reaction_PersuadeToStopForbiddenAction : FOstraAIParams_Reaction
{
    OSTRA_AI_REACTION_KIND(PersuadeToStopForbiddenAction, "Persuade To Stop Forbidden Action", true, true, true)
    FGameplayTag Action;
    FGameplayTag VoiceOver;
    FGameplayTag VoiceOverInitial;
    FGameplayTag VoiceOverOnStop;
    FGameplayTag VoiceOverOnCombat;
    FVector2D VoiceOverTime{5.0, 10.0};
    bool bStartCombatIfRepeated = false;
    int32 RepeatitionsNumber = 1;
    bool bDrawWeapon = false;
    // The only flag of this kind that is on by default; bDrawWeapon above is off, so set the two
    // deliberately rather than assuming they agree.
    bool bDrawWeaponOnStart = true;
    float DrawWeaponAfterTime = 5.0f;
    int32 DrawWeaponAfterRepetitions = 0;
    bool bFollow = false;
    float StartCombatTimer = 10.0f;
    float ReactionStopTimer = 10.0f;
    float FollowDistance = 250.0f;
};

// Not towards a sensed hostile instigator, nor without owner, instigator or board.
struct FOstraAIParams_Reaction_ReactToBloodDrinking : FOstraAIParams_Reaction
{
    // Nothing to author: whether it starts rests on CanReact, and the activation distance stays
    // unlimited.
    OSTRA_AI_REACTION_KIND(ReactToBloodDrinking, "React to Blood Drinking", false, false, false)
    bool CanReact(UOstraAIStub* Owner, UOstraAIStub* Instigator) const override;
};

struct FOstraAIParams_Reaction_ResumeFormation : FOstraAIParams_Reaction
{
    OSTRA_AI_REACTION_KIND(ResumeFormation, "Resume Formation", false, false, false)
    FGameplayTag VoiceOver;
};

struct FOstraAIParams_Reaction_RunAway : FOstraAIParams_Reaction
{
    OSTRA_AI_REACTION_KIND(RunAway, "Run Away", true, true, false)
    OSTRA_AI_REACTION_DISTANCE(ActivationDistance)
    float ActivationDistance = 500.0f;
    FGameplayTag VoiceSet;
    FGameplayTag VoiceSetRepeatable;
    FVector2D VoiceSetRepeatableTimer{2.0, 10.0};
    FGameplayTag ActionAtGoal;
    float DistanceThreshold = 200.0f;
    // 1200 counts and 1500 does not. The range lies wholly beyond the default ActivationDistance
    // of 500, and well inside MaxRunAwayDistance.
    FFloatRange DistanceRange{FFloatRangeBound::Inclusive(1200.0f), FFloatRangeBound::Exclusive(1500.0f)};
    float DeactivationTimeout = 10.0f;
    float RememberFor = 300.0f;
    float MaxRunAwayDistance = 7500.0f;
    bool bPanicking = false;
};

// Only while the owner is not hostile to the instigator yet.
struct FOstraAIParams_Reaction_SetInstigatorAsHostile : FOstraAIParams_Reaction
{
    OSTRA_AI_REACTION_KIND(SetInstigatorAsHostile, "Set Instigator As Hostile", false, false, false)
    FGameplayTag VoiceOver;
    // Once the owner is hostile to the instigator this answers false, which keeps the reaction
    // from being started again for the same pair.
    bool CanReact(UOstraAIStub* Owner, UOstraAIStub* Instigator) const override;
};

// Only while the owner is not hostile to the player yet.
struct FOstraAIParams_Reaction_SetPlayerAsHostile : FOstraAIParams_Reaction
{
    OSTRA_AI_REACTION_KIND(SetPlayerAsHostile, "Set Player As Hostile", false, false, false)
    FGameplayTag VoiceOver;
    // The Instigator argument may be some other agent; the answer turns on the owner's attitude to
    // the player.
    bool CanReact(UOstraAIStub* Owner, UOstraAIStub* Instigator) const override;
};

struct FOstraAIParams_Reaction_StartedRaining : FOstraAIParams_Reaction
{
    // Distance below is not the activation distance, so the base's unlimited 0 applies to the
    // offer.
    OSTRA_AI_REACTION_KIND(StartedRaining, "Started Raining", false, false, false)
    float Distance = 0.0f;
    FGameplayTag ActionPointTag;
    bool bAnyActionPointTag = false;
    bool bOnlyReactionActionPoints = false;
    bool bUnderRoofCheck = false;
};

struct FOstraAIParams_Reaction_StaticFear : FOstraAIParams_Reaction
{
    // ActivationDistance defaults to 0 here, so an entry left unedited is offered at whatever
    // distance, whereas RunAway starts out limited to 500.
    OSTRA_AI_REACTION_KIND(StaticFear, "Static Fear", true, true, false)
    OSTRA_AI_REACTION_DISTANCE(ActivationDistance)
    float ActivationDistance = 0.0f;
    FGameplayTag VoiceSet;
    float DeactivationTimeout = 0.0f;
    bool bDeactivateIfSignalNotReceived = false;
    FVector2D VoiceOverRandomTime;
    float RememberFor = 0.0f;
    bool bPanicking = false;
};

struct FOstraAIParams_Reaction_VoiceOver : FOstraAIParams_Reaction
{
    // Reports to the actor stub but leaves the NPC available, unlike the kinds that occupy the
    // agent.
    OSTRA_AI_REACTION_KIND(VoiceOver, "Voice Over", false, true, false)
    OSTRA_AI_REACTION_DISTANCE(ActivationDistance)
    float ActivationDistance = 0.0f;
    FGameplayTag VoiceSet;
    FGameplayTag Action;
};
