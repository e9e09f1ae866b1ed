#pragma once
// An item that belongs to an inspectable object: it forwards the three notifications to that object while it exists.
#include "Object/WeakObjectPtr.h"
#include "World/Inspectables/InspectableBase.h"

class AInspectableObject;

class AInspectableLinkedItem : public AInspectableBase
{
    QS_CLASS(AInspectableLinkedItem, AInspectableBase)
public:
    TWeakObjectPtr<AInspectableObject> LinkedInspectable;

    void OnInspectedSpotNotification(const FString& SpotName) override;
    void OnCancelledInspectionNotification() override;
    void OnCompletedInspectionNotification() override;
};
