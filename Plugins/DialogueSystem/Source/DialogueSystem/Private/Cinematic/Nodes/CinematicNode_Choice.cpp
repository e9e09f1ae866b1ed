/*
 * Presents a set of dialogue choices over a sequence and continues the graph through the output
 * pin of the one selected. ExecuteInput prepares the lines, checks for a forced choice, starts the
 * optional timer and plays the sequence. A pick, a forced choice and the timer all meet in
 * SelectChoice, which records the use, saves the node and moves on. Line order is shared state: a
 * line's index in Choices is also the index of its output pin. Cleanup undoes the timer and the
 * delegate bindings made on entry.
 */
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "Audio/AkAudioType.h"
#include "Cinematic/Nodes/SpecialChoiceShownTest.h"
#include "Cinematic/CinematicNodeLevelSequencePlayer.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Core/Random.h"
#include "FactsDB.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "Object/ClassRegistration.h"
#include "QuestSystemInterface.h"
#include "Settings/CinematicSettings.h"

#include <algorithm>

QS_IMPLEMENT_ABSTRACT_CLASS(USpecialDialogueChoice, "DialogueSystem")
QS_IMPLEMENT_STRUCT(FTimedChoiceData, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, bIsTimedChoice);
    QS_PROPERTY(S, bOverrideDefaultDuration);
    QS_PROPERTY(S, DurationOverride);
})
QS_IMPLEMENT_STRUCT(FTimedChoiceLineData, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, bIsTimedChoiceDefault);
    QS_PROPERTY(S, bIsHidden);
})
QS_IMPLEMENT_STRUCT(FCinematicChoiceLine, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, RequiredFacts);
    QS_PROPERTY(S, bProgressing);
    QS_PROPERTY(S, bSingleUse);
    // Instanced gives each line its own special choice object instead of a reference to a shared
    // one.
    QS_PROPERTY(S, SpecialChoice, EPropertyFlags::Instanced);
    QS_PROPERTY(S, TimedChoiceData);
    QS_PROPERTY(S, FullscreenSlotRowName);
    QS_PROPERTY(S, Condition, EPropertyFlags::Instanced);
})
QS_IMPLEMENT_CLASS(UCinematicNode_Choice, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, Choices);
    // The one property here flagged for save games; FindSavedValueOutOfRange checks its entries
    // against the lines.
    QS_PROPERTY(C, UsedChoices, EPropertyFlags::SaveGame);
    QS_PROPERTY(C, TimedChoiceData);
    QS_PROPERTY(C, bIsFullscreenChoice);
})

namespace
{
const UFactsDB* FactsOfNodeWorld(const UWorld* World)
{
    const auto* QuestSystem = GetSubsystem<UQuestSystemInterface>(World);
    return QuestSystem ? QuestSystem->GetFactsDB() : nullptr;
}
} // namespace

UCinematicNode_Choice::UCinematicNode_Choice()
{
    Type = ECinematicNodeType::Choice;
    // Pins set up by the base are dropped, because ContinueWithChoice expects pin 0 to belong to
    // choice 0, pin 1 to choice 1 and so on.
    OutputPins.clear();
}

// Runs the gates in order: single use, required facts, condition, then the special choice. The
// first failing gate hides the line, so a special choice is asked only once the others have
// passed. An unknown Guid counts as Unlocked.
EChoiceAvailability UCinematicNode_Choice::GetAvailability(const FGuid& ChoiceGuid) const
{
    const int32 Index = FindLineIndexByGuid(ChoiceGuid);
    if (Index < 0)
    {
        return EChoiceAvailability::Unlocked;
    }
    const FCinematicChoiceLine& Line = Choices[size_t(Index)];
    // A line with no gates is answered without needing a world.
    if (Line.RequiredFacts.empty() && !Line.bSingleUse && !Line.Condition && !Line.SpecialChoice)
    {
        return EChoiceAvailability::Unlocked;
    }
    UWorld* World = GetWorld();
    const UCinematicSubsystem* Subsystem = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    if (Line.bSingleUse && Subsystem && Subsystem->IsChoiceUsed(NodeGuid, ChoiceGuid))
    {
        return EChoiceAvailability::Hidden;
    }
    const UFactsDB* Facts = FactsOfNodeWorld(World);
    // Without a facts database the requirement can't be tested and does not hide the line.
    if (!Line.RequiredFacts.empty() && Facts && !Facts->CheckFactRequests(Line.RequiredFacts))
    {
        return EChoiceAvailability::Hidden;
    }
    if (Line.Condition && !Line.Condition->EvaluateCondition(World))
    {
        return EChoiceAvailability::Hidden;
    }
    if (Line.SpecialChoice)
    {
        return Line.SpecialChoice->GetAvailability(World);
    }
    return EChoiceAvailability::Unlocked;
}

