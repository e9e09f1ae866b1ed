#pragma once
// The unified path following that controllers instantiate (as their "PathFollowingComponent" class); all of its
// behaviour is the Impl's.
#include "OstraRoadsUnifiedPathFollowingComponentImpl.h"

class UOstraRoadsUnifiedPathFollowingComponent : public UOstraRoadsUnifiedPathFollowingComponentImpl
{
    QS_CLASS(UOstraRoadsUnifiedPathFollowingComponent, UOstraRoadsUnifiedPathFollowingComponentImpl)
public:
    ~UOstraRoadsUnifiedPathFollowingComponent() override;

    void BeginPlay() override;

protected:
    void EndPlay(EEndPlayReason Reason) override;
};
