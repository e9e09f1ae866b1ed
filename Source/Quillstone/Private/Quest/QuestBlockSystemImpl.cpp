/*
 * Keeps a list of reasons that hold quests back and calls waiting quest steps again once a reason
 * is lifted. OnBeginPlay binds handlers to the gameplay systems' events, and those handlers add or
 * remove reasons. CanProceed answers from that list at once, while registered waiters are called
 * from Tick, and only after a removal has set bBlockReasonsChanged. OnEndPlay undoes the bindings
 * through the weak pointers and handles that OnBeginPlay stored.
 */
#include "Quest/QuestBlockSystemImpl.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "DrinkBloodSubsystem.h"
#include "OstraLoadingSystem.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UQuestBlockSystemImpl, "Quillstone")

void UQuestBlockSystemImpl::OnBeginPlay()
{
    // Each source is optional: a missing world, game instance, subsystem or pawn just leaves that
    // group of events unbound, and its weak pointer and handles stay empty for OnEndPlay.
    UWorld* World = GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    if (UDrinkBloodSubsystem* Service = GameInstance ? GameInstance->GetSubsystem<UDrinkBloodSubsystem>() : nullptr)
    {
        DrinkBlood = Service;
        BloodStartedHandle = Service->OnBloodDrinkingStarted.AddUObject(this, &UQuestBlockSystemImpl::OnBloodDrinkingStarted);
        BloodStoppedHandle = Service->OnBloodDrinkingStopped.AddUObject(this, &UQuestBlockSystemImpl::OnBloodDrinkingStopped);
    }
    if (UCinematicSubsystem* Service = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr)
    {
        Cinematics = Service;
        DialogueStartedHandle = Service->OnDialogueStarted.AddUObject(this, &UQuestBlockSystemImpl::OnDialogueStarted);
        DialogueFinishedHandle = Service->OnDialogueFinished.AddUObject(this, &UQuestBlockSystemImpl::OnDialogueFinished);
    }
    if (UOstraLoadingSystem* Service = GameInstance ? GameInstance->GetSubsystem<UOstraLoadingSystem>() : nullptr)
    {
        LoadingSystem = Service;
        LoadingStateHandle = Service->LoadingScreenStateChanged.AddUObject(this, &UQuestBlockSystemImpl::HandleLoadingScreenState);
    }
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    // The death events belong to the character, not to a subsystem, so they are bound to the pawn
    // the first controller has at this moment.
    if (auto* Player = Controller ? Cast<AQuillstonePlayerCharacter>(Controller->GetPawn()) : nullptr)
    {
        PlayerCharacter = Player;
        PlayerDiedHandle = Player->GetEvents().OnPlayerDied.AddUObject(this, &UQuestBlockSystemImpl::OnPlayerDied);
        PlayerResurrectedHandle = Player->GetEvents().OnPlayerResurrected.AddUObject(this, &UQuestBlockSystemImpl::OnPlayerResurrected);
    }
}

// A weak pointer yields null if its system was destroyed first, and then there is nothing left to
// unbind. Since pointers and handles are reset at the end, a second call does nothing.
void UQuestBlockSystemImpl::OnEndPlay()
{
    if (UDrinkBloodSubsystem* Service = DrinkBlood.Get())
    {
        Service->OnBloodDrinkingStarted.Remove(BloodStartedHandle);
        Service->OnBloodDrinkingStopped.Remove(BloodStoppedHandle);
    }
    if (UCinematicSubsystem* Service = Cinematics.Get())
    {
        Service->OnDialogueStarted.Remove(DialogueStartedHandle);
        Service->OnDialogueFinished.Remove(DialogueFinishedHandle);
    }
    if (UOstraLoadingSystem* Service = LoadingSystem.Get())
    {
        Service->LoadingScreenStateChanged.Remove(LoadingStateHandle);
    }
    if (AQuillstonePlayerCharacter* Player = PlayerCharacter.Get())
    {
        Player->GetEvents().OnPlayerDied.Remove(PlayerDiedHandle);
        Player->GetEvents().OnPlayerResurrected.Remove(PlayerResurrectedHandle);
    }
    for (FDelegateHandle* Handle : {&BloodStartedHandle, &BloodStoppedHandle, &DialogueStartedHandle, &DialogueFinishedHandle, &LoadingStateHandle,
                                    &PlayerDiedHandle, &PlayerResurrectedHandle})
    {
        Handle->Reset();
    }
    DrinkBlood.Reset();
    Cinematics.Reset();
    LoadingSystem.Reset();
    PlayerCharacter.Reset();
}

// Each kind looks only at its own reasons: with Dialogue active, kind 0 is blocked while kinds 1,
// 2 and 3 may pass. An unknown kind is refused, so a waiter registered with one is not called.
bool UQuestBlockSystemImpl::CanProceed(FQuestBlockCheckKind CheckKind) const
{
    switch (CheckKind)
    {
    case 0:
        return !HasReason(EQuestBlockReason::BloodDrinking) && !HasReason(EQuestBlockReason::Dialogue);
    case 1:
    case 3:
        return !HasReason(EQuestBlockReason::LoadingScreen);
    case 2:
        return !HasReason(EQuestBlockReason::PlayerDead);
    default:
        return false;
    }
}

