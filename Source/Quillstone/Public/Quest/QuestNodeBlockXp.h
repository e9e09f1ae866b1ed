#pragma once
// The quest node that stops (Block) or resumes (Unblock) the player's experience from quest rewards, through the fact
// "Gamestate.Player.ExperienceBlocked"; a block also records which node made it. Fires "Out".
#include "QuestNode.h"

QS_ENUM(EBlockXpOption, uint8, Block = 0, Unblock = 1)

class UQuestNodeBlockXp : public UQuestNode
{
    QS_CLASS(UQuestNodeBlockXp, UQuestNode)
public:
    UQuestNodeBlockXp();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    EBlockXpOption Option = EBlockXpOption::Block;
};
