#pragma once
// The road-following component that controllers are looked up for (their GetRoadsFollowingComponent): everything
// is in its base.
#include "GraphFollowing/OstraRoadsFollowingComponentImpl.h"

class UOstraRoadsFollowingComponent : public UOstraRoadsFollowingComponentImpl
{
    QS_CLASS(UOstraRoadsFollowingComponent, UOstraRoadsFollowingComponentImpl)
public:
    UOstraRoadsFollowingComponent() = default;
    ~UOstraRoadsFollowingComponent() override;
};
