#include "UISystem/Notifications/QuestNotificationMiddlemanSystem.h"
#include "Journal.h"
#include "QuestSystemInterface.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UQuestNotificationMiddlemanSystem, "VantrelUI")

void UQuestNotificationMiddlemanSystem::BindToQuestJournal()
{
    UWorld* World = GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    auto* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    UJournal* Journal = Quests ? Quests->GetJournal() : nullptr;
    if (!Journal)
    {
        return;
    }
    using FQuestEvent = TScriptDelegate<void(UQuest*, bool)>;
    Journal->OnQuestAdded.AddUnique(FQuestEvent::Create(this, "OnQuestAdded", &UQuestNotificationMiddlemanSystem::OnQuestAdded));
    Journal->OnQuestUpdated.AddUnique(FQuestEvent::Create(this, "OnQuestUpdated", &UQuestNotificationMiddlemanSystem::OnQuestUpdated));
    Journal->OnQuestObjectiveUpdated.AddUnique(TScriptDelegate<void(UQuest*, const FObjective&, bool)>::Create(
        this, "OnQuestObjectiveUpdated", &UQuestNotificationMiddlemanSystem::OnQuestObjectiveUpdated));
}

