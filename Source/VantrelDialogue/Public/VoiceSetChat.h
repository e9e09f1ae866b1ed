#pragma once
// One ambient chat: the asker plays a question from its voice set, the responder answers after a pause.
//
//   Created --start: the question plays--> Asking --question ends, pause--> Responding --answer ends--> Finished
//   (any step that cannot go on goes straight to Finished; only Asking and Responding chats run)
#include "Core/Delegate.h"
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"

class ACinematicCharacter;
class UChatSubsystem;

QS_ENUM(EVoiceSetChatPlaybackPhase, uint8, Created = 0, Asking = 1, Responding = 2, Finished = 3)

class UVoiceSetChat : public UObject
{
    QS_CLASS(UVoiceSetChat, UObject)
public:
    EVoiceSetChatPlaybackPhase Phase = EVoiceSetChatPlaybackPhase::Created;
    TWeakObjectPtr<ACinematicCharacter> Asker;
    TWeakObjectPtr<ACinematicCharacter> Responder;
    TDelegate<void(UVoiceSetChat*)> OnFinished;

    // Plays the question; a pair gone invalid or a question that cannot start finishes at once (unbound). Once it
    // plays, the binder binds OnFinished.
    void Start(const std::function<void(UVoiceSetChat&)>& BindFinished);
    bool IsRunning() const { return Phase == EVoiceSetChatPlaybackPhase::Asking || Phase == EVoiceSetChatPlaybackPhase::Responding; }
    bool IsPairValid() const;

private:
    UChatSubsystem* GetChats() const;
    void OnAskingFinished();
    void Respond();
    void Finish();
    FTimerHandle ResponseTimer;
};
