#pragma once
// The quest condition that the player spoke with a dead character: while it runs the speaking of its configuration is
// active and the character enabled; the player starting to speak with it meets the condition. A character not (or no
// longer) there is waited for: the reference is tried again every WaitInterval seconds.
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionType.h"
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"

class AActor;
class INecrospeakCharacterInterface;
class UNecrospeakConfig;

class UNecrospeakQuestConditionType : public UQuestConditionType
{
    QS_CLASS(UNecrospeakQuestConditionType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    static constexpr float WaitInterval = 0.5f;

    FActorReference NecrospeakBodyReference;
    UNecrospeakConfig* NecrospeakConfig = nullptr;

    void Start(UWorld* InWorld) override;
    // The character, when there is one, is disabled and let go; the wait ends.
    void Stop() override;
    bool IsFulfilled() const override { return bSpokenWith; }
    // The character the condition holds now, or null while it waits.
    AActor* GetCharacter() const { return Character.Get(); }

private:
    void TryResolve();
    void ForgetCharacter();
    INecrospeakCharacterInterface* CharacterInterface() const;

    UWorld* World = nullptr;
    TWeakObjectPtr<AActor> Character;
    FDelegateHandle StartedHandle;
    FDelegateHandle RemovedHandle;
    FTimerHandle WaitTimer;
    bool bSpokenWith = false;
};
