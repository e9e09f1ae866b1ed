#pragma once
// A timer manager of its own, ticked every frame, also while the game is paused, so that its timers
// keep running behind pause menus and tutorials.
#include "Framework/Subsystems.h"
#include "Framework/TimerManager.h"

#include <memory>

class UOstraUnpausableTimerSystem : public UGameInstanceSubsystem, public FTickableGameObject
{
    QS_CLASS(UOstraUnpausableTimerSystem, UGameInstanceSubsystem)
public:
    UOstraUnpausableTimerSystem();
    ~UOstraUnpausableTimerSystem() override;

    // Callers set, clear and query timers on it with the timer-manager operations.
    FTimerManager& GetTimerManager() const { return *TimerManager; }

    void Tick(float DeltaTime) override;
    ETickableTickType GetTickableTickType() const override;
    bool IsTickableWhenPaused() const override { return true; }
    bool IsTickableInEditor() const override { return false; }
    UWorld* GetTickableGameObjectWorld() const override { return nullptr; }

private:
    std::unique_ptr<FTimerManager> TimerManager;
};
