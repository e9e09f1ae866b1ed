#pragma once
// What the game's quest conditions share: the comparison of a current value against a designer threshold, the world
// and services a condition reaches through its node's quest system, and the owners a condition may adapt to.
#include "Conditions/QuestConditionType.h"
#include "MovieScene/MovieSceneFactCondition.h"
#include "Quest/Conditions/QuestLatchingController.h"

class UGameInstance;
class UTimeSystemInterface;

// The current value against the threshold: EVCT_Greater is current > threshold, and so on; any other value is false.
template <typename T>
bool CompareConditionValue(EConditionCheckType Check, T Current, T Threshold)
{
    switch (Check)
    {
    case EConditionCheckType::EVCT_Greater: return Current > Threshold;
    case EConditionCheckType::EVCT_GreaterEqual: return Current >= Threshold;
    case EConditionCheckType::EVCT_Equal: return Current == Threshold;
    case EConditionCheckType::EVCT_LessEqual: return Current <= Threshold;
    case EConditionCheckType::EVCT_Less: return Current < Threshold;
    }
    return false;
}

// The game instance and world of the quest system above the condition; null without one.
UGameInstance* QuestConditionGameInstance(const UQuestConditionType& Condition);
UWorld* QuestConditionWorld(const UQuestConditionType& Condition);
// The game clock of that game instance; null without one.
UTimeSystemInterface* QuestConditionClock(const UQuestConditionType& Condition);
// The key of the condition's own timers: the hash of its owning node's path, the node's id and the condition's id,
// so that two timer conditions of one node keep two timers.
uint64 QuestConditionTimerKey(const UQuestConditionType& Condition);
// Wakes the node that owns the condition at input -1.
void WakeConditionOwner(const UQuestConditionType& Condition);
// The outermost condition around Condition: itself when it is not nested in another condition.
const UQuestConditionType& OutermostCondition(const UQuestConditionType& Condition);
// For polling kinds whose own test holds now: wakes the owning node when the condition is outermost, or when the
// outermost condition containing it holds as well.
void WakeConditionOwnerWhenOutermostHolds(const UQuestConditionType& Condition);
