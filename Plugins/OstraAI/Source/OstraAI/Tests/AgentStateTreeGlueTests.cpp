/*
 * Checks two small helpers on their own, without running a state tree: the label and validity of a
 * struct reference, and the comparison that sorts actors by their distance to a point.
 */
#include "AIAgentFixture.h"
#include "OstraAIStructReference.h"
#include "StateTree/OstraAIActorOrder.h"
#include "Framework/Actor.h"

#include <algorithm>

namespace
{
using AgentGlueTest = AIAgentTest;

TEST_F(AgentGlueTest, AStructReferenceIsLinkedByItsStructAndLabelledWithTheNameAsWritten)
{
    FOstraAIStructReference Reference;
    EXPECT_FALSE(Reference.IsValid());
    EXPECT_EQ(Reference.GetLabel(), "None");
    struct FCase
    {
        FName Name;
        const char* Label;
    };
    // A name's number is stored one higher than the suffix it shows: 1 reads as _0, 3 as _2, and a
    // name without a number shows no suffix.
    for (const FCase& Case : {FCase{FName("Payload"), "Payload"}, FCase{FName(std::string_view("Payload"), 1), "Payload_0"}, FCase{FName(std::string_view("Payload"), 3), "Payload_2"}})
    {
        const UScriptStruct Linked(Case.Name, FName("OstraAITests"), nullptr, UScriptStruct::FOps{});
        Reference.LinkedContainer = &Linked;
        EXPECT_TRUE(Reference.IsValid());
        EXPECT_EQ(Reference.GetLabel(), Case.Label);
    }
}

TEST_F(AgentGlueTest, ActorsSortNearestFirstByTheirThreeDimensionalDistance)
{
    auto Place = [this](const FVector& Location) {
        AActor* Actor = World()->SpawnActor<ACharacter>();
        Actor->SetActorLocation(Location);
        return Actor;
    };
    // 2D distance 1 but 5 in 3D, against 3 in both.
    AActor* Above = Place(FVector(1, 0, 4.899));
    AActor* Level = Place(FVector(3, 0, 0));
    AActor* Far = Place(FVector(0, 10, 0));
    std::vector<AActor*> Candidates{Far, Above, Level};
    std::sort(Candidates.begin(), Candidates.end(), IsActorCloserToPoint{FVector(0, 0, 0)});
    EXPECT_EQ(Candidates, (std::vector<AActor*>{Level, Above, Far}));

    // Without a root component an actor stands at the origin.
    AActor* Bare = World()->SpawnActor<AActor>();
    ASSERT_EQ(Bare->GetRootComponent(), nullptr);
    // Bare counts as standing at (0, 0, 0) and Level stands at (3, 0, 0). From (1, 0, 0) the
    // distances are 1 and 2, so Bare is closer; from (3, 0, 0) they are 3 and 0, so it is not.
    EXPECT_TRUE(IsActorCloserToPoint{FVector(1, 0, 0)}(Bare, Level));
    EXPECT_FALSE(IsActorCloserToPoint{FVector(3, 0, 0)}(Bare, Level));
}
} // namespace
