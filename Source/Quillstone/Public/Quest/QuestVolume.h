#pragma once
// A volume quest trigger: its brush (profile "PawnTrigger") is the trigger shape; it has no notice zone.
#include "Framework/Volume.h"
#include "Quest/QuestTriggerInterface.h"

class UBoxComponent;

class AQuestVolume : public AVolume, public IQuestTriggerInterface
{
    QS_CLASS(AQuestVolume, AVolume)
public:
    AQuestVolume();
    // Binds the trigger component once the brush is in place.
    void PostInitializeComponents() override;

    UObject* _getUObject() const override { return const_cast<AQuestVolume*>(this); }
    UPrimitiveComponent* GetCollisionComponent() const override;
    UPrimitiveComponent* GetNoticeCollisionComponent() const override { return nullptr; }
    UQuestComponent* GetQuestComponent() const override { return QuestComponent; }
    UQuestTriggerComponent* GetQuestTriggerComponent() const override { return QuestTriggerComponent; }

    UQuestComponent* QuestComponent = nullptr;
    UQuestTriggerComponent* QuestTriggerComponent = nullptr;
    UBoxComponent* BrushComponent = nullptr;
};
