#pragma once
// A placed volume that keeps the player's list of the population triggers it stands in (its AI board's
// OverlappedPopulationTriggers), which the AI's reaction conditions read; it starts or stops nothing. It overlaps
// channel 18 alone, the player's capsule's object type. Entering twice (the begin-play test and an overlap event)
// lists it twice; leaving, and its own end of play, take every listing away. Game thread only.
#include "Framework/TriggerVolume.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"

class UOstraAIBoard;
class UOstraAIStub;

class AQuillstonePopulationAreaTrigger : public ATriggerVolume
{
    QS_CLASS(AQuillstonePopulationAreaTrigger, ATriggerVolume)
public:
    AQuillstonePopulationAreaTrigger();

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    // The other actor is not examined: the collision set-up lets only the player's capsule in.
    void OnOverlapBegin(AActor* OverlappedActor, AActor* OtherActor);
    void OnOverlapEnd(AActor* OverlappedActor, AActor* OtherActor);

private:
    // The player's board, when the player's stub exists and has one.
    UOstraAIBoard* FindPlayerBoard() const;
    void AddToBoard(UOstraAIBoard* Board);
    void RemoveFromPlayerBoard();
    // Whether the brush overlaps something that blocks channel 18 where it stands (the player's capsule does).
    bool TestInitialOverlap() const;
    void OnPlayerStubInitialized(UOstraAIStub* Stub);
    void StopWaitingForPlayerStub();

    FScopedDelegateBinding BeginOverlapHandle;
    FScopedDelegateBinding EndOverlapHandle;
    // The player's stub that was not initialised when the trigger found the player inside, and the listener on it.
    TWeakObjectPtr<UOstraAIStub> AwaitedPlayerStub;
    FDelegateHandle PlayerStubInitializedHandle;
};
