#pragma once
// The significance manager of a game world. It rates nothing here: it records the viewpoints it is given.
#include "Core/Math.h"
#include "Framework/Subsystems.h"

class USignificanceManager : public UWorldSubsystem
{
    QS_CLASS(USignificanceManager, UWorldSubsystem)
public:
    static USignificanceManager* Get(const UWorld* World);
    bool ShouldCreateSubsystem(UObject* Outer) const override;

    virtual void Update(const std::vector<FTransform>& Viewpoints);
    const std::vector<FTransform>& GetViewpoints() const { return Viewpoints; }
    int32 GetNumUpdates() const { return NumUpdates; }

    // Whether game worlds get one (tests turn it off to see the absence handled).
    static bool bCreateForGameWorlds;

private:
    std::vector<FTransform> Viewpoints;
    int32 NumUpdates = 0;
};
