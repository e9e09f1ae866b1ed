/*
 * Plays a blood-drinking sequence with audio changes around it. The node reuses StartSequence and
 * the playback end of UDialogueNodePlayLevelSequence, and reads the audio settings from a data
 * table row, once at the start and again at the end. If the row is missing, the audio changes drop
 * out while the sequence and the AI event go ahead.
 */
#include "Nodes/DialogueNodeDrinkBlood.h"
#include "Framework/WorldContextSubsystem.h"
#include "AudioMusicSubsystem.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkGameplayStatics.h"
#include "Cinematics/LevelSequence.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIEvent.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "VantrelDialogueSettings.h"

QS_IMPLEMENT_STRUCT(FDrinkBloodSequenceRow, "VantrelDialogue", [](auto& S) {
    QS_PROPERTY(S, LevelSequence);
    QS_PROPERTY(S, AudioMacroState);
    QS_PROPERTY(S, AudioMacroStateAfter);
    QS_PROPERTY(S, AudioStatesSetOnStart);
    QS_PROPERTY(S, AudioStatesSetOnFinish);
})
QS_IMPLEMENT_STRUCT(FDrinkBloodSequenceRowHandle, "VantrelDialogue", [](auto& S) { QS_PROPERTY(S, RowName); })
QS_IMPLEMENT_CLASS(UDialogueNodeDrinkBlood, "VantrelDialogue", [](auto& C) {
    QS_PROPERTY(C, DrinkBloodSequence);
    QS_PROPERTY(C, TargetTag);
})

namespace
{
void SetStates(const std::vector<TSoftObjectPtr<UAkStateValue>>& States)
{
    for (const TSoftObjectPtr<UAkStateValue>& State : States)
    {
        if (const UAkStateValue* Loaded = State.IsNull() ? nullptr : State.LoadSynchronous())
        {
            UAkGameplayStatics::SetState(Loaded);
        }
    }
}

void SetMacroState(const UObject& Node, const FGameplayTag& State)
{
    // An invalid tag means no change: the current macro state stays.
    if (UAudioMusicSubsystem* Music = State.IsValid() ? GetSubsystem<UAudioMusicSubsystem>(&Node) : nullptr)
    {
        Music->SetMacroMusicState(State);
    }
}
} // namespace

const FDrinkBloodSequenceRow* UDialogueNodeDrinkBlood::FindRow() const
{
    const UDataTable* Table = GetDefault<UVantrelDialogueSettings>()->DrinkBloodSequenceTable.LoadSynchronous();
    // A missing table or row gives null without a warning, so both callers have to check.
    return Table ? Table->FindRow<FDrinkBloodSequenceRow>(DrinkBloodSequence.RowName, "DialogueNodeDrinkBlood", false) : nullptr;
}

void UDialogueNodeDrinkBlood::ExecuteInput(const FName& PinName)
{
    // Calls the grandparent on purpose: the direct parent's ExecuteInput would start the sequence
    // itself, and StartSequence below would then start it a second time.
    UDialogueLevelSequenceNodeBase::ExecuteInput(PinName);
    if (!StartSequence())
    {
        // StartSequence has already triggered the output here. Leaving early also keeps the start
        // audio from being set with no finish to follow it.
        return;
    }
    if (const FDrinkBloodSequenceRow* Row = FindRow())
    {
        SetMacroState(*this, Row->AudioMacroState);
        SetStates(Row->AudioStatesSetOnStart);
    }
    UWorld* World = GetWorld();
    // Reported only once the sequence has started, and whether or not a row was found.
    if (UOstraAISubsystem* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr)
    {
        FOstraAIEvent Event;
        Event.EventTag = TAG_OstraAI_Event_Cutscene_DrinkBlood;
        AI->ReportEvent(Event);
    }
}

// StartSequence binds the finish handler through the parent's member pointer, so this version is
// reached only as a virtual override. The closing audio is set before the parent call because that
// call triggers the output, and the nodes after this one may set audio of their own.
void UDialogueNodeDrinkBlood::OnPlaybackFinished()
{
    if (const FDrinkBloodSequenceRow* Row = FindRow())
    {
        SetStates(Row->AudioStatesSetOnFinish);
        SetMacroState(*this, Row->AudioMacroStateAfter);
    }
    UDialogueNodePlayLevelSequence::OnPlaybackFinished();
}
