#pragma once
// The quest node that applies (or removes) one of the game's fixed gameplay effects on the player. "Out" fires first;
// an effect without a class, or no player, changes nothing.
#include "QuestNode.h"

#include <map>

QS_ENUM(EEffectType, uint8, SetVampireTraversalForDemo = 0, SetVampireTraversalForQ001 = 1, SetVampireTraversalForQ104 = 2,
        SetActiveAbilitiesForDemo = 3, StoryPoison = 4)

class UQuestNodeApplyEffect : public UQuestNode
{
    QS_CLASS(UQuestNodeApplyEffect, UQuestNode)
public:
    UQuestNodeApplyEffect();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // The class path of each effect type's gameplay effect; empty for the types that have none.
    const FString& GetEffectClassPath(EEffectType Type) const;

    EEffectType EffectToApply = EEffectType::SetVampireTraversalForDemo;
    // Removes every stack of the effect instead of applying it.
    bool Remove = false;

private:
    std::map<EEffectType, FString> EffectClassPaths;
};