// Gives a fraction rather than a number out of 100: with a duration of 10 and an end time of 110,
// world time 104 yields 0.6. It falls below zero once the end has passed, and is 0 for an untimed
// choice.
float UCinematicNode_Choice::GetRemainingTimePercentage() const
{
    const UWorld* World = GetWorld();
    if (!World || TimedChoiceDuration <= 0.0f)
    {
        return 0.0f;
    }
    return (TimedChoiceEndTime - float(World->GetTimeSeconds())) / TimedChoiceDuration;
}

// Looks at the node's own list, while GetAvailability asks the subsystem; SelectChoice updates
// both.
bool UCinematicNode_Choice::IsChoiceUsed(const FGuid& ChoiceGuid) const
{
    return std::find(UsedChoices.begin(), UsedChoices.end(), ChoiceGuid) != UsedChoices.end();
}

// Returns a description of the first saved Guid that matches no line, for example after a line was
// removed. If all of them match, the base class's check decides.
FString UCinematicNode_Choice::FindSavedValueOutOfRange() const
{
    for (const FGuid& Used : UsedChoices)
    {
        if (FindLineIndexByGuid(Used) < 0)
        {
            return "UsedChoices: " + Used.ToString() + " is no line of the node";
        }
    }
    return UCinematicNode::FindSavedValueOutOfRange();
}

// The first line in order that wants forcing wins. The pair holds its Guid and whether the choices
// are to be shown before it is taken; no value means the player picks.
std::optional<std::pair<FGuid, bool>> UCinematicNode_Choice::ResolveForcedChoice()
{
    for (const FCinematicChoiceLine& Line : Choices)
    {
        if (Line.SpecialChoice && Line.SpecialChoice->ShouldForceSelection(this))
        {
            return std::make_pair(Line.Guid, Line.SpecialChoice->ShouldPresentBeforeForcing(this));
        }
    }
    return std::nullopt;
}

