/*
 * Links the quest journal and the game clock to the systems that react to them. BeginPlay binds
 * the journal, caches the subsystems, subscribes to the clock and then activates the population.
 * Journal events arrive in the OnQuest handlers, which update time or map markers where needed and
 * then pass the event on through this class's own multicast delegates. Clock events become
 * whole-hour steps for the respawn service and the community system. EndPlay undoes the bindings.
 */
#include "GameFramework/QuillstoneGameStateBase.h"
#include "CommunityRespawnServiceInterface.h"
#include "CommunitySystemInterface.h"
#include "GameplayVisibilitySubsystem.h"
#include "Journal.h"
#include "MappinSystemInterface.h"
#include "PopulationSystemInterface.h"
#include "QuestComponent.h"
#include "QuestObjective.h"
#include "QuestSystemInterface.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "UISystem/Notifications/NotificationSystemLibrary.h"
#include "Core/StringUtils.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AQuillstoneGameStateBase, "Quillstone", [](auto& C) { C.Config("Game"); })

namespace
{
using FJournalEvent = TScriptDelegate<void(UQuest*, bool)>;
// These names are the keys of the journal bindings: BindQuestJournal adds each delegate under its
// name and UnbindQuestJournal removes it by the same one.
const FName OnQuestAddedName("OnQuestAdded");
const FName OnQuestUpdatedName("OnQuestUpdated");
const FName OnQuestObjectiveUpdatedName("OnQuestObjectiveUpdated");
const FName OnQuestTrackedName("OnQuestTracked");
const FName OnQuestEndedName("OnQuestEnded");

// Integer division drops the minutes, so 13:59 gives 13.
int64 HourOfDay(int64 Time) { return GameTime::TimeOfDay(Time) / GameTime::MsPerHour; }
} // namespace

void AQuillstoneGameStateBase::BeginPlay()
{
    AGameStateBase::BeginPlay();
    BindQuestJournal();

    UWorld* World = GetWorld();
    UGameInstance* GameInstance = GetGameInstance();
    // The cached subsystems may be missing, so each use below tests its pointer again.
    CommunitySystem = World ? World->GetSubsystem<UCommunitySystemInterface>() : nullptr;
    RespawnService = World ? World->GetSubsystem<UCommunityRespawnServiceInterface>() : nullptr;
    VisibilitySubsystem = GameInstance ? GameInstance->GetSubsystem<UGameplayVisibilitySubsystem>() : nullptr;
    TimeSystem = GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr;
    if (UTimeSystemInterface* Time = TimeSystem.Get())
    {
        // The handles are the only means of removing these two subscriptions in EndPlay.
        TimeChangedHandle = Time->AddOnInterpolatedDayTimeChanged(
            TDelegate<void(int64, int64)>::CreateUObject(this, &AQuillstoneGameStateBase::HandleTimeChanged));
        DayPhaseChangedHandle =
            Time->AddOnDayPhaseChanged(TDelegate<void(EDayPhase)>::CreateUObject(this, &AQuillstoneGameStateBase::HandleDayPhaseChanged));
        if (UCommunitySystemInterface* Community = CommunitySystem.Get())
        {
            // The clock events report changes only, so the starting hour has to be handed over
            // once here.
            Community->SetCurrentHour(uint8(HourOfDay(Time->GetCurrentTime())));
        }
    }
    if (auto* Population = World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr)
    {
        // Comes after the community has received its hour. GetActorLabel is passed as a plain
        // function and must work without a game state instance.
        Population->ActivatePopulation(&AQuillstoneGameStateBase::GetActorLabel);
    }
}

void AQuillstoneGameStateBase::EndPlay(EEndPlayReason Reason)
{
    AGameStateBase::EndPlay(Reason);
    UnbindQuestJournal();
    // The clock comes from the game instance and can outlive this game state, so its callbacks are
    // removed by hand.
    if (UTimeSystemInterface* Time = TimeSystem.Get())
    {
        Time->RemoveOnInterpolatedDayTimeChanged(TimeChangedHandle);
        Time->RemoveOnDayPhaseChanged(DayPhaseChangedHandle);
    }
    TimeChangedHandle.Reset();
    DayPhaseChangedHandle.Reset();
}

