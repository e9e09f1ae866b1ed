#pragma once
// The quest node that asks the world state for a weather preset, flagged as a quest's request; fires "Out".
#include "QuestNode.h"

class UQuestNodeChangeWeather : public UQuestNode
{
    QS_CLASS(UQuestNodeChangeWeather, UQuestNode)
public:
    UQuestNodeChangeWeather();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    // The sky kit's weather preset, handed to the world state as it stands.
    UObject* WeatherPreset = nullptr;
    float FogMinHeight = 0.0f;
    float FogTargetHeight = 0.0f;
    // Seconds the change takes.
    float BlendTime = 30.0f;
    FName Source;
};
