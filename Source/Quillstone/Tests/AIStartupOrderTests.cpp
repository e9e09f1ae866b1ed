// What the AI's start in a world relies on: the community and population systems, found by their class paths, are
// initialised before it, so that it binds to a population that is ready.
#include "EngineTestFixture.h"
#include "Framework/Subsystems.h"
#include "Framework/World.h"
#include "OstraAISubsystem.h"
#include "PopulationSystemInterface.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class FAIStartupOrderTest : public FEngineTest
{
};
} // namespace

TEST_F(FAIStartupOrderTest, TheCommunityAndPopulationSystemsAreInitialisedBeforeTheAI)
{
    const FSubsystemCollectionBase* Collection = World()->GetSubsystemCollection();
    ASSERT_NE(Collection, nullptr);
    const std::vector<USubsystem*>& Order = Collection->GetSubsystems();
    const auto PlaceOf = [&Order](const UClass* Class) {
        const auto Found = std::find_if(Order.begin(), Order.end(), [Class](const USubsystem* Service) { return Service->GetClass() == Class; });
        return Found == Order.end() ? -1 : int32(Found - Order.begin());
    };
    const int32 Communities = PlaceOf(UClass::FindClass("/Script/Population.CommunitySystemImpl"));
    const int32 Population = PlaceOf(UClass::FindClass("/Script/Population.PopulationSystemImpl"));
    const int32 AI = PlaceOf(UOstraAISubsystem::StaticClass());
    ASSERT_GE(Communities, 0);
    ASSERT_GE(Population, 0);
    ASSERT_GE(AI, 0);
    EXPECT_LT(Communities, AI);
    EXPECT_LT(Population, AI);
    EXPECT_NE(World()->GetSubsystem<UPopulationSystemInterface>(), nullptr);
}
