/*
 * Registers the inspectable classes and passes inspection notifications on to whoever should hear
 * them. An inspectable object broadcasts an inspected spot's name to its listeners, while a linked
 * item hands its notifications to the object it is linked to. That link is made when a small
 * object begins play and finds a linked item in its "Actor To Pick Up" variable.
 */
#include "World/Inspectables/InspectableBigObject.h"
#include "World/Inspectables/InspectableBigSpot.h"
#include "World/Inspectables/InspectableLinkedItem.h"
#include "World/Inspectables/InspectableSmallObject.h"
#include "World/Inspectables/InspectableSmallSpot.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"
#include "Object/Property.h"

#include <set>

QS_DECLARE_LOG_CATEGORY(LogInspectables);
QS_DEFINE_LOG_CATEGORY(LogInspectables, Log);

QS_IMPLEMENT_ABSTRACT_CLASS(AInspectableBase, "Quillstone")
QS_IMPLEMENT_ABSTRACT_CLASS(AInspectableObject, "Quillstone", [](auto& C) { QS_PROPERTY(C, TriggerSource); })
QS_IMPLEMENT_CLASS(AInspectableSmallObject, "Quillstone")
QS_IMPLEMENT_CLASS(AInspectableBigObject, "Quillstone")
QS_IMPLEMENT_CLASS(AInspectableLinkedItem, "Quillstone")
QS_IMPLEMENT_ABSTRACT_CLASS(AInspectableSpot, "Quillstone", [](auto& C) { QS_PROPERTY(C, UniqueName); })
QS_IMPLEMENT_CLASS(AInspectableSmallSpot, "Quillstone")
QS_IMPLEMENT_CLASS(AInspectableBigSpot, "Quillstone")

void AInspectableObject::OnInspectedSpotNotification(const FString& SpotName)
{
    // Listeners get a copy, so one that changes the string behind SpotName cannot alter what later
    // listeners receive.
    const FString Copy = SpotName;
    OnInspectedSpotDelegate.Broadcast(Copy);
}

void AInspectableLinkedItem::OnInspectedSpotNotification(const FString& SpotName)
{
    // Nothing is broadcast for the item itself; with no linked object the notification is dropped.
    if (AInspectableObject* Linked = LinkedInspectable.Get())
    {
        Linked->OnInspectedSpotNotification(SpotName);
    }
}

void AInspectableLinkedItem::OnCancelledInspectionNotification()
{
    if (AInspectableObject* Linked = LinkedInspectable.Get())
    {
        Linked->OnCancelledInspectionNotification();
    }
}

void AInspectableLinkedItem::OnCompletedInspectionNotification()
{
    if (AInspectableObject* Linked = LinkedInspectable.Get())
    {
        Linked->OnCompletedInspectionNotification();
    }
}

// Makes the back link from the item to this object, which the item's three notification methods
// rely on. If two small objects hold the same item, the one that begins play last gets its
// notifications.
void AInspectableSmallObject::BeginPlay()
{
    AInspectableObject::BeginPlay();
    const FProperty* Property = GetClass()->FindPropertyByName(FName("Actor To Pick Up"));
    // The variable is optional, so a class without it is no reason for a warning.
    if (!Property)
    {
        return;
    }
    // Read only through the type it has: a variable of another type is left alone, said once per class.
    if (!Property->GetType().IsObjectReference())
    {
        static std::set<const UClass*> Reported;
        if (Reported.insert(GetClass()).second)
        {
            QS_LOG(LogInspectables, Warning, "%s: \"Actor To Pick Up\" is a %s, not an object reference; no item is linked", GetClass()->GetName().c_str(),
                   Property->GetType().GetTypeName().c_str());
        }
        return;
    }
    // Reading the memory as a UObject pointer is valid only because the type check above has
    // passed.
    UObject* Held = *Property->ValuePtr<UObject*>(this);
    // An actor of another class is left unlinked without a message.
    if (auto* Item = Cast<AInspectableLinkedItem>(Held))
    {
        Item->LinkedInspectable = this;
    }
}
