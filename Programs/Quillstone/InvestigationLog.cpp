/*
 * Turns the events of each small-object investigation into log lines and closes the loop that
 * starts and ends it. The interactable's start event calls NotifyInvestigationStarted; the entered
 * event binds the exit action, which cancels the investigation; the left event takes that binding
 * away again. One FInvestigationWatch per actor carries the component and the binding's handle
 * from event to event, and the list behind Watches owns them.
 */
#include "InvestigationLog.h"
#include "Core/Log.h"
#include "Core/ScriptDelegate.h"
#include "Focusable/InteractableComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Input/EnhancedInputComponent.h"
#include "Investigation/ObjectInvestigationConfig.h"
#include "Investigation/SmallObjectInvestigationActor.h"
#include "Investigation/SmallObjectInvestigationComponent.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

QS_DECLARE_LOG_CATEGORY(LogQuillstoneInvestigation);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneInvestigation, Log);

namespace
{
// Gives the class of the view target and not the actor's own name, so the line shows which kind of
// actor holds the view. Without a world, a controller or a target it gives "none".
FString ViewTargetName(const UInvestigationComponent* Investigation)
{
    const UWorld* World = Investigation->GetWorld();
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const AActor* Target = Controller ? Controller->GetViewTarget() : nullptr;
    return Target ? Target->GetClass()->GetName() : FString("none");
}

// One investigated object: its interactable starts it, the exit input leaves it, and each event is a log line.
struct FInvestigationWatch
{
    FDelegateOwner GetDelegateOwner() const
    {
        FDelegateOwner Owner;
        Owner.Object = this;
        return Owner;
    }
    FString Name() const
    {
        const UInvestigationComponent* Component = Investigation.Get();
        return Component && Component->GetOwner() ? Component->GetOwner()->GetName() : FString("none");
    }
    void OnInteractionStarted()
    {
        if (UInvestigationComponent* Component = Investigation.Get())
        {
            // Printed before the call, so that this line stands ahead of any event the call itself
            // raises.
            QS_LOG(LogQuillstoneInvestigation, Display, "Investigation: %s starting", Name().c_str());
            Component->NotifyInvestigationStarted(true);
        }
    }
    void OnStarted() { QS_LOG(LogQuillstoneInvestigation, Display, "Investigation: %s started", Name().c_str()); }
    void OnEntered()
    {
        UInvestigationComponent* Component = Investigation.Get();
        QS_LOG(LogQuillstoneInvestigation, Display, "Investigation: %s entered, view target %s", Name().c_str(), ViewTargetName(Component).c_str());
        const UObjectInvestigationConfig* Config = UInvestigationComponent::GetConfig();
        // Without an input component or a configured exit action nothing is bound, and ExitBinding
        // stays 0.
        if (Component && Component->InputComponent && Config && Config->ExitAction)
        {
            // Bound to the component itself and not to this watch, so the input goes straight to
            // NotifyInvestigationCancelled. The watch keeps just the handle, which OnLeft needs.
            ExitBinding = Component->InputComponent->BindAction(Config->ExitAction, ETriggerEvent::Triggered, Component,
                                                                &UInvestigationComponent::NotifyInvestigationCancelled)
                              .Handle;
        }
    }
    void OnSpot(FName Spot) { QS_LOG(LogQuillstoneInvestigation, Display, "Investigation: %s spot inspected: %s", Name().c_str(), Spot.ToString().c_str()); }
    void OnLeft()
    {
        UInvestigationComponent* Component = Investigation.Get();
        if (Component && Component->InputComponent && ExitBinding)
        {
            // Removes this one binding by its handle and leaves the input component's others
            // alone. Without it, each further visit would add one more exit binding.
            Component->InputComponent->RemoveBindingByHandle(ExitBinding);
        }
        // 0 stands for no binding, so a handle already given up is not removed a second time.
        ExitBinding = 0;
        QS_LOG(LogQuillstoneInvestigation, Display, "Investigation: %s left", Name().c_str());
    }
    // Told once the view is back with the player.
    void OnCancelled() { Ended("cancelled"); }
    void OnCompleted() { Ended("completed"); }
    // Prints the view target again, so that it can be compared with the entered line to see
    // whether the view has moved back.
    void Ended(const char* How)
    {
        const UInvestigationComponent* Component = Investigation.Get();
        QS_LOG(LogQuillstoneInvestigation, Display, "Investigation: %s %s, view target %s", Name().c_str(), How,
               Component ? ViewTargetName(Component).c_str() : "none");
    }

    TWeakObjectPtr<UInvestigationComponent> Investigation;
    uint32 ExitBinding = 0;
};

// The delegates keep each watch's address. The vector may move its elements as it grows, but
// behind unique pointers the watches themselves stay where they are.
std::vector<std::unique_ptr<FInvestigationWatch>>& Watches()
{
    static std::vector<std::unique_ptr<FInvestigationWatch>> List;
    return List;
}
} // namespace

void QuillstoneInvestigationLog::Watch(UWorld* World)
{
    // Each call starts over with the actors of the given world; a null world just empties the
    // list.
    Watches().clear();
    if (!World)
    {
        return;
    }
    World->ForEachActor(ASmallObjectInvestigationActor::StaticClass(), [](AActor* Actor) {
        // The cast is unchecked and relies on ForEachActor passing on only actors of the class it
        // was given.
        auto* Letter = static_cast<ASmallObjectInvestigationActor*>(Actor);
        auto* Interactable = Letter->FindComponentByClass<UInteractableComponent>();
        UInvestigationComponent* Investigation = Letter->InvestigationComponent;
        // An actor needs both components, as the one starts the other; without them it is skipped
        // and prints nothing.
        if (!Interactable || !Investigation)
        {
            return;
        }
        auto Watch = std::make_unique<FInvestigationWatch>();
        FInvestigationWatch* W = Watch.get();
        W->Investigation = Investigation;
        using F = FInvestigationWatch;
        Interactable->OnInteractionStarted.Add(TScriptDelegate<void()>::Create(W, FName("OnInteractionStarted"), &F::OnInteractionStarted));
        Investigation->OnInvestigationStarted.Add(TScriptDelegate<void()>::Create(W, FName("OnStarted"), &F::OnStarted));
        Investigation->OnInvestigationEntered.Add(TScriptDelegate<void()>::Create(W, FName("OnEntered"), &F::OnEntered));
        Investigation->OnSpotInspected.Add(TScriptDelegate<void(FName)>::Create(W, FName("OnSpot"), &F::OnSpot));
        Investigation->OnInvestigationLeft.Add(TScriptDelegate<void()>::Create(W, FName("OnLeft"), &F::OnLeft));
        Investigation->OnInvestigationCancelled.Add(TScriptDelegate<void()>::Create(W, FName("OnCancelled"), &F::OnCancelled));
        Investigation->OnInvestigationCompleted.Add(TScriptDelegate<void()>::Create(W, FName("OnCompleted"), &F::OnCompleted));
        // The move hands over the pointer and not the object, so the address the delegates got
        // through W stays the same.
        Watches().push_back(std::move(Watch));
    });
}
