/*
 * Drives the shrine scene as a chain of fade events: a stage binds one handler to the fade
 * overlay, starts a fade, and the handler moves the scene on once the awaited state arrives. The
 * Bound pointers and delegate handles remember what the scene is attached to, so that CloseChapel
 * can undo it from whichever stage was reached. Apart from the scene, the chapel states live in
 * Record and are found through ChapelIndexById, whose values are positions in Record.ChapelStates
 * and must be rebuilt whenever that list is replaced. Clock changes are turned into whole time
 * segments for listeners while watching is switched on.
 */
#include "Chapels/ChapelSystem.h"
#include "FactsDB.h"
#include "OpenWorld/OpenWorldJournalInterface.h"
#include "OstraAISubsystem.h"
#include "QuestSystemInterface.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "Settings/VantrelSystemSettings.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "UISystem/HUD/HUDVisibilityPreset.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "VantrelWorldSettings.h"
#include "VantrelWorldTags.h"
#include "WorldSubsystemRule.h"
#include "Core/Log.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonActivatableWidget.h"

QS_IMPLEMENT_CLASS(UChapelSystem, "VantrelWorld", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

namespace
{
constexpr int64 DayMilliseconds = 86'400'000;
constexpr float ChapelFadeOutTime = 0.125f;
constexpr float ChapelFadeInTime = 0.5f;

UGameInstance* GameInstanceOf(const UWorld* World) { return World ? World->GetGameInstance() : nullptr; }

template <typename T>
T* GameInstanceService(const UWorld* World)
{
    UGameInstance* GameInstance = GameInstanceOf(World);
    return GameInstance ? GameInstance->GetSubsystem<T>() : nullptr;
}

UFactsDB* ChapelFacts(const UWorld* World)
{
    const auto* Quests = GameInstanceService<UQuestSystemInterface>(World);
    return Quests ? Quests->GetFactsDB() : nullptr;
}

// A front end that is there and not on its way out.
UUIFrontend* LiveFrontend(const UObject* Context)
{
    UUIFrontend* Frontend = UUIFrontend::GetFrontend(Context);
    return IsValid(Frontend) ? Frontend : nullptr;
}

UFadeOverlay* OverlayOf(UUIFrontend* Frontend) { return Frontend && IsValid(Frontend->FadeOverlay) ? Frontend->FadeOverlay : nullptr; }
} // namespace

bool UChapelSystem::ShouldCreateSubsystem(UObject* Outer) const { return Super::ShouldCreateSubsystem(Outer) && IsWorldObjectsGameWorld(Outer); }

void UChapelSystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->RegisterSavable(this);
    }
    // Loaded up front, so that OnChapelWidgetPushed can push the preset without a load in the
    // middle of the scene.
    ChapelHudPreset = GetDefault<UVantrelUISettings>()->ChapelHudPreset.LoadSynchronous();
}

void UChapelSystem::Deinitialize()
{
    // The clock belongs to the game instance and can outlive this world's service, so the
    // subscription is dropped here.
    WatchForTimeChanges(false);
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
    Super::Deinitialize();
}

bool UChapelSystem::IsFastTravelAvailableForChapelById(const FGuid& ChapelId) const { return GetChapelStateByID(ChapelId).bFastTravelAvailable; }

