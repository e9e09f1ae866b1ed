#pragma once
// The quest node that sets sound-engine game parameters on the actors its records name (see QuestNodePostAkEvents.h).
#include "Quest/QuestNodePostAkEvents.h"

struct FSetRTPCValueData
{
    QS_STRUCT(FSetRTPCValueData)
    TSoftObjectPtr<UAkRtpc> RTPCValue;
    float Value = 0.0f;
    int32 InterpolationTimeMs = 0;
    FActorReference Actor;
    FName RTPC;
};

class UQuestNodeSetAkRTPCValues : public UQuestNode
{
    QS_CLASS(UQuestNodeSetAkRTPCValues, UQuestNode)
public:
    UQuestNodeSetAkRTPCValues();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    std::vector<FSetRTPCValueData> RTCPValueData;
};
