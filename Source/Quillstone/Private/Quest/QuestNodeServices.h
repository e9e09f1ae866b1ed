#pragma once
// The game instance, world and game services a quest node reaches through the quest system it runs under; null
// without one.
#include "Framework/GameInstance.h"
#include "QuestNode.h"
#include "QuestSystemInterface.h"

inline UGameInstance* QuestNodeGameInstance(const UQuestNode& Node)
{
    const UQuestSystemInterface* Quests = Node.GetQuestSystem();
    return Quests ? Quests->GetGameInstance() : nullptr;
}

inline UWorld* QuestNodeWorld(const UQuestNode& Node)
{
    UGameInstance* GameInstance = QuestNodeGameInstance(Node);
    return GameInstance ? GameInstance->GetWorld() : nullptr;
}

template <typename T>
T* QuestNodeGameService(const UQuestNode& Node)
{
    UGameInstance* GameInstance = QuestNodeGameInstance(Node);
    return GameInstance ? GameInstance->GetSubsystem<T>() : nullptr;
}

inline UJournal* QuestNodeJournal(const UQuestNode& Node)
{
    const UQuestSystemInterface* Quests = Node.GetQuestSystem();
    return Quests ? Quests->GetJournal() : nullptr;
}
