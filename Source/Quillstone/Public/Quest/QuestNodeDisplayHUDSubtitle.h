#pragma once
// The quest node that shows a subtitle line on the HUD: it raises the front end's TriggerHUDSubtitle with its text
// and fade time and fires "Out". An empty subtitle is reported and shows nothing; "Out" fires all the same.
#include "Core/Text.h"
#include "QuestNode.h"

class UQuestNodeDisplayHUDSubtitle : public UQuestNode
{
    QS_CLASS(UQuestNodeDisplayHUDSubtitle, UQuestNode)
public:
    UQuestNodeDisplayHUDSubtitle();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FText Subtitle;
    // Seconds until the line fades.
    float TimeToFade = 1.0f;
};