void UChapelSystem::TriggerChapelDialogue(const FChapelState& InState, AActor* InChapelActor)
{
    UUIFrontend* Frontend = LiveFrontend(this);
    UTimeSystemInterface* Clock = GameInstanceService<UTimeSystemInterface>(GetWorld());
    // A missing front end stops the scene, a missing clock does not. bCanTriggerChapel stays false
    // from here until CloseChapel, which turns away a second trigger while a scene runs.
    if (!Frontend || !bCanTriggerChapel || (Clock && Clock->IsPhaseTransitionQueuedOrInProgress()) || Frontend->bIsPlayingVideo)
    {
        return;
    }
    if (Clock)
    {
        // A phase change runs behind the loading screen: it must not leave the chapel scene open.
        PhaseTransitionHandle = Clock->OnDayPhaseTransitionApplied.AddWeakLambda(this, [this](EDayPhase) { CloseChapel(); });
    }
    bCanTriggerChapel = false;
    ChapelActor = InChapelActor;
    CurrentChapelState = InState;
    // Bound before the fade starts, so that FadedOut cannot arrive while nobody listens.
    BindFadeState(&UChapelSystem::OnShowUiFadeStateChanged);
    BoundFrontend = Frontend;
    VideoQueueHandle = Frontend->VideoQueueStartedEvent.AddUObject(this, &UChapelSystem::CloseChapel);
    if (UFadeOverlay* Overlay = OverlayOf(Frontend))
    {
        Overlay->StartFade(1.0f, ChapelFadeOutTime, FLinearColor::Black(), true);
    }
    // Paired with the removal in CloseChapel; both pass this object as the blocker's owner.
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        AI->AddCombatAgainstPlayerBlocker(this);
    }
}

void UChapelSystem::OnShowUiFadeStateChanged(EFadeState, EFadeState NextFadeState)
{
    if (NextFadeState != EFadeState::FadedOut)
    {
        return;
    }
    // Listeners such as AShrineActor act at this point, while the screen is black and the widget
    // is not yet requested.
    if (OnChapelFadeOutDelegate.IsBound())
    {
        OnChapelFadeOutDelegate.Broadcast();
    }
    UnbindFadeState();
    UUIFrontend* Frontend = LiveFrontend(this);
    if (!Frontend)
    {
        return;
    }
    const TSoftClassPtr<UCommonActivatableWidget> WidgetClass(GetDefault<UVantrelUISettings>()->ChapelInteractionWidget.ToSoftObjectPath());
    // The push completes later, when this system may be gone, hence the weak pointer. bStopped is
    // kept inside the lambda so that a widget turned away at Created is not treated as shown when
    // a Pushed stage follows.
    Frontend->PushWidgetClassAsync(TAG_UI_Layer_GameMenu, true, WidgetClass,
                                   [WeakThis = TWeakObjectPtr<UChapelSystem>(this), bStopped = false](EWidgetPushStage Stage, UCommonActivatableWidget* Widget) mutable {
                                       UChapelSystem* This = WeakThis.Get();
                                       if (!This || bStopped)
                                       {
                                           return;
                                       }
                                       if (Stage == EWidgetPushStage::Created && Widget)
                                       {
                                           // Remembered already at Created, so that a CloseChapel
                                           // that comes before Pushed can still deactivate it.
                                           This->ActiveShrineWidget = Widget;
                                           UTimeSystemInterface* Clock = GameInstanceService<UTimeSystemInterface>(This->GetWorld());
                                           // A phase change may have been queued while the widget
                                           // was loading, after the check in TriggerChapelDialogue
                                           // had passed.
                                           if (Clock && Clock->IsPhaseTransitionQueuedOrInProgress())
                                           {
                                               Widget->DeactivateWidget();
                                               bStopped = true;
                                           }
                                       }
                                       else if (Stage == EWidgetPushStage::Pushed)
                                       {
                                           This->OnChapelWidgetPushed();
                                       }
                                   });
}

// Runs while the screen is still held black, so the player does not see the camera jump to the
// shrine or the HUD change.
void UChapelSystem::OnChapelWidgetPushed()
{
    UWorld* World = GetWorld();
    if (APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr)
    {
        Controller->SetViewTarget(ChapelActor.Get());
        Controller->SetCinematicMode(true, true, true, true, true);
    }
    if (UHUDManagerSubsystem* Hud = World ? World->GetSubsystem<UHUDManagerSubsystem>() : nullptr)
    {
        HudPresetHandle = Hud->PushHUDPreset(ChapelHudPreset);
    }
    // This also refreshes BoundOverlay, so the fade below starts on the very overlay whose event
    // OnUiShown waits for.
    BindFadeState(&UChapelSystem::OnUiShown);
    if (UFadeOverlay* Overlay = BoundOverlay.Get())
    {
        Overlay->StartFade(0.0f, ChapelFadeInTime, FLinearColor::Black(), false);
    }
}