void UCinematicNode_Choice::ExecuteInput(const FName& PinName)
{
    UDialogueLevelSequenceNodeBase::ExecuteInput(PinName);
    UCinematicDialogue* Dialogue = GetDialogue();
    if (!Dialogue)
    {
        return;
    }
    // A dialogue being stopped shows no choices. The finish name is stored before the skip is
    // tried, so that it is available to it.
    if (Dialogue->bStopRequested)
    {
        MarkConnectedFinish();
        Dialogue->TrySkipDialogue();
        return;
    }
    UWorld* World = GetWorld();
    if (World)
    {
        // All special choices are prepared before ResolveForcedChoice questions them.
        for (const FCinematicChoiceLine& Line : Choices)
        {
            if (Line.SpecialChoice)
            {
                Line.SpecialChoice->PrepareForPresentation(World);
            }
        }
    }
    const std::optional<std::pair<FGuid, bool>> Forced = ResolveForcedChoice();
    // A forced choice that needs no presentation is selected here, before a timer, sequence or
    // delegate binding has been set up.
    if (Forced && !Forced->second)
    {
        Dialogue->PreviousNode = Dialogue->GetActiveCinematicNode();
        Dialogue->ActiveNode = this;
        SelectChoice(Forced->first, true);
        return;
    }
    UCinematicSubsystem* Subsystem = Dialogue->GetCinematicSubsystem();
    if (World)
    {
        if (Subsystem)
        {
            Subsystem->LoadNodeState(this);
        }
        if (TimedChoiceData.bIsTimedChoice)
        {
            const float Duration = TimedChoiceData.bOverrideDefaultDuration ? TimedChoiceData.DurationOverride : UCinematicSettings::Get()->DefaultTimedChoiceDuration;
            TimedChoiceDuration = Duration;
            // The end is kept as an absolute world time: starting at 40 with a duration of 8 gives
            // 48.
            TimedChoiceEndTime = float(World->GetTimeSeconds()) + Duration;
            World->GetTimerManager().SetTimer(ChoiceTimerHandle, this, &UCinematicNode_Choice::OnChoiceTimerElapsed, Duration, false);
        }
        else
        {
            // Clears values from an earlier run, which makes GetRemainingTimePercentage return 0.
            TimedChoiceEndTime = 0.0f;
            TimedChoiceDuration = 0.0f;
        }
    }
    LoadedSequence = LoadSequenceForVoiceLanguage();
    if (!LoadedSequence)
    {
        LogMissingSequence(false);
        TriggerFirstOutput(false);
        return;
    }
    for (FCinematicChoiceLine& Line : Choices)
    {
        // Done before OnChoiceNodeStarted is broadcast, so listeners find the localized text in
        // the lines.
        Line.SpokenText = GetLocalizedLineText(Line);
    }
    // The previous node's held picture is let go only now that this node's sequence has loaded.
    Dialogue->OnReleaseHeldSequences.Broadcast();
    Dialogue->OnChoiceNodeStarted.Broadcast(this);
    // Pausing at the end keeps the last frame up while a choice is awaited.
    UCinematicNodeLevelSequencePlayer* Player = CreateNodeSequencePlayer(Dialogue, this, true);
    SequencePlayer = Player;
    if (Player)
    {
        Dialogue->OnDialoguePaused.AddUObject(this, &UCinematicNode_Choice::PauseNodePlayback);
        Dialogue->OnDialogueResumed.AddUObject(this, &UCinematicNode_Choice::ResumeNodePlayback);
        // The lambda is bound to this object, so RemoveAll in Cleanup finds it like the other two.
        Dialogue->OnRefreshLineTexts.AddWeakLambda(this, [this] { RefreshLineTexts(FGuid()); });
        Dialogue->ActiveNode = this;
        // While dialogues are paused the player is created but not started; ResumeNodePlayback
        // starts it later.
        if (!Subsystem || !Subsystem->bDialoguesPaused)
        {
            Player->Play();
            Dialogue->OnNodePlaybackStarted.Broadcast(this);
        }
    }
    // Reached only by a forced choice that wanted presenting first.
    if (Forced)
    {
        SelectChoice(Forced->first, true);
    }
}

// Picks for the player when time runs out. The first line marked as the default is taken without
// asking for its availability; otherwise one of the unlocked lines is drawn at random. With none
// unlocked, nothing is selected.
void UCinematicNode_Choice::OnChoiceTimerElapsed()
{
    ChoiceTimerHandle = FTimerHandle();
    for (const FCinematicChoiceLine& Line : Choices)
    {
        if (Line.TimedChoiceData.bIsTimedChoiceDefault)
        {
            SelectChoice(Line.Guid, true);
            return;
        }
    }
    std::vector<FGuid> Unlocked;
    for (const FCinematicChoiceLine& Line : Choices)
    {
        if (GetAvailability(Line.Guid) == EChoiceAvailability::Unlocked)
        {
            Unlocked.push_back(Line.Guid);
        }
    }
    if (!Unlocked.empty())
    {
        const int32 Count = int32(Unlocked.size());
        // With three lines a draw of 0.5 gives 1.5 and so index 1. A draw of exactly 1.0 would
        // give 3, which the minimum brings back to 2.
        const int32 Index = std::min(int32(FMath::FRand() * float(Count)), Count - 1);
        SelectChoice(Unlocked[size_t(Index)], true);
    }
}

