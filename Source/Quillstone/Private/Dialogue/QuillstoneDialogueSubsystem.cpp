/*
 * Connects the cinematic subsystem to the rest of the game for the lifetime of a world. Initialize
 * registers playback callbacks and default tasks, OnWorldBeginPlay adds the fade, pause, combat
 * and video hooks, and Deinitialize detaches them. Cinematic start and finish act as a pair that
 * hides pop-ups and overrides material parameters, then restores them. Fade requests go to the UI
 * overlay, and its state changes come back as completion callbacks. Static helpers for pop-ups and
 * appearance also serve the dialogue nodes.
 */
#include "Dialogue/QuillstoneDialogueSubsystem.h"
#include "AI/TeleportToActionPointPostDialogueAction.h"
#include "Actors/ActorStateAppearance.h"
#include "ActorStubComponent.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Core/Log.h"
#include "Dialogue/StartupTasks/WaitForLayerBlendingStartupTask.h"
#include "Framework/Engine.h"
#include "Framework/LocalPlayer.h"
#include "Framework/MaterialParameterCollection.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "GameFramework/QuillstoneGameModeBase.h"
#include "Object/ClassRegistration.h"
#include "OstraAIEvent.h"
#include "OstraAITagListenerHandle.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelVoiceSetTags.h"
#include "OstraGameUserSettings.h"
#include "Settings/QuillstoneSettings.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/Widgets/UIFrontend.h"

QS_DECLARE_LOG_CATEGORY(LogGameDialogue);
QS_DEFINE_LOG_CATEGORY(LogGameDialogue, Log);

QS_IMPLEMENT_CLASS(UQuillstoneDialogueSubsystem, "Quillstone", [](auto& C) { QS_PROPERTY(C, CinematicSubsystem); })

namespace
{
// Null when there is no engine or the settings object is of another class; both callers then skip
// the settings step.
UOstraGameUserSettings* UserSettings() { return GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr; }
} // namespace

UQuillstoneDialogueSubsystem::UQuillstoneDialogueSubsystem() = default;
UQuillstoneDialogueSubsystem::~UQuillstoneDialogueSubsystem() = default;

void UQuillstoneDialogueSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    UWorldSubsystem::Initialize(Collection);
    // Asking the collection for the dependency has the cinematic subsystem initialized first, so
    // its delegates and default lists can be used right away.
    CinematicSubsystem = Collection.InitializeDependency<UCinematicSubsystem>();
    if (!CinematicSubsystem)
    {
        return;
    }
    // Bound under a function name, and Deinitialize removes it by the same name. The two strings
    // must stay equal or the callback would not be removed.
    CinematicSubsystem->OnPlaybackStarted.AddUnique(TScriptDelegate<void(UCinematicDialogue*, bool)>::Create(
        this, FName("CinematicModeStarted"), &UQuillstoneDialogueSubsystem::CinematicModeStarted));
    FinishedHandle = CinematicSubsystem->OnDialogueFinished.AddUObject(this, &UQuillstoneDialogueSubsystem::CinematicModeFinished);
    CinematicSubsystem->AddDefaultPostDialogueAction(EDialoguePlaybackMode::Cinematic, FInstancedStruct::Make(FTeleportToActionPointPostDialogueAction()));
    LayerBlendingTask = NewObject<UWaitForLayerBlendingStartupTask>(this);
    // One task object is registered for both the Cinematic and Cutscene modes. Deinitialize relies
    // on this and erases both entries by comparing against the single pointer.
    CinematicSubsystem->AddDefaultStartupTask(LayerBlendingTask, EDialoguePlaybackMode::Cinematic, true);
    CinematicSubsystem->AddDefaultStartupTask(LayerBlendingTask, EDialoguePlaybackMode::Cutscene, true);
}

void UQuillstoneDialogueSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    UWorldSubsystem::OnWorldBeginPlay(InWorld);
    if (CinematicSubsystem)
    {
        // These handlers let the cinematic subsystem request fades without knowing the UI. The
        // overlay itself is looked up at each request, so it need not exist yet.
        CinematicSubsystem->FadeOutHandler = TDelegate<void(float)>::CreateUObject(this, &UQuillstoneDialogueSubsystem::FadeOut);
        CinematicSubsystem->FadeInHandler = TDelegate<void(float)>::CreateUObject(this, &UQuillstoneDialogueSubsystem::FadeIn);
        CinematicSubsystem->FadeAbortHandler = TDelegate<void()>::CreateUObject(this, &UQuillstoneDialogueSubsystem::StopFade);
    }
    if (auto* GameMode = Cast<AQuillstoneGameModeBase>(InWorld.GetAuthGameMode()))
    {
        // The sources bound from here on are remembered through references that are checked again
        // in Deinitialize, since any of them may be destroyed before this subsystem.
        BoundGameMode = GameMode;
        PauseHandle = GameMode->OnPauseStateChanging.AddWeakLambda(this, [this](bool bPaused) {
            if (CinematicSubsystem)
            {
                CinematicSubsystem->OnPauseStateChanged.Broadcast(bPaused);
            }
        });
    }
    if (auto* Combat = InWorld.GetSubsystem<UCombatSubsystem>())
    {
        BoundCombat = Combat;
        Combat->OnCombatStarted.AddUnique(
            TScriptDelegate<void()>::Create(this, FName("OnCombatStarted"), &UQuillstoneDialogueSubsystem::OnCombatStarted));
    }
    if (auto* AI = InWorld.GetSubsystem<UOstraAISubsystem>())
    {
        BoundAI = AI;
        // The handle is kept on the heap because it exists only if an AI subsystem was found; a
        // null AIListener means there is nothing to unregister.
        AIListener = std::make_unique<FOstraAITagListenerHandle>(AI->RegisterTagListener(
            this, FGameplayTagContainer(TAG_OstraAI_Event_Combat_Started), [this](const FOstraAIEvent& Event) { OnAICombatStarted(Event); }));
    }
    if (UUIFrontend* Frontend = UUIFrontend::GetFrontend(this))
    {
        BoundFrontend = Frontend;
        // Dialogues are paused while the frontend's video queue plays and resumed when it
        // finishes, so lines do not run on behind a video.
        VideoStartedHandle = Frontend->VideoQueueStartedEvent.AddWeakLambda(this, [this] {
            if (CinematicSubsystem)
            {
                CinematicSubsystem->PauseDialogues();
            }
        });
        VideoFinishedHandle = Frontend->VideoQueueFinishedEvent.AddWeakLambda(this, [this] {
            if (CinematicSubsystem)
            {
                CinematicSubsystem->ResumeDialogues();
            }
        });
    }
}

void UQuillstoneDialogueSubsystem::Deinitialize()
{
    if (CinematicSubsystem)
    {
        CinematicSubsystem->OnPlaybackStarted.Remove(this, FName("CinematicModeStarted"));
        CinematicSubsystem->OnDialogueFinished.Remove(FinishedHandle);
        CinematicSubsystem->FadeOutHandler.Unbind();
        CinematicSubsystem->FadeInHandler.Unbind();
        CinematicSubsystem->FadeAbortHandler.Unbind();
        // Drops the entries for this subsystem's own task, which would otherwise stay in the list
        // after their owner has shut down.
        std::erase_if(CinematicSubsystem->DefaultStartupTasks, [this](const FDefaultStartupTask& Entry) { return Entry.Task == LayerBlendingTask; });
    }
    if (UFadeOverlay* Overlay = BoundOverlay.Get())
    {
        Overlay->OnFadeStateChangedNative.Remove(FadeOverlayHandle);
    }
    if (auto* GameMode = Cast<AQuillstoneGameModeBase>(BoundGameMode.Get()))
    {
        GameMode->OnPauseStateChanging.Remove(PauseHandle);
    }
    if (auto* Combat = BoundCombat.Get())
    {
        Combat->OnCombatStarted.Remove(this, FName("OnCombatStarted"));
    }
    // Unregistering needs both the live AI subsystem and the handle, so it has to happen before
    // AIListener is reset.
    if (auto* AI = BoundAI.Get(); AI && AIListener)
    {
        AI->UnregisterTagListener(*AIListener);
    }
    AIListener.reset();
    if (UUIFrontend* Frontend = BoundFrontend.Get())
    {
        Frontend->VideoQueueStartedEvent.Remove(VideoStartedHandle);
        Frontend->VideoQueueFinishedEvent.Remove(VideoFinishedHandle);
    }
    UWorldSubsystem::Deinitialize();
}

// Pop-ups belong to the local player's UI manager, reached through the first controller. If a link
// in that chain is missing, as with a controller that has no local player, the call does nothing.
void UQuillstoneDialogueSubsystem::SetPopupsShown(const UObject& WorldContext, bool bShow)
{
    UWorld* World = WorldContext.GetWorld();
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    ULocalPlayer* Player = Controller ? Controller->GetLocalPlayer() : nullptr;
    if (auto* Manager = Player ? Player->GetSubsystem<UUIManagerSubsystem>() : nullptr)
    {
        Manager->SetShowPopupWidgets(bShow);
    }
}