void UChapelSystem::OnUiShown(EFadeState, EFadeState NextFadeState)
{
    if (NextFadeState != EFadeState::FadedIn)
    {
        return;
    }
    // Set before the broadcast, so that a listener asking IsUIShown already gets true.
    bUIShown = true;
    UnbindFadeState();
    OnChapelWidgetShownDelegate.Broadcast();
}

void UChapelSystem::HandleChapelChoice(EChapelDialogueResult Choice)
{
    // Only fast travel and skill upgrade have a tutorial fact; any other choice gives an invalid
    // tag and sets nothing. The fact is written before the front end is looked up, so it is
    // recorded even if no fade can follow.
    const FGameplayTag Fact = Choice == EChapelDialogueResult::FastTravel     ? TAG_Tutorial_Roadshrine_FastTravel_Open
                              : Choice == EChapelDialogueResult::SkillUpgrade ? TAG_Tutorial_Roadshrine_CharacterDevelopment_Open
                                                                              : FGameplayTag();
    UFactsDB* Facts = ChapelFacts(GetWorld());
    if (Fact.IsValid() && Facts)
    {
        Facts->FactSetInt(Fact, 1);
    }
    UUIFrontend* Frontend = LiveFrontend(this);
    if (!Frontend)
    {
        return;
    }
    // Kept until the screen is black, because the fade handler receives only fade states and has
    // to look the choice up.
    PendingChoice = Choice;
    BindFadeState(&UChapelSystem::OnHideUiFadeStateChanged);
    if (UFadeOverlay* Overlay = OverlayOf(Frontend))
    {
        Overlay->StartFade(1.0f, ChapelFadeOutTime, FLinearColor::Black(), true);
    }
}

void UChapelSystem::OnHideUiFadeStateChanged(EFadeState, EFadeState NextFadeState)
{
    if (NextFadeState != EFadeState::FadedOut)
    {
        return;
    }
    // Closing comes first, so that listeners to the result find the view back on the pawn and
    // bCanTriggerChapel true again. CloseChapel leaves PendingChoice alone, so it still holds the
    // choice for the broadcast.
    CloseChapel();
    OnChapelDialogueResult.Broadcast(PendingChoice);
}

// Reached after a choice, from a phase transition or from the start of a video queue, so no step
// may assume that an earlier stage was completed. Handles and bound pointers are reset as they are
// released, which leaves a repeated call with no old binding to remove.
void UChapelSystem::CloseChapel()
{
    UnbindFadeState();
    if (UUIFrontend* Frontend = BoundFrontend.Get())
    {
        Frontend->VideoQueueStartedEvent.Remove(VideoQueueHandle);
    }
    BoundFrontend.Reset();
    VideoQueueHandle.Reset();
    UWorld* World = GetWorld();
    if (UTimeSystemInterface* Clock = GameInstanceService<UTimeSystemInterface>(World))
    {
        Clock->OnDayPhaseTransitionApplied.Remove(PhaseTransitionHandle);
    }
    PhaseTransitionHandle.Reset();
    if (UHUDManagerSubsystem* Hud = World ? World->GetSubsystem<UHUDManagerSubsystem>() : nullptr)
    {
        // The handle is still a default one if the scene ends before the widget was pushed.
        Hud->PopHUDPreset(HudPresetHandle);
    }
    HudPresetHandle = FHUDPresetHandle();
    if (APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr)
    {
        Controller->SetViewTarget(Controller->GetPawn());
        // The last three arguments say what the call affects (HUD, movement and turning), not
        // whether it is on. They stay true so that everything taken in OnChapelWidgetPushed is
        // given back.
        Controller->SetCinematicMode(false, false, true, true, true);
    }
    if (UFadeOverlay* Overlay = OverlayOf(LiveFrontend(this)))
    {
        // Needed whatever the stage, since the scene can be cut short while the screen is held
        // black. The front end is looked up afresh because BoundFrontend was reset above.
        Overlay->StartFade(0.0f, ChapelFadeInTime, FLinearColor::Black(), false);
    }
    if (UCommonActivatableWidget* Widget = ActiveShrineWidget.Get())
    {
        Widget->DeactivateWidget();
    }
    bCanTriggerChapel = true;
    bUIShown = false;
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        AI->RemoveCombatAgainstPlayerBlocker(this);
    }
}

