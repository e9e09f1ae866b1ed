#pragma once
// Plays a montage node's montage on the character the node names, through the scripted-montage player, and wakes
// the node at -1 when the montage ends or fails to start:
//
//   Start: load -> [character not there yet: retried every half second] -> [no anim instance: waits for it]
//          -> playing -> ended (bCompleted) | refused (bFailed)
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"

#include <vector>

class AActor;
class AHumanoidCharacter;
class AQuillstoneCommonCharacterBase;
class UAnimMontage;
class UScriptedMontagePlayer;

class UQuestNodePlayMontage_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodePlayMontage_Controller, UQuestNodeController)
public:
    // Loads the montage (reporting "Failed to load montage [path]") and looks for the character.
    void Start(FQuestRunContext& Context) override;
    // Stops looking, stops the montage with its blend-out and gives back what the montage changed.
    void Stop(FQuestRunContext& Context) override;

    // The watcher's callback: the first identifier that names a character gives it (1 is the player's character
    // and ends the search; others are looked up among the population's spawned actors). A character whose mesh has
    // no anim instance yet gets the montage as soon as it has one.
    void OnCharacterFound(const std::vector<uint32>& Identifiers);
    // Plays the node's montage on the character.
    virtual void PlayMontageOnCharacter(AQuillstoneCommonCharacterBase& Character);
    void OnMontageEnded();

    TWeakObjectPtr<UAnimMontage> LoadedMontage;
    TWeakObjectPtr<AActor> ActorWeakPtr;
    UScriptedMontagePlayer* MontagePlayer = nullptr;
    bool bPlaying = false;
    bool bFailed = false;
    bool bCompleted = false;
    // The character kept animating while not rendered, for as long as the montage plays.
    TWeakObjectPtr<AHumanoidCharacter> CharacterToKeepVisAnimTick;

private:
    void FindCharacter();
    void OnCharacterReady(AActor* Actor);
    void ReleaseVisAnimTick();
    void WakeNode() const;
    FTimerHandle RetryTimer;
};
