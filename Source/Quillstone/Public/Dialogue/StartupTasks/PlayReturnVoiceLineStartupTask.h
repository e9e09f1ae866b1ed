#pragma once
// Plays the player's return line (the reaction dialogue entered at the settings' return input) before a dialogue that
// follows a reaction, and waits for it to end; 5 s at most.
#include "Cinematic/StartupTasks/DialogueStartupTaskBase.h"

class UCinematicDialogue;

class UPlayReturnVoiceLineStartupTask : public UDialogueStartupTaskBase
{
    QS_CLASS(UPlayReturnVoiceLineStartupTask, UDialogueStartupTaskBase)
public:
    UPlayReturnVoiceLineStartupTask();

    // Set by whoever starts the dialogue after the reaction one.
    UCinematicDialogue* ReactionDialogueInstance = nullptr;

    // Finishes at once when no line starts.
    void StartTask(FOnStartupTaskFinished OnFinished) override;
    // Stops a reaction dialogue that still executes its graph.
    void CancelTask() override;
    void OnDialogueEnded() override;
};
