// The remove-actor quest node: placed actors are hidden, stop colliding and are recorded as removed with the world
// state; characters are left alone.
#include "Framework/Character.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "Quest/QuestNodeRemoveActor.h"
#include "QuestNodeTestFixture.h"
#include "QuestSpot.h"

#include <gmock/gmock.h>

namespace
{
using ::testing::ElementsAre;

class QuestActorReferenceNodeTest : public FQuestNodeTest
{
protected:
    // The node takes an FActorReference and no plain pointer, so the actor is wrapped in a static
    // reference object that simply holds it.
    FActorReference RefTo(AActor* Actor) const
    {
        auto* Static = NewObject<UStaticActorReference>(World());
        Static->Actor = Actor;
        return FActorReference{Static};
    }
};
} // namespace

TEST_F(QuestActorReferenceNodeTest, RemovingHidesAPlacedActorForGoodAndLeavesACharacterAlone)
{
    auto* Spot = World()->SpawnActor<AQuestSpot>();
    auto* Character = World()->SpawnActor<ACharacter>();
    auto* Node = NewObject<UQuestNodeRemoveActor>(World());
    const auto* WorldState = GameInstance()->GetSubsystem<UWorldStateSystemInterface>();
    ASSERT_TRUE(WorldState);
    // One node serves both targets, with its reference replaced before the run. The result is the
    // same single 0 for the character, so leaving it alone doesn't keep the node from finishing.
    for (AActor* Target : {static_cast<AActor*>(Spot), static_cast<AActor*>(Character)})
    {
        Node->Reference = RefTo(Target);
        EXPECT_THAT(RunNode(*Node), ElementsAre(0));
    }
    EXPECT_TRUE(Spot->IsHidden());
    EXPECT_FALSE(Spot->GetActorEnableCollision());
    // The world state is asked by the actor's soft path and not by pointer, so the removal is
    // recorded under a name that doesn't depend on the actor object.
    EXPECT_TRUE(WorldState->IsActorRemoved(TSoftObjectPtr<AActor>(Spot).ToString()));
    EXPECT_FALSE(Character->IsHidden());
    EXPECT_TRUE(Character->GetActorEnableCollision());
}
