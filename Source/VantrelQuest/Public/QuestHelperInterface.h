#pragma once
// The quest helper, a game-instance service of the game's quests. Declared with what the game's framework
// binds; the implementation (UQuestHelperImpl) lives with the game's quests.
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"

class UEventLevelSequencePlayer;

class UQuestHelperInterface : public UGameInstanceSubsystem
{
    QS_CLASS(UQuestHelperInterface, UGameInstanceSubsystem)
public:
    // A quest's level sequence started or stopped playing: its player, and whether it plays in cinematic mode.
    TMulticastDelegate<void(UEventLevelSequencePlayer* SequencePlayer, bool bInCinematicMode)> OnQuestSequencePlayed;
    TMulticastDelegate<void(UEventLevelSequencePlayer* SequencePlayer, bool bInCinematicMode)> OnQuestSequenceStopped;
};
