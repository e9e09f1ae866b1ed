#include "Framework/GameInstance.h"
#include "Framework/GameplayStatics.h"
#include "Framework/World.h"
#include "Journal.h"
#include "Object/ClassRegistration.h"
#include "Quest.h"
#include "Quest/QuestNodeChangeQuestEnding.h"
#include "Quest/QuestNodeEndMultipleQuests.h"
#include "Quest/QuestNodeReturnToMainMenu.h"
#include "Quest/QuestNodeServices.h"
#include "Quest/QuestNodeUnlockInGameReward.h"
#include "QuestSystemInterface.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UQuestNodeEndMultipleQuests, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ExcludedQuests);
    QS_PROPERTY(C, State);
})
QS_IMPLEMENT_CLASS(UQuestNodeChangeQuestEnding, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Quest);
    QS_PROPERTY(C, ChosenEnding);
})
QS_IMPLEMENT_CLASS(UQuestNodeReturnToMainMenu, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeUnlockInGameReward, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, RewardType);
    QS_CONFIG_PROPERTY(C, HonorModeCompletedTutorialSchema);
    C.Config("Game");
})


UQuestNodeEndMultipleQuests::UQuestNodeEndMultipleQuests()
{
    AddInputPin(FName("In"));
    AddOutputPin(FName("Out"));
}

void UQuestNodeEndMultipleQuests::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UJournal* Journal = QuestNodeJournal(*this))
    {
        std::vector<UQuest*> Running;
        Journal->GetOpenedQuests(Running);
        for (UQuest* Quest : Running)
        {
            // Ending one quest may end or start others: each is ended only while it is still open.
            const bool bExcluded = std::find(ExcludedQuests.begin(), ExcludedQuests.end(), Quest->QuestAssetPtr) != ExcludedQuests.end();
            if (!bExcluded && Quest->QuestAssetPtr && Journal->FindQuestInstanceUsingAsset(Quest->QuestAssetPtr) == Quest)
            {
                Journal->FinishQuest(Quest, State, true, 255, true);
            }
        }
    }
    Activation.TriggerOutput("Out");
}

UQuestNodeChangeQuestEnding::UQuestNodeChangeQuestEnding()
{
    AddInputPin(FName("In"));
    AddOutputPin(FName("Out"));
}

void UQuestNodeChangeQuestEnding::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    const UJournal* Journal = QuestNodeJournal(*this);
    if (Journal && Quest)
    {
        UQuest* Instance = Journal->FindQuestInstanceUsingAsset(Quest);
        Instance = Instance ? Instance : Journal->FindFinishedQuestInstanceUsingAsset(Quest);
        if (Instance)
        {
            Instance->ChosenQuestEnding = ChosenEnding;
        }
    }
    Activation.TriggerOutput("Out");
}

UQuestNodeReturnToMainMenu::UQuestNodeReturnToMainMenu() { AddInputPin(FName("In")); }

void UQuestNodeReturnToMainMenu::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UWorld* World = QuestNodeWorld(*this) ? QuestNodeWorld(*this) : Context.World)
    {
        UGameplayStatics::OpenLevel(World, "MainMenu", true);
    }
    Activation.SetResults({}, false);
}
