/*
 * Follows a chain of two script delegates: the pawn's activator tells OnTargetChanged about a
 * target, and that handler moves the OnTriggered subscription from the old target to the new one.
 * One static listener holds the current target for both handlers. Without a pawn or an activator
 * nothing is subscribed.
 */
#include "InteractionLog.h"
#include "Core/Log.h"
#include "Core/ScriptDelegate.h"
#include "Focusable/InteractableComponent.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Interactable/PlayerInteractableActivatorComponent.h"
#include "Object/WeakObjectPtr.h"

QS_DECLARE_LOG_CATEGORY(LogQuillstoneInteraction);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneInteraction, Log);

namespace
{
FString InteractionOwnerName(const UActorComponent* Component)
{
    const AActor* Owner = Component ? Component->GetOwner() : nullptr;
    return Owner ? Owner->GetName() : FString("none");
}

// The activator's and the interactables' events are script delegates, bound by object and function name.
struct FInteractionListener
{
    FDelegateOwner GetDelegateOwner() const
    {
        FDelegateOwner Owner;
        Owner.Object = this;
        return Owner;
    }

    void OnTargetChanged(UInteractableComponent* Target)
    {
        // The activator repeats the target when its state changes; only a new target is news.
        if (Target == Current.Get())
        {
            // Null while no target is held counts as a repeat too, so a first null target prints
            // nothing.
            return;
        }
        if (UInteractableComponent* Old = Current.Get())
        {
            // The trigger event carries no sender, and OnTriggered prints the name of Current. If
            // A stayed bound after a change to B, a trigger on A would be printed as B's.
            Old->OnInteractionTriggered.RemoveAll(this);
        }
        Current = Target;
        if (!Target)
        {
            QS_LOG(LogQuillstoneInteraction, Display, "Interaction target: none");
            return;
        }
        Target->OnInteractionTriggered.Add(TScriptDelegate<void()>::Create(this, FName("OnTriggered"), &FInteractionListener::OnTriggered));
        QS_LOG(LogQuillstoneInteraction, Display, "Interaction target: %s, prompt \"%s\"", InteractionOwnerName(Target).c_str(), Target->GetPrompt().ToString().c_str());
    }
    void OnTriggered() { QS_LOG(LogQuillstoneInteraction, Display, "Interaction triggered: %s", InteractionOwnerName(Current.Get()).c_str()); }

    TWeakObjectPtr<UInteractableComponent> Current;
};
} // namespace

void QuillstoneInteractionLog::Watch(UWorld* World)
{
    APawn* Pawn = World ? UGameplayStatics::GetPlayerPawn(World, 0) : nullptr;
    auto* Activator = Pawn ? Pawn->FindComponentByClass<UPlayerInteractableActivatorComponent>() : nullptr;
    if (!Activator)
    {
        return;
    }
    // Static because the delegates keep its address and call it after this function has returned.
    static FInteractionListener Listener;
    // Forgets the target of an earlier call, so that the first target of this pawn counts as new.
    Listener.Current.Reset();
    Activator->OnTargetedInteractableChanged.Add(
        TScriptDelegate<void(UInteractableComponent*)>::Create(&Listener, FName("OnTargetChanged"), &FInteractionListener::OnTargetChanged));
}
