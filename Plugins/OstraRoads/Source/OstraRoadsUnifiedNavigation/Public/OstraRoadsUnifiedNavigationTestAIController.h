#pragma once
// The test character's controller: unified path following, and a walk from waypoint to waypoint.
//
//   possess ─(next tick)─► choose ── move accepted ──► walking ── move completed ──► (0.2 s) choose
//                            │  └─ already there / refused / nothing to choose ─► (0.2 s) choose
//   unpossess: everything forgotten, the timer cleared.
//
// It answers the unified request for its character (its moves' queries are the controller's). Game thread.
#include "AI/AIController.h"
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"
#include "OstraRoadsUnifiedNavigationRequestProviderInterface.h"

#include <vector>

class AOstraRoadsUnifiedNavigationTestCharacter;

class AOstraRoadsUnifiedNavigationTestAIController : public AAIController,
                                                     public IOstraRoadsUnifiedNavigationRequestProviderInterface,
                                                     public IOstraRoadsUnifiedNavigationRequestSource
{
    QS_CLASS(AOstraRoadsUnifiedNavigationTestAIController, AAIController)
public:
    // How close a waypoint counts as reached.
    float AcceptanceRadius = 50.0f;
    // Seconds before trying again after a move that ended or could not start.
    static constexpr float RetryDelay = 0.2f;

    void OnMoveCompleted(FAIRequestID RequestID, const FPathFollowingResult& Result) override;

    AOstraRoadsUnifiedNavigationTestCharacter* GetTestCharacter() const { return TestCharacter.Get(); }
    AActor* GetCurrentGoal() const { return CurrentGoal.Get(); }
    AActor* GetLastReachedWaypoint() const { return LastReachedWaypoint.Get(); }
    const std::vector<TWeakObjectPtr<AActor>>& GetWaypoints() const { return Waypoints; }

    // Picks the next waypoint and walks there (or schedules another try).
    void ChooseNextWaypoint();

    UObject* _getUObject() const override { return const_cast<AOstraRoadsUnifiedNavigationTestAIController*>(this); }
    FOstraRoadsUnifiedNavigationRequest GetUnifiedNavigationRequest() const override { return OstraRoadsUnified::MakeRequestFromSource(*this); }
    UObject* GetUnifiedNavigationRequestOwner() const override;
    FOstraRoadsUnifiedNavigationProfile GetNavigationProfile() const override;
    uint8 GetAvailabilityFlags() const override { return 3; }
    FOstraRoadsUnifiedRoadOptions GetRoadOptions() const override;

protected:
    void OnPossess(APawn* InPawn) override;
    void OnUnPossess() override;

private:
    void ScheduleChoice(float Delay);

    TWeakObjectPtr<AOstraRoadsUnifiedNavigationTestCharacter> TestCharacter;
    // Found at each choice; not saved.
    std::vector<TWeakObjectPtr<AActor>> Waypoints;
    TWeakObjectPtr<AActor> CurrentGoal;
    TWeakObjectPtr<AActor> LastReachedWaypoint;
    FTimerHandle TimerHandle;
};
