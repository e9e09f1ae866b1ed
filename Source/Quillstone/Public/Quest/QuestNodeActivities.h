#pragma once
// The platform's activity cards: start, end or resume the activity of a name, or reset every active one. Each leaves
// through "Out"; until the activities manager exists they do nothing more.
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
