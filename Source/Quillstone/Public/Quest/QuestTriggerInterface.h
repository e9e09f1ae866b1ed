#pragma once
// What a quest trigger actor offers its trigger component: hooks for enabling and disabling, the shapes whose
// overlaps are the trigger's and the notice zone's events, and its quest and trigger components.
#include "Object/Object.h"

class UPrimitiveComponent;
class UQuestComponent;
class UQuestTriggerComponent;

class UQuestTriggerInterface : public UInterface
{
    QS_CLASS(UQuestTriggerInterface, UInterface)
};

class IQuestTriggerInterface
{
    QS_INTERFACE(UQuestTriggerInterface)
    virtual ~IQuestTriggerInterface() = default;
    // The implementing actor.
    virtual UObject* _getUObject() const = 0;
    // The trigger component was enabled or disabled; nothing by default.
    virtual void OnTriggerEnabled() {}
    virtual void OnTriggerDisabled() {}
    // The shape whose overlaps are the trigger's events; never null for a constructed trigger.
    virtual UPrimitiveComponent* GetCollisionComponent() const = 0;
    // The shape of the notice zone; null when the trigger has none.
    virtual UPrimitiveComponent* GetNoticeCollisionComponent() const = 0;
    virtual UQuestComponent* GetQuestComponent() const = 0;
    virtual UQuestTriggerComponent* GetQuestTriggerComponent() const = 0;
};
