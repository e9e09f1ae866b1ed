#pragma once
// A box quest trigger: 200 cm each way from its centre, its notice box the quest settings' offset larger.
#include "Quest/QuestTrigger.h"

class AQuestTriggerBox : public AQuestTrigger
{
    QS_CLASS(AQuestTriggerBox, AQuestTrigger)
public:
    AQuestTriggerBox();

protected:
    void GrowNoticeShape(float Offset) override;
};
