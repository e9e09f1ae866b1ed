#pragma once
// The game instance, world and game services a quest node reaches through the quest system it runs under; null
// without one.
#include "Content/AssetManager.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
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

// A controller's world: its own, else its node's.
inline UWorld* QuestControllerWorld(const UQuestNodeController& Controller)
{
    if (UWorld* World = Controller.GetWorld())
    {
        return World;
    }
    const UQuestNode* Node = Controller.GetNode();
    return Node ? Node->GetWorld() : nullptr;
}

// A game-instance service reached through a controller's world.
template <typename T>
T* QuestControllerGameService(const UQuestNodeController& Controller)
{
    UWorld* World = QuestControllerWorld(Controller);
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<T>() : nullptr;
}

inline UJournal* QuestNodeJournal(const UQuestNode& Node)
{
    const UQuestSystemInterface* Quests = Node.GetQuestSystem();
    return Quests ? Quests->GetJournal() : nullptr;
}

// A node's load ahead of its activation: an asynchronous load that the streamable manager keeps, with no completion,
// until the node releases the path. Nothing for a null path.
inline void QuestNodePreloadAsset(const FSoftObjectPath& Path, const char* Requester)
{
    if (!Path.IsNull())
    {
        UAssetManager::GetStreamableManager().RequestAsyncLoad(Path, FStreamableDelegate(), FStreamableManager::DefaultAsyncLoadPriority, true, Requester);
    }
}

inline void QuestNodeReleasePreloadedAsset(const FSoftObjectPath& Path)
{
    if (!Path.IsNull())
    {
        UAssetManager::GetStreamableManager().Unload(Path);
    }
}
