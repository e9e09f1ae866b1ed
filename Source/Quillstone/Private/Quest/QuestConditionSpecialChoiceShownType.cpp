/*
 * Becomes met when a cinematic dialogue reveals a pickable special choice of the wanted type.
 * Start tests the choice node already active, then follows the active dialogue and those that
 * start later. Each choice node they start is tested, and the first match sets bMet and requests
 * an evaluation. Stop removes the listeners but leaves bMet as it is.
 */
#include "Quest/Conditions/QuestConditionSpecialChoiceShownType.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "Cinematic/Nodes/SpecialChoiceShownTest.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UQuestConditionSpecialChoiceShownType, "Quillstone", [](auto& C) { QS_PROPERTY(C, ChoiceType); })

void UQuestConditionSpecialChoiceShownType::Start(UWorld* InWorld)
{
    World = InWorld;
    UCinematicSubsystem* Cinematics = InWorld ? InWorld->GetSubsystem<UCinematicSubsystem>() : nullptr;
    if (!Cinematics)
    {
        return;
    }
    if (UCinematicDialogue* Playing = Cinematics->GetActiveDialogue())
    {
        // This node started before the listener was bound, so its start event has passed and it
        // has to be tested directly.
        if (const auto* Shown = Cast<UCinematicNode_Choice>(Playing->GetActiveCinematicNode()))
        {
            OnChoicesRevealed(*Shown);
        }
        FollowChoices(Playing);
    }
    // AddUnique keeps a repeated Start from binding the handler twice.
    Cinematics->OnPlaybackStarted.AddUnique(
        decltype(Cinematics->OnPlaybackStarted)::FDelegate::Create(this, "OnDialoguePlaybackStarted", &ThisClass::OnDialoguePlaybackStarted));
}

void UQuestConditionSpecialChoiceShownType::Stop()
{
    if (UCinematicSubsystem* Cinematics = World.IsValid() ? World->GetSubsystem<UCinematicSubsystem>() : nullptr)
    {
        Cinematics->OnPlaybackStarted.RemoveAll(this);
    }
    for (const TWeakObjectPtr<UCinematicDialogue>& Followed : FollowedDialogues)
    {
        if (UCinematicDialogue* Dialogue = Followed.Get())
        {
            Dialogue->OnChoiceNodeStarted.RemoveAll(this);
        }
    }
    FollowedDialogues.clear();
    World.Reset();
}

void UQuestConditionSpecialChoiceShownType::FollowChoices(UCinematicDialogue* Dialogue)
{
    // Following a dialogue twice would bind the handler again and test each of its choices twice.
    if (!Dialogue || std::ranges::find(FollowedDialogues, TWeakObjectPtr<UCinematicDialogue>(Dialogue)) != FollowedDialogues.end())
    {
        return;
    }
    // Dialogues that no longer exist are dropped here, so the list does not grow throughout a long
    // wait.
    std::erase_if(FollowedDialogues, [](const TWeakObjectPtr<UCinematicDialogue>& Followed) { return !Followed.IsValid(); });
    Dialogue->OnChoiceNodeStarted.AddUObject(this, &ThisClass::OnChoiceNodeStarted);
    FollowedDialogues.push_back(Dialogue);
}

void UQuestConditionSpecialChoiceShownType::OnDialoguePlaybackStarted(UCinematicDialogue* Dialogue, bool)
{
    if (!bMet)
    {
        FollowChoices(Dialogue);
    }
}

void UQuestConditionSpecialChoiceShownType::OnChoiceNodeStarted(UCinematicNode_Choice* ChoiceNode)
{
    if (ChoiceNode)
    {
        OnChoicesRevealed(*ChoiceNode);
    }
}

void UQuestConditionSpecialChoiceShownType::OnChoicesRevealed(const UCinematicNode_Choice& ChoiceNode)
{
    // Testing bMet first limits the evaluation request to one.
    if (bMet || !RevealsPickableSpecialChoice(ChoiceNode, ChoiceType.Get()))
    {
        return;
    }
    bMet = true;
    RequestEvaluation();
}
