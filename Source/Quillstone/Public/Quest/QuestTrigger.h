#pragma once
// The base of the box and sphere quest triggers: a trigger shape (the root, profile "PawnTrigger") and a larger
// notice shape around it (profile "PlayerPawnTrigger"), with the quest component whose tags name the trigger to
// quests and the trigger component that reports to the quest middleman. Hidden, never ticks, takes no damage.
#include "Framework/Actor.h"
#include "Quest/QuestTriggerInterface.h"

class UShapeComponent;

class AQuestTrigger : public AActor, public IQuestTriggerInterface
{
    QS_CLASS(AQuestTrigger, AActor)
public:
    // Placed triggers: the notice shape follows the loaded trigger shape.
    void PostLoad() override;

    UObject* _getUObject() const override { return const_cast<AQuestTrigger*>(this); }
    UPrimitiveComponent* GetCollisionComponent() const override;
    UPrimitiveComponent* GetNoticeCollisionComponent() const override;
    UQuestComponent* GetQuestComponent() const override { return QuestComponent; }
    UQuestTriggerComponent* GetQuestTriggerComponent() const override { return QuestTriggerComponent; }

    // Makes the notice shape the trigger shape grown by the quest settings' notice offset, at the trigger shape's
    // relative scale.
    void UpdateNoticeShape();

    UQuestComponent* QuestComponent = nullptr;
    UQuestTriggerComponent* QuestTriggerComponent = nullptr;
    UShapeComponent* CollisionComponent = nullptr;
    UShapeComponent* NoticeCollisionComponent = nullptr;

protected:
    // ShapeClass: the class of both shapes.
    explicit AQuestTrigger(UClass* ShapeClass);
    // Sizes the notice shape from the trigger shape plus Offset (centimetres on each axis or the radius).
    virtual void GrowNoticeShape(float Offset) = 0;
};
