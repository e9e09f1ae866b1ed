#pragma once
// Waits for a cinematic of a kind to begin or end (events, latched by the controller: final), or to be playing or
// not (states, read from the cinematic subsystem). The kind is the filter: a cinematic dialogue (Cinematic), or a
// gameplay dialogue in CinematicGameplay mode (CinematicGameplay); a gameplay dialogue of another mode clears the
// latch of a CinematicGameplay filter.
#include "Conditions/QuestConditionType.h"
#include "Object/WeakObjectPtr.h"
#include "Quest/Conditions/QuestLatchingController.h"
#include "QuestNode.h"

class UCinematicDialogue;
class UCinematicSubsystem;

QS_ENUM(ECinematicConditionType, uint8, CinematicBegins = 0, CinematicEnds = 1, InCinematic = 2, OutOfCinematic = 3)
QS_ENUM(ECinematicConditionFilter, uint8, Cinematic = 0, CinematicGameplay = 1)

class UQuestConditionCinematicType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionCinematicType, UQuestConditionType)
public:
    bool IsFinal() const override
    {
        return PauseUntil == ECinematicConditionType::CinematicBegins || PauseUntil == ECinematicConditionType::CinematicEnds;
    }
    // States: a cinematic dialogue is active (Cinematic) or a gameplay dialogue runs (CinematicGameplay), or not;
    // events: the controller's latch (false without one).
    bool EvaluateCondition() const override;
    QS_QUEST_CONDITION_CONTROLLER_LATCH_OPERATIONS()

    ECinematicConditionType PauseUntil = ECinematicConditionType::CinematicBegins;
    ECinematicConditionFilter CinematicType = ECinematicConditionFilter::Cinematic;
};

class UQuestConditionCinematicType_Controller : public UQuestLatchingController
{
    QS_CLASS(UQuestConditionCinematicType_Controller, UQuestLatchingController)
public:
    ~UQuestConditionCinematicType_Controller() override;
    // Binds the start notification (CinematicBegins, InCinematic) or the end one (CinematicEnds, OutOfCinematic) of
    // the filter's kind of dialogue.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    void OnDialogueStarted();
    void OnDialogueFinished(UCinematicDialogue* Dialogue, bool bKeepDialogueState);
    // The latch becomes whether the dialogue plays in CinematicGameplay mode; it wakes the node when so.
    void OnGameplayDialogueStarted(UCinematicDialogue* Dialogue);
    void OnGameplayDialogueFinished(UCinematicDialogue* Dialogue);

private:
    void LatchGameplay(const UCinematicDialogue* Dialogue);
    void Unbind();

    TWeakObjectPtr<UCinematicSubsystem> Cinematics;
};
