#pragma once
// The records of an NPC's fight that the game's AI keeps: its guard service and its board's combat state.
#include "Animation/AnimNotify_CombatNotifyState.h"
#include "OstraAIBoard.h"
#include "OstraAIService.h"

class UFocusAbilitiesSubsystem;

// Where the NPC guards and when it changes its guard: every GuardChangeInterval (give or take the deviation) it
// guards against the attack its recent attacker's own attacks predict, or a random quarter, and reports each change
// as the game event "OstraAI.Event.NPCBlockDirectionChanged". The shadow storm's slow motion pauses it: its first
// paused tick lowers the guard (empty direction) and reports that once.
//
//   choosing --countdown drawn--> waiting --countdown spent--> choosing
//   any --slow motion on--> paused (guard lowered, reported once) --slow motion off--> choosing at once
struct FVantrelAIService_Guard : FOstraAIService
{
    QS_DERIVED_STRUCT(FVantrelAIService_Guard, FOstraAIService)
    FVantrelAIService_Guard();
    // Keeps the agent, its board's combat fragment and the world's focus abilities service.
    void OnInitialize() override;
    void OnTick(float DeltaSeconds) override;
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
