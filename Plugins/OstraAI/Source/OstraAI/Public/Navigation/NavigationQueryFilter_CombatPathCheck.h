#pragma once
// The filter of the AI's combat-path searches: whether an NPC can reach its opponent on foot. Obstacle areas, which
// ordinary searches price out of reach, are walkable here at a small cost, since a fight crosses what stands about.
#include "Navigation/NavigationQueryFilter.h"

class UOstraAIStub;

class UNavigationQueryFilter_CombatPathCheck : public UNavigationQueryFilter
{
    QS_CLASS(UNavigationQueryFilter_CombatPathCheck, UNavigationQueryFilter)
public:
    UNavigationQueryFilter_CombatPathCheck();
};

namespace OstraAICombatPath
{
// A complete path on foot between the two initialised agents' pawns under the combat-path filter, of at least two
// points, through no custom link unless bSkipCustomLinkTest, and no longer than MaxLength when that is above 0.0001.
bool TestCombatPathBetweenActors(const UOstraAIStub* From, const UOstraAIStub* To, double MaxLength, bool bSkipCustomLinkTest);
} // namespace OstraAICombatPath