// Registering only stores the waiter, even if its kind could proceed already; the callback runs
// after a later removal of a reason. The waiter stays registered after its callback has run, so it
// can be called again until UnregisterWaiter takes it out.
void UQuestBlockSystemImpl::RegisterWaiter(uint64 OwnerKey, FQuestBlockCheckKind CheckKind, TDelegate<void()> Callback)
{
    Waiters.push_back({NextWaiterSerial++, OwnerKey, CheckKind, std::move(Callback)});
}

// Removes the earliest waiter with this key, one per call; an unknown key is ignored.
void UQuestBlockSystemImpl::UnregisterWaiter(uint64 OwnerKey)
{
    const auto It = std::find_if(Waiters.begin(), Waiters.end(), [OwnerKey](const FWaiter& Waiter) { return Waiter.OwnerKey == OwnerKey; });
    if (It != Waiters.end())
    {
        Waiters.erase(It);
    }
}

void UQuestBlockSystemImpl::Tick(float)
{
    if (!bBlockReasonsChanged)
    {
        return;
    }
    // Cleared before the callbacks run, so that a reason removed by one of them sets the flag
    // again and gets its own pass on the next tick.
    bBlockReasonsChanged = false;
    // Callbacks may register and unregister waiters: walk the waiters of this moment by serial, and skip
    // those that are gone by the time their turn comes.
    std::vector<uint64> Serials;
    Serials.reserve(Waiters.size());
    for (const FWaiter& Waiter : Waiters)
    {
        Serials.push_back(Waiter.Serial);
    }
    for (uint64 Serial : Serials)
    {
        const auto It = std::find_if(Waiters.begin(), Waiters.end(), [Serial](const FWaiter& Waiter) { return Waiter.Serial == Serial; });
        // Checked anew for each waiter, because an earlier callback may have raised a reason. With
        // serials 1, 2 and 3, if the callback of 1 unregisters 2 and registers 4, then 2 is
        // skipped, 3 is still considered and 4 is not part of this pass.
        if (It == Waiters.end() || !CanProceed(It->CheckKind))
        {
            continue;
        }
        // Copied because the callback may unregister its own waiter or register another, which can
        // erase or move the element that It points to.
        const TDelegate<void()> Callback = It->Callback;
        Callback.ExecuteIfBound();
    }
}

void UQuestBlockSystemImpl::OnBloodDrinkingStarted(AActor*) { AddReason(EQuestBlockReason::BloodDrinking); }
void UQuestBlockSystemImpl::OnBloodDrinkingStopped(AActor*) { RemoveReason(EQuestBlockReason::BloodDrinking); }
void UQuestBlockSystemImpl::OnDialogueStarted() { AddReason(EQuestBlockReason::Dialogue); }
void UQuestBlockSystemImpl::OnDialogueFinished(UCinematicDialogue*, bool) { RemoveReason(EQuestBlockReason::Dialogue); }
void UQuestBlockSystemImpl::OnPlayerDied() { AddReason(EQuestBlockReason::PlayerDead); }
void UQuestBlockSystemImpl::OnPlayerResurrected() { RemoveReason(EQuestBlockReason::PlayerDead); }

// Adding leaves bBlockReasonsChanged alone, since a new reason can only block waiters and not
// release them.
void UQuestBlockSystemImpl::AddReason(EQuestBlockReason Reason) { ActiveBlockReasons.push_back(Reason); }

void UQuestBlockSystemImpl::RemoveReason(EQuestBlockReason Reason)
{
    // std::erase returns how many entries it removed. From BloodDrinking, Dialogue, BloodDrinking
    // it removes two and leaves Dialogue; removing a reason that isn't held returns 0 and causes
    // no pass in Tick.
    if (std::erase(ActiveBlockReasons, Reason) > 0)
    {
        bBlockReasonsChanged = true;
    }
}

bool UQuestBlockSystemImpl::HasReason(EQuestBlockReason Reason) const
{
    return std::find(ActiveBlockReasons.begin(), ActiveBlockReasons.end(), Reason) != ActiveBlockReasons.end();
}

void UQuestBlockSystemImpl::HandleLoadingScreenState(ELoadingScreenState State)
{
    // Every state other than Idle and PostLoad counts as loading. Moving from one loading state to
    // another adds nothing, as the reason is already held.
    if (State != ELoadingScreenState::Idle && State != ELoadingScreenState::PostLoad)
    {
        if (!HasReason(EQuestBlockReason::LoadingScreen))
        {
            AddReason(EQuestBlockReason::LoadingScreen);
        }
    }
    else if (HasReason(EQuestBlockReason::LoadingScreen))
    {
        RemoveReason(EQuestBlockReason::LoadingScreen);
    }
}
