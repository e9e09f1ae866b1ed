#pragma once
// The player of a dialogue's level sequences. Declared with what an interactive scene that a dialogue plays asks of
// it: the scene puts one in place of its sequence actor's player and starts it when the scene starts.
#include "Cinematics/LevelSequence.h"

class UDialogueLevelSequencePlayer : public ULevelSequencePlayer
{
    QS_CLASS(UDialogueLevelSequencePlayer, ULevelSequencePlayer)
public:
    // Marks the player started for its dialogue, which plays it from then on. Its own end handling and the default
    // pawn and controller it fills in wait until the dialogue sequence players exist.
    virtual void StartDialoguePlayback() { bStarted = true; }
    bool IsStarted() const { return bStarted; }

private:
    bool bStarted = false;
};
