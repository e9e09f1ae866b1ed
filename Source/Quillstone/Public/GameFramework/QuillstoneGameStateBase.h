#pragma once
// The game state of every game map: where the HUD and menus find quest events. It listens to the quest
// journal and raises the journal's events as its own, moves game time on when an objective with a time
// progression succeeds, and tells the community and respawn services about game time.
//
// The journal and the time system outlive the map: the game state's bindings on them are weak and are
// removed at its end of play, so that a later map never calls into a destroyed game state.
#include "Core/Delegate.h"
#include "Core/Guid.h"
#include "Core/ScriptDelegate.h"
#include "Framework/GameStateBase.h"
#include "Object/WeakObjectPtr.h"

#include "TimeSystem/TimeSystemTypes.h"

class UCommunityRespawnServiceInterface;
class UCommunitySystemInterface;
class UGameplayVisibilitySubsystem;
class UJournal;
class UQuest;
class UTimeSystemInterface;
struct FObjective;

class AQuillstoneGameStateBase : public AGameStateBase
{
    QS_CLASS(AQuillstoneGameStateBase, AGameStateBase)
public:
    // The journal's events raised again (script events).
    TMulticastDelegate<void(UQuest* Quest, bool bSilent)> OnQuestAddedMulticastDelegate;
    TMulticastDelegate<void(UQuest* Quest, bool bSilent)> OnQuestUpdatedMulticastDelegate;
    TMulticastDelegate<void(UQuest* Quest, const FObjective& Objective, bool bSilent)> OnQuestObjectiveUpdatedMulticastDelegate;
    TMulticastDelegate<void(UQuest* Quest, const FGuid& ObjectiveGuid, bool bSilent)> OnQuestTrackedMulticastDelegate;
    TMulticastDelegate<void(UQuest* Quest, bool bSilent)> OnQuestEndedMulticastDelegate;

    // The journal listened to: the quest system's, or an empty one when there is no quest system.
    UJournal* GetQuestJournal() const { return QuestJournal.Get(); }

    // --- handlers of the journal's events (script-callable) ---
    void OnQuestAdded(UQuest* Quest, bool bSilent);
    void OnQuestUpdated(UQuest* Quest, bool bSilent);
    // A succeeded objective moves game time (to its target hour or by its progression type) and pushes the
    // time-passed notification when time moved; the quest's map pins are refreshed in every case.
    void OnQuestObjectiveUpdated(UQuest* Quest, const FObjective& Objective, bool bSilent);
    void OnQuestTracked(UQuest* Quest, const FGuid& ObjectiveGuid, bool bSilent);
    void OnQuestEnded(UQuest* Quest, bool bSilent);

    // Game time moved from Previous to Current (milliseconds): elapsed whole hours reach the respawn
    // service and the new hour of day the community system.
    void HandleTimeChanged(int64 PreviousTime, int64 CurrentTime);
    void HandleDayPhaseChanged(EDayPhase Phase);

    // The label of an actor in the population system's diagnostics: its name, with its quest identity tags.
    static FString GetActorLabel(const AActor* Actor);

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    void BindQuestJournal();
    void UnbindQuestJournal();
    bool IsGameplayVisible() const;
    class UMappinSystemInterface* FindMappins() const;

    TWeakObjectPtr<UJournal> QuestJournal;
    TWeakObjectPtr<UJournal> OwnedEmptyJournal;
    TWeakObjectPtr<UCommunitySystemInterface> CommunitySystem;
    TWeakObjectPtr<UCommunityRespawnServiceInterface> RespawnService;
    TWeakObjectPtr<UGameplayVisibilitySubsystem> VisibilitySubsystem;
    TWeakObjectPtr<UTimeSystemInterface> TimeSystem;
    FDelegateHandle TimeChangedHandle;
    FDelegateHandle DayPhaseChangedHandle;
};
