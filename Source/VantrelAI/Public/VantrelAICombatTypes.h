#pragma once
// The records of an NPC's fight that the game's AI keeps: its guard service and its board's combat state.
#include "Animation/AnimNotify_CombatNotifyState.h"
#include "OstraAIBoard.h"
#include "OstraAIService.h"

class UFocusAbilitiesSubsystem;

// Where the NPC guards and when it changes its guard; its tick comes with the game's reactions.
struct FVantrelAIService_Guard : FOstraAIService
{
    QS_DERIVED_STRUCT(FVantrelAIService_Guard, FOstraAIService)
    FVantrelAIService_Guard();
    // Seconds between two automatic changes, drawn in [interval - deviation, interval + deviation].
    float GuardChangeInterval = 3.0f;
    float GuardChangeIntervalDeviation = 0.5f;
    // An attacker's latest attack predicts the next one while it started less than this many seconds ago.
    float PredictionTimeSinceLastAttack = 5.0f;
    // Guard the mirror of the latest attack instead of the attack that followed it last time.
    bool bSelectSimplerPredictionAlgorithm = false;
    UFocusAbilitiesSubsystem* FocusAbilitiesSubsystem = nullptr;
    // Seconds until the next automatic change.
    float Countdown = 0.0f;
    TWeakObjectPtr<UOstraAIStub> Stub;
    FOstraAIBoardFragment_Combat* Combat = nullptr;
    bool bPaused = false;
};

// The combat state record of the game's NPCs.
struct FVantrelAICombatState : FOstraAICombatState
{
    QS_DERIVED_STRUCT(FVantrelAICombatState, FOstraAICombatState)
    FCombatNotifyData LastStartedCombatNotifyData;
    FCombatNotifyData LastEndedCombatNotifyData;
    FGameplayTag CombatPose;
};
