#pragma once
// Holds while a pin of MappinType is on the compass. Computed from the map-pin service at each evaluation; while
// its node waits, the controller wakes the node when an enabled pin of that kind comes onto the compass. Game thread
// only.
#include "Conditions/QuestConditionType.h"
#include "Core/Delegate.h"
#include "MappinTypes.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"

class UMappinSystemInterface;

class UQuestConditionMappinVisibilityType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionMappinVisibilityType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    // False without the map-pin service.
    bool EvaluateCondition() const override;
    UClass* GetControllerClass() const override;
    // A pin of Type came onto the compass, enabled (bAdded) or not.
    void OnMappinAddedToCompass(EMappinType Type, bool bAdded);

    EMappinType MappinType = EMappinType::None;
};

class UQuestConditionMappinVisibilityType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionMappinVisibilityType_Controller, UQuestNodeController)
public:
    ~UQuestConditionMappinVisibilityType_Controller() override;
    // Listens to the pins coming onto the compass until Stop.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    bool IsListening() const { return Handle.IsValid(); }

private:
    void Unbind();

    TWeakObjectPtr<UMappinSystemInterface> BoundMappins;
    FDelegateHandle Handle;
};