void AQuillstoneGameStateBase::BindQuestJournal()
{
    // An empty journal first, so that listeners always find one; the quest system's replaces it.
    UJournal* Empty = NewObject<UJournal>(GetTransientPackage());
    QuestJournal = Empty;
    // Set only while this object is responsible for discarding the journal. A journal that comes
    // from the quest system is never recorded here.
    OwnedEmptyJournal = Empty;
    UGameInstance* GameInstance = GetGameInstance();
    auto* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    if (!Quests)
    {
        return;
    }
    // A quest system exists, so the placeholder is given up before QuestJournal is pointed at the
    // real journal.
    Empty->MarkAsGarbage();
    OwnedEmptyJournal.Reset();
    QuestJournal = Quests->GetJournal();
    UJournal* Journal = QuestJournal.Get();
    if (!Journal)
    {
        return;
    }
    // Each binding is identified by this object and a name, so binding again does not deliver an
    // event twice.
    Journal->OnQuestAdded.AddUnique(FJournalEvent::Create(this, OnQuestAddedName, &AQuillstoneGameStateBase::OnQuestAdded));
    Journal->OnQuestUpdated.AddUnique(FJournalEvent::Create(this, OnQuestUpdatedName, &AQuillstoneGameStateBase::OnQuestUpdated));
    Journal->OnQuestObjectiveUpdated.AddUnique(TScriptDelegate<void(UQuest*, const FObjective&, bool)>::Create(
        this, OnQuestObjectiveUpdatedName, &AQuillstoneGameStateBase::OnQuestObjectiveUpdated));
    Journal->OnQuestTracked.AddUnique(
        TScriptDelegate<void(UQuest*, const FGuid&, bool)>::Create(this, OnQuestTrackedName, &AQuillstoneGameStateBase::OnQuestTracked));
    Journal->OnQuestEnded.AddUnique(FJournalEvent::Create(this, OnQuestEndedName, &AQuillstoneGameStateBase::OnQuestEnded));
}

void AQuillstoneGameStateBase::UnbindQuestJournal()
{
    // The empty journal of a map without quests goes with its game state.
    if (UJournal* Empty = OwnedEmptyJournal.Get())
    {
        Empty->MarkAsGarbage();
    }
    OwnedEmptyJournal.Reset();
    if (UJournal* Journal = QuestJournal.Get())
    {
        Journal->OnQuestAdded.Remove(this, OnQuestAddedName);
        Journal->OnQuestUpdated.Remove(this, OnQuestUpdatedName);
        Journal->OnQuestObjectiveUpdated.Remove(this, OnQuestObjectiveUpdatedName);
        Journal->OnQuestTracked.Remove(this, OnQuestTrackedName);
        Journal->OnQuestEnded.Remove(this, OnQuestEndedName);
    }
}

bool AQuillstoneGameStateBase::IsGameplayVisible() const
{
    const UGameplayVisibilitySubsystem* Visibility = VisibilitySubsystem.Get();
    // Without the visibility subsystem gameplay counts as not visible.
    return Visibility && Visibility->IsGameplayVisible();
}

void AQuillstoneGameStateBase::HandleTimeChanged(int64 PreviousTime, int64 CurrentTime)
{
    const int64 PreviousDay = GameTime::CalendarDay(PreviousTime);
    const int64 CurrentDay = GameTime::CalendarDay(CurrentTime);
    const int64 NewHour = HourOfDay(CurrentTime);
    // The day test catches jumps of whole days: from 10:00 to 10:00 on the next day the hour is
    // the same, yet 24 hours have to be processed.
    if (HourOfDay(PreviousTime) == NewHour && CurrentDay <= PreviousDay)
    {
        return;
    }
    const bool bVisible = IsGameplayVisible();
    // Each time is divided before subtracting, so this counts hour boundaries crossed and not the
    // time passed. From 10:59 to 11:01 gives 1 although two minutes went by, and from 23:30 to
    // 00:10 also gives 1, with the day change reported separately.
    const int64 ElapsedHours = CurrentTime / GameTime::MsPerHour - PreviousTime / GameTime::MsPerHour;
    if (ElapsedHours == 0)
    {
        return;
    }
    if (UCommunityRespawnServiceInterface* Respawn = RespawnService.Get())
    {
        Respawn->AdvanceTime(ElapsedHours, CurrentDay > PreviousDay);
    }
    if (UCommunitySystemInterface* Community = CommunitySystem.Get())
    {
        // Only the final hour is requested: a jump from 8 to 12 asks for 12 once, not for the
        // hours between.
        Community->SetRequestedHour(uint8(NewHour), bVisible);
    }
}

