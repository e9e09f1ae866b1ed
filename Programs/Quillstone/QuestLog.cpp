#include "QuestLog.h"
#include "FactsDB.h"
#include "QuestNode.h"
#include "QuestSystemInterface.h"
#include "_New/QuestGraphInstance.h"
#include "Core/Log.h"
#include "Framework/GameInstance.h"
#include "Tags/GameplayTagsManager.h"

QS_DECLARE_LOG_CATEGORY(LogQuillstoneQuest);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneQuest, Log);

void QuillstoneQuestLog::Report(UGameInstance* GameInstance)
{
    UQuestSystemInterface* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    const UQuestGraphInstance* Root = Quests ? Quests->GetRootGraphInstance() : nullptr;
    if (!Root)
    {
        return;
    }
    for (const UQuestGraphInstance* Sketch : Root->ChildInstances)
    {
        FString Name = Sketch->QuestSketchClassObject ? Sketch->QuestSketchClassObject->GetName() : Sketch->InstanceName;
        if (Name.ends_with("_C"))
        {
            Name.resize(Name.size() - 2);
        }
        int32 Waiting = 0;
        Quests->ForEachWaitingNode(Sketch, [&](UQuestNode* Node) {
            ++Waiting;
            QS_LOG(LogQuillstoneQuest, Display, "Quest sketch %lld %s waits at %s", (long long)Sketch->InstanceId, Name.c_str(),
                   Quests->GetHumanFriendlyPath(Node->GetNodeKey()).c_str());
        });
        QS_LOG(LogQuillstoneQuest, Display, "Quest sketch %lld %s: %d waiting nodes", (long long)Sketch->InstanceId, Name.c_str(), Waiting);
    }
    const UFactsDB* Facts = Quests->GetFactsDB();
    const FGameplayTag DemoFacts = UGameplayTagsManager::Get().RequestGameplayTag(FName("Demo.Quest"), false);
    if (!Facts || !DemoFacts.IsValid())
    {
        return;
    }
    for (const FGameplayTag& Tag : UGameplayTagsManager::Get().RequestGameplayTagChildren(DemoFacts))
    {
        if (Facts->FactDoesExist(Tag))
        {
            QS_LOG(LogQuillstoneQuest, Display, "Fact %s = %d", Tag.ToString().c_str(), Facts->FactGetInt(Tag));
        }
    }
}
