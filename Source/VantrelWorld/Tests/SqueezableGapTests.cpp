/*
 * Checks how a squeezable gap places its two end boxes and its navigation link from the points of
 * a spline. The fixture supplies the collision profile through the configuration and builds each
 * gap with its spline and link component in place before construction finishes. The tests then
 * compare world positions for the boxes with local positions for the link, for a bent path and for
 * a path of a single point.
 */
#include "Framework/BoxComponent.h"
#include "Framework/SplineComponent.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavLinkComponent.h"
#include "Traversal/SqueezableGap.h"
#include "WorldTestTypes.h"

#include <gtest/gtest.h>

class SqueezableGapTest : public FWorldObjectsTest
{
protected:
    // Defines the profile that the end boxes name. It is for queries only and sets WorldStatic to
    // be ignored.
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Engine", "[/Script/Engine.CollisionProfile]\n"
                           "+Profiles=(Name=\"BlockOnlyShadowstep\",CollisionEnabled=QueryOnly,ObjectTypeName=\"WorldStatic\","
                           "CustomResponses=((Channel=\"WorldStatic\",Response=ECR_Ignore)),HelpMessage=\"Stops the shadowstep\")\n"}};
    }
    // A gap whose blueprint gives it a path of the points and a link component.
    ASqueezableGap* SpawnGap(const std::vector<FVector>& Points, const FVector& Location)
    {
        FActorSpawnParameters Params;
        // Construction is deferred because the gap reads its spline while it is being constructed.
        // The components and points have to be there before FinishSpawning, or the boxes and link
        // would have no path to follow.
        Params.bDeferConstruction = true;
        auto* Gap = Cast<ASqueezableGap>(World()->SpawnActor(ASqueezableGap::StaticClass(), FTransform(Location), Params));
        auto* Spline = Cast<USplineComponent>(Gap->AddComponentByClass(USplineComponent::StaticClass()));
        Spline->Points = Points;
        Gap->AddComponentByClass(UNavLinkComponent::StaticClass());
        Gap->FinishSpawning(FTransform(Location));
        return Gap;
    }
};

TEST_F(SqueezableGapTest, TheEndBoxesStopOnlyTheShadowstepAndTheLinkRunsAlongThePath)
{
    // The path runs along +X and then along +Y, so the two ends face differently: yaw 0 at the
    // first point and 90 at the last. With the actor at X = 1000, the local end (100, 200, 0) is
    // (1100, 200, 0) in the world, while the link keeps local coordinates.
    ASqueezableGap* Gap = SpawnGap({FVector(0, 0, 0), FVector(100, 0, 0), FVector(100, 200, 0)}, FVector(1000, 0, 0));
    for (UBoxComponent* End : {Gap->StartComponent, Gap->EndComponent})
    {
        EXPECT_EQ(End->GetUnscaledBoxExtent(), FVector(42, 84, 138));
        EXPECT_EQ(End->GetCollisionProfileName(), FName("BlockOnlyShadowstep"));
        EXPECT_EQ(End->GetMobility(), EComponentMobility::Static);
    }
    EXPECT_EQ(Gap->StartComponent->GetName(), "StartCollisionComp");
    EXPECT_EQ(Gap->StartComponent->GetComponentLocation(), FVector(1000, 0, 0));
    EXPECT_NEAR(Gap->StartComponent->GetComponentRotation().Yaw, 0.0, 1e-6);
    EXPECT_EQ(Gap->EndComponent->GetComponentLocation(), FVector(1100, 200, 0));
    EXPECT_NEAR(Gap->EndComponent->GetComponentRotation().Yaw, 90.0, 1e-6);

    const auto* Link = Gap->FindComponentByClass<UNavLinkComponent>();
    ASSERT_EQ(Link->Links.size(), 1u);
    EXPECT_EQ(Link->Links[0].Left, FVector(0, 0, 0));
    EXPECT_EQ(Link->Links[0].Right, FVector(100, 200, 0));
    EXPECT_EQ(Link->Links[0].Direction, ENavLinkDirection::BothWays);
    EXPECT_TRUE(Link->Links[0].bUseSnapHeight);
    EXPECT_EQ(Link->Links[0].AreaClass.Get(), UNavArea_Default::StaticClass());

    // Moving the last point moves the end box and the link's right end with it.
    auto* Spline = Gap->FindComponentByClass<USplineComponent>();
    Spline->Points.back() = FVector(100, 300, 0);
    // Changing the points does not move anything by itself, so construction is run again. It must
    // update the existing link, which is why the same Link pointer is read afterwards.
    Gap->OnConstruction(Gap->GetActorTransform());
    EXPECT_EQ(Gap->EndComponent->GetComponentLocation(), FVector(1100, 300, 0));
    EXPECT_EQ(Link->Links[0].Right, FVector(100, 300, 0));
}

TEST_F(SqueezableGapTest, AOnePointPathPutsBothBoxesThereAndLeavesTheLinkAlone)
{
    ASqueezableGap* Gap = SpawnGap({FVector(50, 0, 0)}, FVector(0, 500, 0));
    // Local (50, 0, 0) plus the actor's (0, 500, 0) gives (50, 500, 0) for both boxes.
    EXPECT_EQ(Gap->StartComponent->GetComponentLocation(), FVector(50, 500, 0));
    EXPECT_EQ(Gap->EndComponent->GetComponentLocation(), FVector(50, 500, 0));
    const auto* Link = Gap->FindComponentByClass<UNavLinkComponent>();
    ASSERT_EQ(Link->Links.size(), 1u) << "a link is added when there is none";
    // One point gives no stretch to link, so the added link keeps its default ends, and snap
    // height, which a real path switches on, stays off.
    EXPECT_EQ(Link->Links[0].Left, FVector());
    EXPECT_FALSE(Link->Links[0].bUseSnapHeight);
}