void AQuillstoneGameStateBase::HandleDayPhaseChanged(EDayPhase Phase)
{
    if (UCommunitySystemInterface* Community = CommunitySystem.Get())
    {
        // The phase itself is not passed on. The community is only told to refresh, and whether
        // the player can see the result.
        Community->ForceLifePhaseRefresh(IsGameplayVisible());
    }
}

UMappinSystemInterface* AQuillstoneGameStateBase::FindMappins() const
{
    UGameInstance* GameInstance = GetGameInstance();
    return GameInstance ? GameInstance->GetSubsystem<UMappinSystemInterface>() : nullptr;
}

void AQuillstoneGameStateBase::OnQuestAdded(UQuest* Quest, bool bSilent) { OnQuestAddedMulticastDelegate.Broadcast(Quest, bSilent); }

void AQuillstoneGameStateBase::OnQuestUpdated(UQuest* Quest, bool bSilent) { OnQuestUpdatedMulticastDelegate.Broadcast(Quest, bSilent); }

void AQuillstoneGameStateBase::OnQuestTracked(UQuest* Quest, const FGuid& ObjectiveGuid, bool bSilent)
{
    OnQuestTrackedMulticastDelegate.Broadcast(Quest, ObjectiveGuid, bSilent);
}

void AQuillstoneGameStateBase::OnQuestEnded(UQuest* Quest, bool bSilent)
{
    if (UMappinSystemInterface* Mappins = FindMappins())
    {
        // The map markers are updated before the broadcast, so listeners run after the marker
        // system has dealt with the ended quest.
        Mappins->OnQuestEnded(Quest);
    }
    OnQuestEndedMulticastDelegate.Broadcast(Quest, bSilent);
}

void AQuillstoneGameStateBase::OnQuestObjectiveUpdated(UQuest* Quest, const FObjective& Objective, bool bSilent)
{
    UTimeSystemInterface* Time = TimeSystem.Get();
    // Only a successful objective moves the clock. Map markers and the broadcast follow for other
    // states too, and also when there is no time system.
    if (Objective.State == EObjectiveState::EOS_Success && Time)
    {
        // An objective either moves the clock on to a certain hour, counted in segments, or adds
        // the progression stored in the objective.
        if (Objective.bPushTimeToSpecificHour)
        {
            const int32 Segments = Time->GetObjectiveSegmentTimeProgression(Objective);
            // With no segments to add, the clock stays and no notification is shown.
            if (Segments > 0)
            {
                Time->AddTimeSegments(float(Segments));
                UNotificationSystemLibrary::PushTimePassedNotification(this);
            }
        }
        else
        {
            const auto Progression = Objective.CompletedObjectiveTimeProgression;
            Time->ProgressTime(Progression);
            if (Time->CanProgressTime(Progression))
            {
                UNotificationSystemLibrary::PushTimePassedNotification(this);
            }
        }
    }
    if (UMappinSystemInterface* Mappins = FindMappins())
    {
        Mappins->OnQuestObjectiveUpdated(Quest);
    }
    // Sent last, so listeners already see the new time and the updated markers.
    OnQuestObjectiveUpdatedMulticastDelegate.Broadcast(Quest, Objective, bSilent);
}

FString AQuillstoneGameStateBase::GetActorLabel(const AActor* Actor)
{
    if (!Actor)
    {
        return FString();
    }
    const FString Name = Actor->GetName();
    const auto* Quest = Actor->FindComponentByClass<UQuestComponent>();
    // Tags are appended only when there are some: a name Guard with the tag Quest.Gate becomes
    // \"Guard: Quest.Gate\", otherwise the name stands alone.
    if (Quest && !Quest->IDTags.IsEmpty())
    {
        return QS::Printf("%s: %s", Name.c_str(), Quest->IDTags.ToStringSimple().c_str());
    }
    return Name;
}
