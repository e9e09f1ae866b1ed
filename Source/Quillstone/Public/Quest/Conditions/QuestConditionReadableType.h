#pragma once
// Holds once the player has viewed the readable (viewed before the wait counts). A state; its controller wakes the
// node when the glossary's viewed readables change and it holds.
#include "Conditions/QuestConditionType.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"

class UGlossarySubsystem;
class UReadableDataAsset;

class UQuestConditionReadableType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionReadableType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    bool EvaluateCondition() const override;
    UClass* GetControllerClass() const override;
    void OnViewedReadablesUpdated();

    TSoftObjectPtr<UReadableDataAsset> ReadableAsset;
};

class UQuestConditionReadableType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionReadableType_Controller, UQuestNodeController)
public:
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;

private:
    TWeakObjectPtr<UGlossarySubsystem> Glossary;
};
