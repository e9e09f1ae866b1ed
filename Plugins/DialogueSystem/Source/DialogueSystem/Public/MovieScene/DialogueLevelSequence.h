#pragma once
// The level-sequence assets of dialogues: generated dialogue sequences take their movie scene's rates and clock
// from the "DialogueLevelSequence.*" console variables; cutscene sequences are only marked as such.
#include "Cinematics/LevelSequence.h"

class UDialogueLevelSequence : public ULevelSequence
{
    QS_CLASS(UDialogueLevelSequence, ULevelSequence)
public:
    void Initialize() override;
};

class UCutsceneLevelSequence : public ULevelSequence
{
    QS_CLASS(UCutsceneLevelSequence, ULevelSequence)
};