void UChapelSystem::BindFadeState(void (UChapelSystem::*Handler)(EFadeState, EFadeState))
{
    UnbindFadeState();
    UFadeOverlay* Overlay = OverlayOf(LiveFrontend(this));
    if (!Overlay)
    {
        return;
    }
    BoundOverlay = Overlay;
    FadeStateHandle = Overlay->OnFadeStateChangedNative.AddUObject(this, Handler);
}

// Uses the remembered overlay instead of asking the front end again, because the handle means
// something only to the delegate that issued it. If that overlay is gone the weak pointer yields
// null and only the members are reset.
void UChapelSystem::UnbindFadeState()
{
    if (UFadeOverlay* Overlay = BoundOverlay.Get())
    {
        Overlay->OnFadeStateChangedNative.Remove(FadeStateHandle);
    }
    BoundOverlay.Reset();
    FadeStateHandle.Reset();
}

// Checks the configured facts first and then the chapel in use, through the copy that
// TriggerChapelDialogue took; later changes to the stored record do not show in it.
bool UChapelSystem::IsChoiceEnabled(EChapelDialogueResult Choice) const
{
    const auto& Required = GetDefault<UVantrelWorldSettings>()->ChapelChoiceRequiredFacts;
    // An empty fact list counts as no requirement, so such a choice does not depend on a facts
    // database.
    if (const auto Found = Required.find(Choice); Found != Required.end() && !Found->second.Facts.empty())
    {
        // Requirements that cannot be checked are not met.
        const UFactsDB* Facts = ChapelFacts(GetWorld());
        if (!Facts || !Facts->CheckFactRequests(Found->second.Facts))
        {
            return false;
        }
    }
    switch (Choice)
    {
    case EChapelDialogueResult::FastTravel:
        return CurrentChapelState.bFastTravelAvailable;
    case EChapelDialogueResult::SkillUpgrade:
        return CurrentChapelState.bCharacterUpgradeAvailable;
    case EChapelDialogueResult::TimeSkip:
    {
        const UTimeSystemInterface* Clock = GameInstanceService<UTimeSystemInterface>(GetWorld());
        // Without a clock the chapel's own flag decides: bWaitAvailable true and no time system
        // still gives true.
        return CurrentChapelState.bWaitAvailable && (!Clock || Clock->IsTimeSkipEnabled());
    }
    default:
        return true;
    }
}

void UChapelSystem::NotifyPanelActiveChanged(const FGameplayTag& ChapelPanelTag, bool bActive)
{
    // One tag is remembered, so a newly opened panel replaces the previous one. It is updated
    // before the broadcast, so listeners that call IsPanelActive see the new state.
    ActivePanelTag = bActive ? ChapelPanelTag : FGameplayTag();
    OnChapelPanelActiveChanged.Broadcast(ChapelPanelTag, bActive);
}

FChapelState UChapelSystem::GetChapelStateByID(const FGuid& Id) const
{
    const auto Found = ChapelIndexById.find(Id);
    // An unknown ID yields a default state by value and adds no entry; only FindOrAddEntry creates
    // one.
    return Found != ChapelIndexById.end() ? Record.ChapelStates[size_t(Found->second)] : FChapelState();
}

FChapelState UChapelSystem::GetChapelStateByObjectPath(const FString& InObjectPathName) const
{
    const auto* Journal = GameInstanceService<UOpenWorldJournalInterface>(GetWorld());
    return Journal ? GetChapelStateByID(Journal->GetIdForObjectPath(InObjectPathName)) : FChapelState();
}

bool UChapelSystem::WasChapelInteracted(const FGuid& Id) const
{
    const auto Found = ChapelIndexById.find(Id);
    return Found != ChapelIndexById.end() && Record.ChapelStates[size_t(Found->second)].bWasInteractedAtLeastOnce;
}

