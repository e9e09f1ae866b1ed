/*
 * Represents one object that focus mode can detect. It holds the in-focus flag, announces changes
 * to native listeners and then to the others, and supplies the box that range tests use.
 * Registering the component enters it into the world's detector system, which from then on decides
 * when to call EnterFocus and LeaveFocus; unregistering takes it out again.
 */
#include "Focusable/FocusDetectorComponent.h"
#include "Focusable/FocusDetectorSystem.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UFocusDetectorComponent, "VantrelWorld", [](auto& C) {
    C.template Interface<IOstraSpatialElementProxyInterface>();
    QS_PROPERTY(C, SphereRadius);
    QS_PROPERTY(C, bEverMoves);
})

namespace
{
// Returns null outside game and play-in-editor worlds, so components in other worlds, such as an
// editor level, never register.
UFocusDetectorSystem* FindFocusDetectorSystem(const UActorComponent& Component)
{
    UWorld* World = Component.GetWorld();
    if (!World || (World->WorldType != EWorldType::Game && World->WorldType != EWorldType::PIE))
    {
        return nullptr;
    }
    return World->GetSubsystem<UFocusDetectorSystem>();
}
} // namespace

void UFocusDetectorComponent::EnterFocus()
{
    // Set before the broadcasts so that listeners who ask for the state already see the new one.
    bIsInFocus = true;
    OnEnteredFocusNative.Broadcast();
    OnEnteredFocus.Broadcast();
}

void UFocusDetectorComponent::LeaveFocus()
{
    bIsInFocus = false;
    OnLeftFocusNative.Broadcast();
    OnLeftFocus.Broadcast();
}

// All three conditions must hold: a movable component, a movable root and bEverMoves. A missing
// root does not count against it. A detector that fails this is not scheduled for repeated
// refreshes.
bool UFocusDetectorComponent::CanEverMove() const
{
    const AActor* Owner = GetOwner();
    const USceneComponent* Root = Owner ? Owner->GetRootComponent() : nullptr;
    return GetMobility() == EComponentMobility::Movable && (!Root || Root->GetMobility() == EComponentMobility::Movable) && bEverMoves;
}

void UFocusDetectorComponent::GetFocusBounds(FVector& OutOrigin, FVector& OutExtent) const
{
    OutOrigin = FVector::ZeroVector();
    OutExtent = FVector::ZeroVector();
    if (const AActor* Owner = GetOwner())
    {
        Owner->GetActorBounds(false, OutOrigin, OutExtent, false);
    }
}

void UFocusDetectorComponent::ComputeFocusBounds(FVector& OutOrigin, FVector& OutExtent) const
{
    GetFocusBounds(OutOrigin, OutExtent);
    constexpr double NearZero = 1e-4;
    // An origin at zero on all three axes is taken as missing bounds and replaced by the root's
    // location.
    if (std::abs(OutOrigin.X) <= NearZero && std::abs(OutOrigin.Y) <= NearZero && std::abs(OutOrigin.Z) <= NearZero)
    {
        const AActor* Owner = GetOwner();
        const USceneComponent* Root = Owner ? Owner->GetRootComponent() : nullptr;
        OutOrigin = Root ? Root->GetComponentLocation() : FVector::ZeroVector();
    }
    // Compares the length of the extent, not each axis. With a radius of 50, an extent of (10, 10,
    // 10) has length 17.3 and becomes (50, 50, 50), while (60, 0, 0) stays flat.
    if (OutExtent.Size() < double(SphereRadius))
    {
        OutExtent = FVector(SphereRadius);
    }
}

FBox UFocusDetectorComponent::ComputeFocusBox() const
{
    FVector Origin;
    FVector Extent;
    ComputeFocusBounds(Origin, Extent);
    return FBox(Origin - Extent, Origin + Extent);
}

void UFocusDetectorComponent::OnRegister()
{
    Super::OnRegister();
    // A zero radius would allow an empty box. It is corrected before registration because
    // RegisterDetector may compute the box straight away.
    if (std::abs(SphereRadius) <= 1e-8f)
    {
        SphereRadius = 1.0f;
    }
    if (UFocusDetectorSystem* System = FindFocusDetectorSystem(*this))
    {
        System->RegisterDetector(*this);
    }
}

void UFocusDetectorComponent::OnUnregister()
{
    // A negative index means the component never got an entry or has already given it back.
    if (UFocusDetectorSystem* System = EntryIndex >= 0 ? FindFocusDetectorSystem(*this) : nullptr)
    {
        System->UnregisterDetector(*this);
    }
    Super::OnUnregister();
}
