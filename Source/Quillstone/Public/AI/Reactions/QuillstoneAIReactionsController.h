#pragma once
// The game's reactions controller: the reactions of the plug-in with what the game adds around them. Nobody reacts
// while a cinematic runs or gameplay is hidden, nor while playing its spawn montage; each voice set starts no more
// often than the reactions configuration allows; and the player's crimes (hitting a civilian, hitting a farm animal
// where punishment threatens, being seen stealing) start a five-second alarm that alerts the guards and responders
// near the player and, when nobody answers, calls extra police. It keeps, per world, what the game's conditions read
// of the frame. The settings' ReactionControllerClass names it. Game thread only; its timers fire on it.
//
//   idle --StartAlarm--> running (reports LastAlarmTag to the player's agent every 0.25 s)
//   running --5 s, a quest interaction, Deinitialize--> idle
// While running no crime starts anything; LastAlarmTag outlives the alarm, so that a chaser who finds the player
// again restarts the same one.
#include "Core/Delegate.h"
#include "Court/CourtSettings.h"
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"
#include "OstraAIControllers.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <set>
#include <vector>

class AActor;
class UCinematicSubsystem;
class UGameplayVisibilitySubsystem;

class UQuillstoneAIReactionsController : public UOstraAIReactionsController
{
    QS_CLASS(UQuillstoneAIReactionsController, UOstraAIReactionsController)
public:
    // The court's alert stage and whether the player's agent was in combat, as of this frame's Tick (High without a
    // court). Low and false before the first tick.
    EAlertStage CachedAlertStage = EAlertStage::Low;
    bool bCachedPlayerInCombat = false;

    // The world's game reactions controller; none when the world's AI runs another kind or there is no AI.
    static UQuillstoneAIReactionsController* Get();

    // Caches the world's cinematic service and the game instance's gameplay-visibility service.
    void Initialize() override;
    // Ends a running alarm and lets go of the player's combat component.
    void Deinitialize() override;
    // The two per-frame values first, then the plug-in's tick.
    void Tick(float DeltaSeconds) override;
    // Thefts, chasers that find the player again, hits on civilians and quest interactions, then the plug-in's
    // handling.
    void OnEvent(const FOstraAIEvent& Event) override;
    // Listens to the hits of the player's combat component.
    void OnPlayerStubInitialized(UOstraAIStub* Stub) override;

    // A cinematic runs, or gameplay is hidden.
    bool AreReactionsSuppressed() const override;
    // The agent's pawn is a cinematic character in some dialogue.
    bool IsStubInDialogue(const UOstraAIStub* Stub) const override;
    // Plays nothing for no tag, an NPC definition without reaction voice, a pawn that is not a cinematic character,
    // a limit below 1 or a voice set that started as often as its limit within its window (with bLimitByConfig). A
    // request the cinematic service refuses runs OnFinished at once.
    void RequestVoiceSet(UOstraAIStub* Stub, const FGameplayTag& VoiceSetTag, bool bLimitByConfig, TDelegate<void()> OnFinished) override;
    // Ends the alarm at once and stops every running chase-and-catch reaction.
    void OnQuestInteractionStarted() override;
    // Stops every running chase-and-catch reaction; sending the police away does so first.
    void StopChaseReactions() override;
    void OnSendPoliceAway() override { StopChaseReactions(); }
    // Every situation is blocked while the agent's pawn plays its spawn montage; else the plug-in's filters decide.
    bool IsSituationBlocked(const UOstraAIStub* Stub, const FGameplayTag& Situation) const override;

    // The player's combat component hit Target: a farm animal's hit raises the hit-animal alarm.
    void OnHitDetected(UOstraAIStub* AIStub, AActor* Target);
    bool IsAlarmRunning() const { return AlarmReportTimer.IsValid(); }

    // Creature type names whose hit by the player raises the hit-animal alarm; filled when the player's agent
    // initialises.
    std::set<FName> AnimalCreatureTypes;
    mutable TWeakObjectPtr<UCinematicSubsystem> CinematicSubsystem;
    TWeakObjectPtr<UGameplayVisibilitySubsystem> GameplayVisibilitySubsystem;
    // World seconds of the recent starts of each voice set, kept only for requests limited by the configuration.
    std::map<FGameplayTag, std::vector<double>> VoiceSetStartTimes;
    // The event tag of the alarm started last; kept after it ends.
    FGameplayTag LastAlarmTag;
    FTimerHandle AlarmReportTimer;
    FTimerHandle AlarmEndTimer;
    FDelegateHandle PlayerHitDetectedHandle;
    // The combat component that binding is on.
    TWeakObjectPtr<class UCombatComponentBase> PlayerCombatComponent;

    // Seconds between the reports of a running alarm, and its length.
    static constexpr float AlarmReportInterval = 0.25f;
    static constexpr float AlarmDuration = 5.0f;
    // The longest combat path (cm) over which a chaser who senses the player restarts the alarm.
    static constexpr float ChaseRestartPathLength = 2000.0f;

private:
    void OnItemStolen(const FOstraAIEvent& Event);
    void RaiseAlarm(UOstraAIStub* PlayerStub, const FGameplayTag& AlarmTag);
    // Turns the witnessing guards against the player and marks the responders; asks for extra police when nobody
    // answers and the flag allows it.
    void AlertNearbyStubs(const UOstraAISituationProcessor& Processor, const FGameplayTag& AlarmTag, bool bExtraPolice);
    void StartAlarm(const FGameplayTag& AlarmTag);
    void ReportAlarm();
    void EndAlarm();
    // The chasing recipient of a sensed-list update restarts the alarm when it reaches the player.
    void OnChaserSensedListUpdated(UOstraAIStub* Recipient);
    class UOstraAISubsystem* GetAI() const;
    UCinematicSubsystem* GetCinematics() const;
    double Now() const;
};
