#pragma once
// The platform's activity cards: start, end or resume the activity of a name, or reset every active one, through the
// game instance's activities manager for the world's first player controller (nothing without the manager). Each
// then leaves through "Out".
#include "QuestNode.h"

class UQuestNodeStartActivity : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeStartActivity, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    FString ActivityName;
};

class UQuestNodeEndActivity : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeEndActivity, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    FString ActivityName;
};

class UQuestNodeResumeActivity : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeResumeActivity, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    FString ActivityName;
};

class UQuestNodeResetAllActivities : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeResetAllActivities, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};
