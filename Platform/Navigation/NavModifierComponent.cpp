/*
 * Turns the collision shapes of an actor's components into area modifiers for the navigation.
 * GatherModifiers does the work, and both the data and the bounds come from it, so the two agree
 * while the owner stays as it is. A change of area goes through SetAreaClass, which asks for a
 * refresh; a plain write to the field does not.
 */
#include "Navigation/NavModifierComponent.h"
#include "Framework/Actor.h"
#include "Framework/PrimitiveComponent.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavigationGeometry.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UNavModifierComponent, "NavigationSystem", [](auto& C) {
    QS_PROPERTY(C, AreaClass);
    QS_PROPERTY(C, FailsafeExtent);
    QS_PROPERTY(C, bIncludeAgentHeight);
})

UNavModifierComponent::UNavModifierComponent() { AreaClass = UNavArea_Null::StaticClass(); }

void UNavModifierComponent::SetAreaClass(TSubclassOf<UNavArea> NewAreaClass)
{
    if (AreaClass != NewAreaClass)
    {
        AreaClass = NewAreaClass;
        RefreshNavigationModifiers();
    }
}

void UNavModifierComponent::GatherModifiers(FCompositeNavModifier& Out) const
{
    const AActor* Owner = GetOwner();
    if (!Owner)
    {
        return;
    }
    for (UActorComponent* Owned : Owner->GetComponents())
    {
        const auto* Primitive = Cast<UPrimitiveComponent>(Owned);
        if (Primitive && Primitive->IsRegistered() && CollisionEnabledHasQuery(Primitive->GetCollisionEnabled()))
        {
            ExportComponentObstacles(*Primitive, AreaClass.Get(), Out.Areas);
        }
    }
    // The export turns the agent's height on for each modifier it makes, so the component's own
    // switch is written over it here.
    for (FAreaNavModifier& Area : Out.Areas)
    {
        Area.SetIncludeAgentHeight(bIncludeAgentHeight);
    }
    if (Out.Areas.empty())
    {
        // The transform carries the location alone, so the box stays aligned with the world
        // however the owner is turned or scaled: an owner at X 500 with the extent 100 marks X 400
        // to 600.
        FAreaNavModifier Area(FBox(FailsafeExtent * -1.0, FailsafeExtent), FTransform(Owner->GetActorLocation()), AreaClass);
        Area.SetIncludeAgentHeight(bIncludeAgentHeight);
        Out.Add(Area);
    }
}

void UNavModifierComponent::GetNavigationData(FNavigationRelevantData& Data) const { GatherModifiers(Data.Modifiers); }

FBox UNavModifierComponent::GetNavigationBounds() const
{
    // Asked at every gathering: the thread's list keeps its room.
    thread_local FCompositeNavModifier Modifiers;
    Modifiers.Reset();
    GatherModifiers(Modifiers);
    const FBox Bounds = Modifiers.GetBounds();
    Modifiers.Reset();
    return Bounds;
}
