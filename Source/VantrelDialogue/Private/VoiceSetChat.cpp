/*
 * Plays one spoken exchange between two characters: a question, an optional pause, then an answer.
 * Start launches the question, whose completion callback leads to OnAskingFinished, and that calls
 * Respond directly or through a timer. Phase decides whether a late callback still counts. Each
 * path that ends the exchange goes through Finish, which reports through OnFinished at most once.
 */
#include "VoiceSetChat.h"
#include "ChatSubsystem.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "VoiceSetChatSettings.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UVoiceSetChat, "VantrelDialogue")

namespace
{
constexpr int32 ChatPriority = 2;
} // namespace

// The chat must have the subsystem as its outer; otherwise this is null and Respond ends the chat
// unanswered.
UChatSubsystem* UVoiceSetChat::GetChats() const { return Cast<UChatSubsystem>(GetOuter()); }

// A character that is gone makes the pair invalid; a distance equal to the limit still passes.
bool UVoiceSetChat::IsPairValid() const
{
    const ACinematicCharacter* A = Asker.Get();
    const ACinematicCharacter* B = Responder.Get();
    return A && B && FVector::Dist(A->GetActorLocation(), B->GetActorLocation()) <= UVoiceSetChatSettings::Get()->MaxNPCChatDistance;
}

void UVoiceSetChat::Start(const std::function<void(UVoiceSetChat&)>& BindFinished)
{
    UWorld* World = GetWorld();
    UCinematicSubsystem* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    if (!IsPairValid() || !Cinematics)
    {
        Finish();
        return;
    }
    // The callback can outlive this chat, so it captures a weak pointer and does nothing once the
    // chat is gone.
    const TWeakObjectPtr<UVoiceSetChat> Weak(this);
    const bool bStarted = Cinematics->StartVoiceTagDialogue(Asker.Get(), UVoiceSetChatSettings::Get()->AskingVoiceSetType, TDelegate<void()>::CreateLambda([Weak] {
                                                                if (UVoiceSetChat* Self = Weak.Get())
                                                                {
                                                                    Self->OnAskingFinished();
                                                                }
                                                            }),
                                                            ChatPriority);
    if (!bStarted)
    {
        // Dropped by its adder: a question that never played leaves no history.
        Finish();
        return;
    }
    // Binding waits until the question has started, so a failed start never reaches a listener
    // bound here.
    if (BindFinished)
    {
        BindFinished(*this);
    }
    Phase = EVoiceSetChatPlaybackPhase::Asking;
}

void UVoiceSetChat::OnAskingFinished()
{
    if (Phase != EVoiceSetChatPlaybackPhase::Asking)
    {
        return;
    }
    const float Pause = UVoiceSetChatSettings::Get()->PreResponsePause;
    UWorld* World = GetWorld();
    // A pause of 0 answers within this call; 0.5 goes through the one-shot timer.
    if (std::abs(Pause) > 0.00000001f && World)
    {
        World->GetTimerManager().SetTimer(ResponseTimer, this, &UVoiceSetChat::Respond, Pause, false);
        return;
    }
    Respond();
}

void UVoiceSetChat::Respond()
{
    UWorld* World = GetWorld();
    UCinematicSubsystem* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    UChatSubsystem* Chats = GetChats();
    ACinematicCharacter* Answering = Responder.Get();
    // Checked only now, because the responder's state may have changed during the question and the
    // pause.
    if (Answering && Cinematics && Chats && Chats->CanStartNewVoiceTagDialogue() && Chats->CanCharacterStartAmbientDialogue(Answering))
    {
        const TWeakObjectPtr<UVoiceSetChat> Weak(this);
        if (Cinematics->StartVoiceTagDialogue(Answering, UVoiceSetChatSettings::Get()->RespondingVoiceSetType, TDelegate<void()>::CreateLambda([Weak] {
                                                  if (UVoiceSetChat* Self = Weak.Get())
                                                  {
                                                      Self->Finish();
                                                  }
                                              }),
                                              ChatPriority))
        {
            Phase = EVoiceSetChatPlaybackPhase::Responding;
            return;
        }
    }
    Finish();
}

void UVoiceSetChat::Finish()
{
    if (Phase == EVoiceSetChatPlaybackPhase::Finished)
    {
        return;
    }
    // Set before OnFinished runs, so a nested call to Finish returns at once instead of notifying
    // twice.
    Phase = EVoiceSetChatPlaybackPhase::Finished;
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(ResponseTimer);
    }
    if (OnFinished.IsBound())
    {
        OnFinished.Execute(this);
    }
}
