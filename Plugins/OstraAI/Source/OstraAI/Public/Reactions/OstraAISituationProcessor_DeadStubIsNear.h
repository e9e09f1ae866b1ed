#pragma once
// Notices dead bodies near the player: each agent's death event starts the watch of its body; about once a second,
// while the preconditions pass and the player has a pawn, every watched body within MaxDistanceFromPlayer of it is
// signalled to the registered agents within Range of the body, once per agent that reacts. A body leaves the watch
// when its agent or pawn goes. Game thread only.
#include "OstraAIEvent.h"
#include "OstraAITagListenerHandle.h"
#include "Reactions/OstraAISituationProcessor.h"
#include "Framework/TimerManager.h"

#include <vector>

class UOstraAISituationProcessor_DeadStubIsNear : public UOstraAISituationProcessor
{
    QS_CLASS(UOstraAISituationProcessor_DeadStubIsNear, UOstraAISituationProcessor)
public:
    // Listens to deaths and, with the stub layer, starts the looping timer (1 + 0.1 r seconds, r drawn once);
    // nothing without the AI world service.
    void Initialize() override;
    void Deinitialize() override;
    // The event's recipient is watched, unless it is already.
    void OnDeathEvent(const FOstraAIEvent& Event);
    void OnTimer();

    // Centimetres from the body within which registered agents notice it.
    float Range = 0.0f;
    // Bodies farther than this from the player's pawn wait for a later pass.
    float MaxDistanceFromPlayer = 0.0f;

    struct FWatchedBody
    {
        TWeakObjectPtr<UOstraAIStub> Body;
        // The agents whose reaction to this body was signalled.
        std::vector<TWeakObjectPtr<UOstraAIStub>> Notified;
    };
    std::vector<FWatchedBody> DeadStubs;

protected:
    // The population's stub layer of the spatial index exists (the radius queries need it).
    virtual bool HasStubLayer() const;
    // The agents within the distance of the point, through the AI world service's radius query.
    virtual void FindStubsNear(const FVector& Location, float Distance, std::vector<UOstraAIStub*>& OutStubs) const;

public:
    FOstraAITagListenerHandle DeathListener;
    FTimerHandle Timer;
    float TimerPeriod = 0.0f;
};