// Saves each scalar before overriding it, so CinematicModeFinished can put it back. Neither
// parameter affects the work done here.
void UQuillstoneDialogueSubsystem::CinematicModeStarted(UCinematicDialogue* InDialogue, bool bWasStateKept)
{
    if (UOstraGameUserSettings* Settings = UserSettings())
    {
        Settings->CinematicModeStarted();
    }
    SetPopupsShown(*this, false);
    UWorld* World = GetWorld();
    for (const auto& [CollectionRef, Override] : GetDefault<UQuillstoneSettings>()->CinematicModeMPCValueOverrides)
    {
        // Only a collection already in memory: no load while the cinematic starts.
        UMaterialParameterCollection* Collection = CollectionRef.Get();
        UMaterialParameterCollectionInstance* Values = Collection && World ? World->GetParameterCollectionInstance(Collection) : nullptr;
        float Previous = 0.0f;
        // A collection without an instance in this world, or without the named scalar, is skipped
        // before anything is saved, so the finish step will not touch it either.
        if (!Values || !Values->GetScalarParameterValue(Override.ParameterName, Previous))
        {
            continue;
        }
        // emplace does not replace an existing entry. If 0.2 was saved and overridden with 1.0, a
        // second start before a finish reads 1.0 but leaves 0.2 as the value to restore.
        SavedMaterialParameterValues.emplace(CollectionRef, Previous);
        Values->SetScalarParameterValue(Override.ParameterName, Override.ParameterValue);
    }
}

void UQuillstoneDialogueSubsystem::CinematicModeFinished(UCinematicDialogue* InDialogue, bool bKeepDialogueState)
{
    SetPopupsShown(*this, true);
    if (UOstraGameUserSettings* Settings = UserSettings())
    {
        Settings->CinematicModeFinished();
    }
    UWorld* World = GetWorld();
    const auto& Overrides = GetDefault<UQuillstoneSettings>()->CinematicModeMPCValueOverrides;
    for (const auto& [CollectionRef, Previous] : SavedMaterialParameterValues)
    {
        // Only the old value was saved, so the parameter name is looked up again in the settings.
        // An entry that is no longer there, or a collection that has been unloaded, is left alone.
        const auto Entry = Overrides.find(CollectionRef);
        UMaterialParameterCollection* Collection = CollectionRef.Get();
        if (Entry != Overrides.end() && Collection && World)
        {
            World->GetParameterCollectionInstance(Collection)->SetScalarParameterValue(Entry->second.ParameterName, Previous);
        }
    }
    // Clearing lets the next cinematic save fresh values and makes a repeated finish restore
    // nothing.
    SavedMaterialParameterValues.clear();
}

// The combat event carries no participants, so the player's AI stub is asked whether the player is
// really fighting. Combat between others leaves the player's gameplay dialogues running.
void UQuillstoneDialogueSubsystem::OnCombatStarted()
{
    const UOstraAISubsystem* AI = BoundAI.Get();
    const UOstraAIStub* Player = AI ? AI->FindPlayerStub() : nullptr;
    if (CinematicSubsystem && Player && Player->IsInCombat())
    {
        CinematicSubsystem->CancelGameplayDialoguesForCharacter(Cast<ACharacter>(Player->GetActor()), true, 3, FGameplayTagContainer());
    }
}

// Counterpart of OnCombatStarted for a single character: the event's recipient loses its gameplay
// dialogues if it is a cinematic character. Unlike the player's path, this one passes the
// in-combat voice set tag instead of an empty container.
void UQuillstoneDialogueSubsystem::OnAICombatStarted(const FOstraAIEvent& Event)
{
    const UOstraAIStub* Concerned = Event.Recipient.Get();
    auto* Character = Concerned ? Cast<ACinematicCharacter>(Concerned->GetActor()) : nullptr;
    if (CinematicSubsystem && Character)
    {
        CinematicSubsystem->CancelGameplayDialoguesForCharacter(Character, true, 3, FGameplayTagContainer(TAG_VoiceSet_InCombat));
    }
}

UFadeOverlay* UQuillstoneDialogueSubsystem::GetFadeOverlay() const
{
    UUIFrontend* Frontend = UUIFrontend::GetFrontend(this);
    return Frontend ? Frontend->FadeOverlay : nullptr;
}

// Called before every fade because the frontend may by then offer a different overlay, or its
// first one. Moving the subscription keeps state changes of a replaced overlay from being reported
// as ours.
void UQuillstoneDialogueSubsystem::BindFadeOverlay()
{
    UFadeOverlay* Overlay = GetFadeOverlay();
    // Also true when there is neither an old nor a new overlay, so that case leaves early too.
    if (Overlay == BoundOverlay.Get())
    {
        return;
    }
    if (UFadeOverlay* Previous = BoundOverlay.Get())
    {
        Previous->OnFadeStateChangedNative.Remove(FadeOverlayHandle);
    }
    BoundOverlay = Overlay;
    FadeOverlayHandle = Overlay ? Overlay->OnFadeStateChangedNative.AddUObject(this, &UQuillstoneDialogueSubsystem::OnFadeStateChanged) : FDelegateHandle();
}

