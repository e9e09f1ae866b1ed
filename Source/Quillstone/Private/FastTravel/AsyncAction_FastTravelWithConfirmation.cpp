/*
 * Asks the player to confirm, brings up the loading screen and only then travels to a map pin.
 * Control moves through callbacks: Activate shows the dialog, HandleDialogResult checks the pin
 * and requests the screen, HandleLoadingScreenShown travels, and OnLoadingScreenStateChanged
 * cleans up. A declined dialog is announced through OnCancelled, while a confirmed travel that
 * fails or is carried out reports its result through OnFastTravelExecuted.
 */
#include "FastTravel/AsyncAction_FastTravelWithConfirmation.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "Framework/WorldPartitionStreaming.h"
#include "Object/ClassRegistration.h"
#include "UISystem/Dialogs/DialogDescriptor.h"
#include "UISystem/Widgets/UIFrontend.h"

QS_IMPLEMENT_CLASS(UAsyncAction_FastTravelWithConfirmation, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, WorldContextObject);
    QS_PROPERTY(C, Descriptor);
})

namespace
{
// The context is held weakly and each callback looks the world up anew, since it may be gone by
// the time the callback runs.
UWorld* FastTravelWorld(const TWeakObjectPtr<UObject>& Context)
{
    const UObject* Object = Context.Get();
    return Object ? Object->GetWorld() : nullptr;
}

UOstraLoadingSystem* FastTravelLoadingSystem(const UWorld* World)
{
    return GetSubsystem<UOstraLoadingSystem>(World);
}
} // namespace

UAsyncAction_FastTravelWithConfirmation* UAsyncAction_FastTravelWithConfirmation::FastTravelWithConfirmation(UObject* InWorldContextObject,
                                                                                                         FMappinInstanceId TargetMapPin, const FText& Title,
                                                                                                         const FText& Message)
{
    auto* Action = NewObject<UAsyncAction_FastTravelWithConfirmation>(GetTransientPackage());
    Action->WorldContextObject = InWorldContextObject;
    Action->TargetMapPin = TargetMapPin;
    Action->Descriptor = UDialogDescriptor::CreateConfirmationDialog(Action, Title, Message);
    Action->RegisterWithGameInstance(InWorldContextObject);
    return Action;
}

void UAsyncAction_FastTravelWithConfirmation::Activate()
{
    UUIFrontend* Frontend = UUIFrontend::GetFrontend(WorldContextObject.Get());
    if (!Frontend)
    {
        // Nobody can confirm: the travel is declined.
        Cancel();
        return;
    }
    // A dialog that cannot be shown answers Unknown at once, which declines too.
    Frontend->ShowDialog(Descriptor, TDelegate<void(EDialogResult)>::CreateUObject(this, &UAsyncAction_FastTravelWithConfirmation::HandleDialogResult));
}

void UAsyncAction_FastTravelWithConfirmation::Cancel()
{
    OnCancelled.Broadcast();
    SetReadyToDestroy();
}

void UAsyncAction_FastTravelWithConfirmation::ReportFailure()
{
    OnFastTravelExecuted.Broadcast(EFastTravelResult::Failure);
    SetReadyToDestroy();
}

void UAsyncAction_FastTravelWithConfirmation::HandleDialogResult(EDialogResult Result)
{
    UWorld* World = FastTravelWorld(WorldContextObject);
    // Every result except Confirmed counts as declining, and so does a world that is gone.
    if (Result != EDialogResult::Confirmed || !World)
    {
        Cancel();
        return;
    }
    const UFastTravelSystem* FastTravel = World->GetSubsystem<UFastTravelSystem>();
    UOstraLoadingSystem* Loading = FastTravelLoadingSystem(World);
    // Checked before the loading screen is requested, so a pin that cannot be travelled to reports
    // Failure without the screen being asked for.
    if (!FastTravel || !Loading || !FastTravel->CanFastTravelToPin(TargetMapPin))
    {
        ReportFailure();
        return;
    }
    FLoadingScreenParams Params;
    Params.bPlayVideo = false;
    Params.bShowDecorations = true;
    Loading->RequestLoadingScreen(Params, TDelegate<void()>::CreateUObject(this, &UAsyncAction_FastTravelWithConfirmation::HandleLoadingScreenShown));
}

void UAsyncAction_FastTravelWithConfirmation::HandleLoadingScreenShown()
{
    UWorld* World = FastTravelWorld(WorldContextObject);
    UFastTravelSystem* FastTravel = World ? World->GetSubsystem<UFastTravelSystem>() : nullptr;
    UOstraLoadingSystem* Loading = FastTravelLoadingSystem(World);
    // A lost world ends here too, since it leaves FastTravel null.
    if (!FastTravel || !Loading)
    {
        ReportFailure();
        return;
    }
    // Bound before the travel starts, so that a PostLoad state raised during it is not missed.
    Loading->LoadingScreenStateChanged.AddUObject(this, &UAsyncAction_FastTravelWithConfirmation::OnLoadingScreenStateChanged);
    // Stays set until PostLoad arrives, where the handler below resets it.
    World->bRequestedBlockOnAsyncLoading = true;
    FWorldPartitionStreaming::RequestFullGarbageCollectionAfterNextStreamingFlush(World);
    // Reports the result but keeps the action alive, because the flag and the binding still have
    // to be undone at PostLoad.
    OnFastTravelExecuted.Broadcast(FastTravel->FastTravelToPin(TargetMapPin));
}

void UAsyncAction_FastTravelWithConfirmation::OnLoadingScreenStateChanged(ELoadingScreenState State)
{
    if (State != ELoadingScreenState::PostLoad)
    {
        return;
    }
    UWorld* World = FastTravelWorld(WorldContextObject);
    if (World)
    {
        World->bRequestedBlockOnAsyncLoading = false;
    }
    if (UOstraLoadingSystem* Loading = FastTravelLoadingSystem(World))
    {
        // Unbinds before the action is given up, so that later loading screens do not reach it.
        Loading->LoadingScreenStateChanged.RemoveAll(this);
    }
    SetReadyToDestroy();
}
