/*
 * Sets up a non-ticking actor whose interactable component reports itself disabled while time
 * skipping is unavailable. The state override bound in the constructor asks IsTimeSkipEnabled each
 * time it runs, so the answer follows the clock without any event.
 */
#include "Interactable/InteractableTimeSkipPoint.h"
#include "Framework/WorldContextSubsystem.h"
#include "Focusable/InteractableComponent.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "TimeSystem/TimeSystemInterface.h"

QS_IMPLEMENT_CLASS(AInteractableTimeSkipPoint, "VantrelWorld", [](auto& C) { QS_PROPERTY(C, InteractableComponent); })

AInteractableTimeSkipPoint::AInteractableTimeSkipPoint()
{
    PrimaryActorTick.bCanEverTick = false;
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    InteractableComponent = CreateDefaultSubobject<UInteractableComponent>("Interactable");
    InteractableComponent->SetupAttachment(GetRootComponent());
    InteractableComponent->StateOverride = TDelegate<bool(EInteractableState&)>::CreateWeakLambda(this, [this](EInteractableState& Out) {
        Out = IsTimeSkipEnabled() ? InteractableComponent->InteractableState : EInteractableState::Disabled;
        return true;
    });
}

bool AInteractableTimeSkipPoint::IsTimeSkipEnabled() const
{
    const UTimeSystemInterface* Clock = GetSubsystem<UTimeSystemInterface>(this);
    // With no time system to ask, the point counts as enabled; only a clock that answers false
    // disables it.
    return !Clock || Clock->IsTimeSkipEnabled();
}