// The reference points into the vector, so use it at once: the next added chapel may move the
// storage and leave it dangling.
FChapelState& UChapelSystem::FindOrAddEntry(const FGuid& Id)
{
    const auto Found = ChapelIndexById.find(Id);
    if (Found != ChapelIndexById.end())
    {
        return Record.ChapelStates[size_t(Found->second)];
    }
    FChapelState& Entry = Record.ChapelStates.emplace_back();
    Entry.ChapelID = Id;
    // The new entry is the last one: with two chapels stored, a third makes the size 3 and gets
    // index 2. Entries are not removed one by one, so earlier indices stay right.
    ChapelIndexById[Id] = int32(Record.ChapelStates.size() - 1);
    return Entry;
}

// Creates the entry for a chapel not recorded before, even when bAvailable is false.
void UChapelSystem::SetChapelFastTravelAvailable(const FGuid& Id, bool bAvailable) { FindOrAddEntry(Id).bFastTravelAvailable = bAvailable; }

void UChapelSystem::MarkChapelInteracted(const FGuid& Id) { FindOrAddEntry(Id).bWasInteractedAtLeastOnce = true; }

void UChapelSystem::WatchForTimeChanges(bool bEnable)
{
    UTimeSystemInterface* Clock = GameInstanceService<UTimeSystemInterface>(GetWorld());
    if (!Clock)
    {
        return;
    }
    // The old subscription goes first in either case, so enabling twice still leaves a single one
    // and each clock change is reported once.
    if (GameTimeHandle.IsValid())
    {
        Clock->RemoveOnDayTimeChanged(GameTimeHandle);
        GameTimeHandle.Reset();
    }
    if (bEnable)
    {
        GameTimeHandle = Clock->AddOnDayTimeChanged(TDelegate<void(int64, int64)>::CreateUObject(this, &UChapelSystem::HandleGameTimeChanged));
    }
}

void UChapelSystem::HandleGameTimeChanged(int64 OldTime, int64 NewTime)
{
    uint32 SegmentsPer12H = GetDefault<UVantrelSystemSettings>()->TimeSegmentsPer12H;
    // Zero would make the segment length below a division by zero.
    if (SegmentsPer12H == 0)
    {
        QS_LOG(LogCore, Warning, "UChapelSystem::HandleGameTimeChanged: TimeSegmentsPer12H is 0, read as 1");
        SegmentsPer12H = 1;
    }
    // With 12 segments per half day a segment is 86,400,000 / 24 = 3,600,000 ms. A move of
    // 9,000,000 ms is 2.5 segments and reports 2; a move of 26 hours loses its whole day and also
    // reports 2.
    const uint32 SegmentLength = uint32(DayMilliseconds) / (2u * SegmentsPer12H);
    // Whole days drop out; a move backwards stays negative and reports nothing.
    const int32 Segments = int32(float((NewTime - OldTime) % DayMilliseconds) / float(SegmentLength));
    // A move shorter than one segment reports nothing, and the remainder is not carried over: two
    // separate moves of 0.6 segments stay silent.
    if (Segments > 0)
    {
        OnChapelDayTimeChanged.Broadcast(Segments);
    }
}

// If a loaded list holds the same ID twice, the later entry wins the lookup, while both remain in
// the list.
void UChapelSystem::RebuildIndex()
{
    ChapelIndexById.clear();
    for (int32 Index = 0; Index < int32(Record.ChapelStates.size()); ++Index)
    {
        ChapelIndexById[Record.ChapelStates[size_t(Index)].ChapelID] = Index;
    }
}

bool UChapelSystem::Save(SaveArchiveBase& Archive) { return ChapelRecord::Write(Archive, Record); }

bool UChapelSystem::Load(SaveArchiveBase& Archive)
{
    if (!ChapelRecord::Read(Archive, Record))
    {
        return false;
    }
    // Read may have replaced the whole list, which makes the old positions meaningless. After a
    // save too old to hold chapels the list is unchanged and this gives the same index again.
    RebuildIndex();
    return true;
}
