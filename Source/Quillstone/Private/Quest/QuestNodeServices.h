#pragma once
// The game instance, world and game services a quest node reaches through the quest system it runs under; null
// without one.
#include "Content/AssetManager.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "QuestNode.h"
#include "QuestSystemInterface.h"
#include "_New/QuestGraphInstance.h"

#include <array>
#include <vector>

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

// A controller's wake-up of its node at an input code; nothing once the node or its quest system has gone.
inline void QuestControllerWakeNode(const UQuestNodeController& Controller, int32 InputCode)
{
    UQuestNode* Node = Controller.GetNode();
    if (UQuestSystemInterface* Quests = Node ? Node->GetQuestSystem() : nullptr)
    {
        Quests->WakeUpNodeAtInput(Node->GetNodeKey(), InputCode);
    }
}

// The key of what a node keeps in a service across saves (a countdown, a block listener): the hash of its path
// through the sub-sketches, its GUID and Last (0 for the node itself, a condition's id for its condition).
inline uint64 QuestNodeFullPathKey(const UQuestNode* Node, int64 Last)
{
    const UQuestGraphInstance* Instance = Node ? Node->GetGraphInstance() : nullptr;
    const FQuestFullPath Path = Instance ? Instance->CollectQuestNodePath() : FQuestFullPath();
    std::array<int64, FQuestFullPath::MaxElements + 2> Elements{};
    int32 Count = 0;
    for (; Count < Path.Count; ++Count)
    {
        Elements[size_t(Count)] = Path.Elements[Count];
    }
    Elements[size_t(Count++)] = Node ? Node->GUID : -1;
    Elements[size_t(Count++)] = Last;
    return HashQuestPath(Elements.data(), Count);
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

// The enable and lock operations of the panel-managing nodes on a set of switches: 0 enables the listed ones, 1 locks
// them, 2 enables every one and then locks the listed, 3 locks every one and then enables the listed. An unknown
// operation changes nothing.
template <typename T, typename FSet>
void QuestNodeApplyLockOperation(uint8 Operation, const std::vector<T>& Every, const std::vector<T>& Listed, FSet&& SetEnabled)
{
    if (Operation > 3)
    {
        return;
    }
    const bool bListedEnabled = Operation == 0 || Operation == 3;
    if (Operation >= 2)
    {
        for (const T& Entry : Every)
        {
            SetEnabled(Entry, !bListedEnabled);
        }
    }
    for (const T& Entry : Listed)
    {
        SetEnabled(Entry, bListedEnabled);
    }
}