void UCinematicNode_Choice::SelectChoice(const FGuid& ChoiceGuid, bool bForced)
{
    const int32 Index = FindLineIndexByGuid(ChoiceGuid);
    UWorld* World = GetWorld();
    UCinematicDialogue* Dialogue = GetDialogue();
    UCinematicSubsystem* Subsystem = Dialogue ? Dialogue->GetCinematicSubsystem() : nullptr;
    if (!Subsystem && World)
    {
        Subsystem = World->GetSubsystem<UCinematicSubsystem>();
    }
    bool bKeepPresenting = false;
    if (Index >= 0)
    {
        // Keeps a Guid from being listed twice when the node is visited again.
        if (!IsChoiceUsed(ChoiceGuid))
        {
            UsedChoices.push_back(ChoiceGuid);
        }
        if (Subsystem)
        {
            Subsystem->MarkChoiceUsed(NodeGuid, ChoiceGuid);
            Subsystem->OnChoiceSelected.Broadcast(ChoiceGuid, Index, bForced);
        }
        if (USpecialDialogueChoice* Special = Choices[size_t(Index)].SpecialChoice)
        {
            if (Subsystem)
            {
                Subsystem->OnSpecialChoiceLineSelected.Broadcast(ChoiceGuid);
            }
            Special->OnSpecialChoiceSelected(World, bForced);
            // True leaves the node running after the selection, so the presentation goes on and no
            // output is triggered here.
            bKeepPresenting = Special->ShouldPresentBeforeForcing(World);
        }
    }
    if (Subsystem)
    {
        // Comes after the use is recorded, so the saved state includes this choice.
        Subsystem->SaveNodeState(this);
    }
    if (!bKeepPresenting)
    {
        ContinueWithChoice(Index);
    }
}

void UCinematicNode_Choice::ContinueWithChoice(int32 Index)
{
    if (UCinematicNodeLevelSequencePlayer* Player = GetNodePlayer())
    {
        Player->Pause();
    }
    // The index is both line and pin number. An unknown choice arrives as -1 and triggers nothing,
    // though the player has been paused.
    if (Index >= 0 && Index < int32(OutputPins.size()))
    {
        TriggerOutput(OutputPins[size_t(Index)].PinName, true);
    }
}

void UCinematicNode_Choice::Cleanup()
{
    // A timer left running could select a choice after the node has ended.
    if (UWorld* World = GetWorld(); World && ChoiceTimerHandle.IsValid())
    {
        World->GetTimerManager().ClearTimer(ChoiceTimerHandle);
    }
    ChoiceTimerHandle = FTimerHandle();
    UCinematicDialogue* Dialogue = GetDialogue();
    if (Dialogue)
    {
        Dialogue->OnDialoguePaused.RemoveAll(this);
        Dialogue->OnDialogueResumed.RemoveAll(this);
        Dialogue->OnRefreshLineTexts.RemoveAll(this);
        // The active node must be read before the next line clears it.
        Dialogue->PreviousNode = Dialogue->GetActiveCinematicNode();
        Dialogue->ActiveNode = nullptr;
    }
    HoldOrStopPlayer();
}

// The finish name is stored first and the player released before the dialogue is asked to skip.
void UCinematicNode_Choice::SkipNode()
{
    MarkConnectedFinish();
    UCinematicNode::SkipNode();
    if (UCinematicDialogue* Dialogue = GetDialogue())
    {
        Dialogue->TrySkipDialogue();
    }
}

void UCinematicNode_Choice::PauseNodePlayback()
{
    if (UCinematicNodeLevelSequencePlayer* Player = GetNodePlayer())
    {
        Player->Pause();
    }
}

void UCinematicNode_Choice::ResumeNodePlayback()
{
    if (UCinematicNodeLevelSequencePlayer* Player = GetNodePlayer())
    {
        Player->Play();
    }
}

void UCinematicNode_Choice::RefreshLineTexts(FGuid LineGuid)
{
    for (const FCinematicChoiceLine& Line : Choices)
    {
        (void)GetLocalizedLineText(Line);
    }
}

// Tells whether at least one unlocked line carries a special choice of the given type or a type
// derived from it. A null type, or one that is no special choice, gives false. Hidden lines don't
// count.
bool RevealsPickableSpecialChoice(const UCinematicNode_Choice& Node, const UClass* ChoiceType)
{
    bool bMet = false;
    const bool bSpecialType = ChoiceType && ChoiceType->IsChildOf(USpecialDialogueChoice::StaticClass());
    for (const FCinematicChoiceLine& Line : Node.Choices)
    {
        if (Node.GetAvailability(Line.Guid) != EChoiceAvailability::Unlocked)
        {
            continue;
        }
        if (bSpecialType && Line.SpecialChoice && Line.SpecialChoice->IsA(ChoiceType))
        {
            bMet = true;
        }
    }
    return bMet;
}