// Translates the overlay's new state into the matching cinematic callback; the previous state is
// not used. FadedIn means the picture is visible, FadedOut that it is covered.
void UQuillstoneDialogueSubsystem::OnFadeStateChanged(EFadeState Previous, EFadeState Next)
{
    if (!CinematicSubsystem)
    {
        return;
    }
    switch (Next)
    {
    case EFadeState::FadedIn: CinematicSubsystem->OnFadeInFinished.ExecuteIfBound(); break;
    case EFadeState::FadedOut: CinematicSubsystem->OnFadeOutFinished.ExecuteIfBound(); break;
    case EFadeState::IsFading: CinematicSubsystem->OnFadeInProgress.ExecuteIfBound(); break;
    }
}

// Shared path for both directions. Whatever happens, the requester should hear of completion:
// through OnFadeStateChanged if the overlay took up the fade, otherwise through the direct call at
// the end. FadeIn(0.5) starts a fade to 0 over half a second, while FadeOut(0) sets the overlay to
// 1 immediately.
void UQuillstoneDialogueSubsystem::StartScreenFade(bool bFadeOut, float Duration)
{
    QS_LOG(LogGameDialogue, Display, "Screen fade %s over %.2f s", bFadeOut ? "out" : "in", Duration);
    // Must come before the fade starts, because a state change reported during StartFade or
    // SetManualFade would otherwise reach no listener.
    BindFadeOverlay();
    UFadeOverlay* Overlay = BoundOverlay.Get();
    const float Target = bFadeOut ? 1.0f : 0.0f;
    bool bStarted = false;
    if (Overlay && Duration > 0.0f)
    {
        bStarted = Overlay->StartFade(Target, Duration, FLinearColor(0.0f, 0.0f, 0.0f), true);
    }
    else if (Overlay)
    {
        // At once, and done at once: a state the overlay enters it reports itself, one it rests in already is
        // reported here.
        const EFadeState Before = Overlay->GetCurrentFadeState();
        Overlay->SetManualFade(Target, FLinearColor(0.0f, 0.0f, 0.0f));
        // Take FadeOut(0): from FadedIn the state changes, so the overlay's own report is relied
        // on. If it was already FadedOut, nothing changes, bStarted stays false and the code below
        // reports completion once.
        bStarted = Overlay->GetCurrentFadeState() != Before;
    }
    // Also covers a missing overlay and a StartFade that returned false, so a dialogue waiting for
    // the fade is not left hanging.
    if (!bStarted && CinematicSubsystem)
    {
        (bFadeOut ? CinematicSubsystem->OnFadeOutFinished : CinematicSubsystem->OnFadeInFinished).ExecuteIfBound();
    }
}

void UQuillstoneDialogueSubsystem::FadeOut(float Duration) { StartScreenFade(true, Duration); }

void UQuillstoneDialogueSubsystem::FadeIn(float Duration) { StartScreenFade(false, Duration); }

void UQuillstoneDialogueSubsystem::StopFade()
{
    if (UFadeOverlay* Overlay = GetFadeOverlay())
    {
        Overlay->StopFade();
    }
}

// The stub is required: without one nothing is applied, not even to the pawn, and the result is
// false. Otherwise the state goes to the stub first and then to the actor as a pawn.
bool UQuillstoneDialogueSubsystem::ApplyAppearanceState(AActor& Character, UActorStateAppearance& State)
{
    const auto* StubComponent = Character.FindComponentByClass<UActorStubComponent>();
    UActorStub* Stub = StubComponent ? StubComponent->GetStub() : nullptr;
    if (!Stub)
    {
        return false;
    }
    State.ApplyToStub(Stub);
    State.ApplyToPawn(Cast<APawn>(&Character));
    return true;
}

void UQuillstoneDialogueSubsystem::ChangeAppearanceForCinematicCharacter(AActor* Character, UAppearanceBase* Appearance, bool bCleanGarmentSlotsBeforeApplying)
{
    if (!Character || !Appearance)
    {
        return;
    }
    // Wraps the bare appearance in a temporary state object so that it takes the same stub and
    // pawn path as the dialogue node. A character without a stub is left unchanged, and the caller
    // is not told.
    auto* State = NewObject<UActorStateAppearance>(this);
    State->Appearance = Appearance;
    State->bCleanGarmentSlotsBeforeApplying = bCleanGarmentSlotsBeforeApplying;
    ApplyAppearanceState(*Character, *State);
}
