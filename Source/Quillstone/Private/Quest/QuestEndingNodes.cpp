/*
 * Runs quest graph nodes that reach outside the graph: they end quests, set a quest's ending, load
 * the main menu, show credits, and unlock achievements and glossary entries. Work is done in
 * Activate, which looks up the journal or a subsystem and treats a missing one as nothing to do,
 * so that the quest still moves on through "Out". The main menu node is the exception, having no
 * output. The credits node can also wait: it stays active until the credits subsystem reports the
 * end, then is woken and fires "Out" from OnWakeUp.
 */
#include "Framework/GameInstance.h"
#include "Framework/GameplayStatics.h"
#include "Framework/World.h"
#include "Journal.h"
#include "Object/ClassRegistration.h"
#include "Quest.h"
#include "Achievements/VantrelAchievementsSubsystem.h"
#include "Conditions/QuestConditionType.h"
#include "PlaythroughSettings/VantrelPlaythoughSettingsSubsystem.h"
#include "Quest/QuestNodeChangeQuestEnding.h"
#include "Quest/QuestNodeEndCredits.h"
#include "Quest/QuestNodeEndMultipleQuests.h"
#include "Quest/QuestNodeReturnToMainMenu.h"
#include "Quest/QuestNodeServices.h"
#include "Quest/QuestNodeUnlockAchievement.h"
#include "Quest/QuestNodeUnlockGlossaryEntry.h"
#include "Quest/QuestNodeUnlockInGameReward.h"
#include "QuestSystemInterface.h"
#include "UISystem/Credits/CreditsSubsystem.h"
#include "Glossary/GlossarySubsystem.h"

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
QS_IMPLEMENT_CLASS(UQuestNodeEndCredits, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeUnlockAchievement, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, AchievementName);
    QS_PROPERTY(C, Progress);
})
QS_IMPLEMENT_CLASS(UQuestNodeUnlockGlossaryEntry, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, GlossaryEntryTag);
    QS_PROPERTY(C, GlossaryEntryRow);
    QS_PROPERTY(C, bDoNotDisplayPrompt);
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
        // The loop walks a local list filled up front, so quests that open or close while others
        // are being finished don't disturb the iteration.
        std::vector<UQuest*> Running;
        Journal->GetOpenedQuests(Running);
        for (UQuest* Quest : Running)
        {
            // Ending one quest may end or start others: each is ended only while it is still open.
            const bool bExcluded = std::find(ExcludedQuests.begin(), ExcludedQuests.end(), Quest->QuestAssetPtr) != ExcludedQuests.end();
            // Exclusion compares quest assets, not instances. The lookup must return this very
            // instance: if finishing quest A also closed B, the search for B's asset no longer
            // yields B and it is skipped.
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
        // An open instance wins over a finished one. The fallback lets the ending be changed after
        // the quest is over; if neither exists nothing is written, yet "Out" still fires.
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
    // The node's own world is preferred, and the run context's world is used only when the node
    // has none.
    if (UWorld* World = QuestNodeWorld(*this) ? QuestNodeWorld(*this) : Context.World)
    {
        UGameplayStatics::OpenLevel(World, "MainMenu", true);
    }
    // The result list is empty because this node has no output pin, so nothing downstream is
    // triggered.
    Activation.SetResults({}, false);
}

UQuestNodeEndCredits::UQuestNodeEndCredits()
{
    AddInputPin(FName("In"));
    AddOutputPin(FName("Out"));
}

void UQuestNodeEndCredits::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    UWorld* World = QuestNodeWorld(*this);
    UCreditsSubsystem* Credits = World ? World->GetSubsystem<UCreditsSubsystem>() : nullptr;
    // Credits that will never end must not hold the quest.
    if (!Credits || !Credits->ShowCredits())
    {
        Activation.TriggerOutput("Out");
        return;
    }
    // Drops any binding left from an earlier activation; otherwise the new handle would overwrite
    // the old one, which could then no longer be removed.
    Unbind();
    BoundCredits = Credits;
    // No output is triggered on this path: the node waits until OnCreditsEnded wakes it.
    CreditsEndedHandle = Credits->OnCreditsEnded.AddUObject(this, &UQuestNodeEndCredits::OnCreditsEnded);
}

// The delegate carries no activation to fire a pin with, so it only wakes the node and leaves the
// output to OnWakeUp.
void UQuestNodeEndCredits::OnCreditsEnded() { WakeUpQuestNode(this, -1); }

void UQuestNodeEndCredits::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation) { Activation.TriggerOutput("Out"); }

void UQuestNodeEndCredits::OnFinished(FQuestRunContext& Context, FGraphInstance* GraphInstance)
{
    Unbind();
    Super::OnFinished(Context, GraphInstance);
}

// Unbinds here as well as in OnFinished, so that neither way of leaving the node keeps a handler
// on the credits subsystem.
void UQuestNodeEndCredits::Deactivate(FQuestRunContext& Context, ENodeGraphState State)
{
    Unbind();
    Super::Deactivate(Context, State);
}

// Can be called repeatedly: the first call resets both members, so the next finds no subsystem and
// removes nothing.
void UQuestNodeEndCredits::Unbind()
{
    if (UCreditsSubsystem* Credits = BoundCredits.Get())
    {
        Credits->OnCreditsEnded.Remove(CreditsEndedHandle);
    }
    BoundCredits.Reset();
    CreditsEndedHandle.Reset();
}

void UQuestNodeUnlockAchievement::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // Fired before any check, so none of the early returns below can hold up the quest.
    Activation.TriggerOutput("Out");
    auto* Achievements = QuestNodeGameService<UVantrelAchievementsSubsystem>(*this);
    if (!Achievements)
    {
        return;
    }
    // Only this achievement depends on the playthrough. It needs LowestDifficultyUsed to equal
    // RestrictedPlaythroughKind, and a missing world or settings subsystem counts as not
    // qualifying; other names go straight to the unlock.
    if (FName(AchievementName) == Achievements->GetEasierThanEverName())
    {
        UWorld* World = QuestNodeWorld(*this);
        const auto* Playthrough = World ? World->GetSubsystem<UVantrelPlaythoughSettingsSubsystem>() : nullptr;
        if (!Playthrough || Playthrough->LowestDifficultyUsed != RestrictedPlaythroughKind)
        {
            return;
        }
    }
    Achievements->UnlockAchievementByString(AchievementName, Progress);
}

void UQuestNodeUnlockGlossaryEntry::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutput("Out");
    UGlossarySubsystem* Glossary = QuestNodeGameService<UGlossarySubsystem>(*this);
    if (!Glossary)
    {
        ReportError(FText::FromString("Glossary subsystem not found"));
        return;
    }
    const FGlossaryEntry* Row = GlossaryEntryRow.DataTable ? GlossaryEntryRow.DataTable->FindRow<FGlossaryEntry>(GlossaryEntryRow.RowName, "UQuestNodeUnlockGlossaryEntry", false)
                                                           : nullptr;
    // A row that is found overrides the node's own tag. With tag B on the node and a row holding
    // A, A is unlocked; with no table or no matching row, B is.
    Glossary->UnlockEntry(Row ? Row->EntryTag : GlossaryEntryTag, bDoNotDisplayPrompt);
}
