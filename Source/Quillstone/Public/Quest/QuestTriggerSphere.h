#pragma once
// A sphere quest trigger of radius 400 cm, its notice sphere the quest settings' offset larger.
#include "Quest/QuestTrigger.h"

class AQuestTriggerSphere : public AQuestTrigger
{
    QS_CLASS(AQuestTriggerSphere, AQuestTrigger)
public:
    AQuestTriggerSphere();

protected:
    void GrowNoticeShape(float Offset) override;
};
