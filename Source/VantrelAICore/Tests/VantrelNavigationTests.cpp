// The game's followers and navigation library: the move-request event of both followers, the link state of a
// character's path following (its points, its flags, the corridor of a recast path), the path-following state, and
// the navigation switches of static meshes.
#include "VantrelCrowdFollowingComponent.h"
#include "VantrelNavFunctionLibrary.h"
#include "VantrelPathFollowingComponent.h"
#include "AI/AIController.h"
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Framework/Character.h"
#include "Framework/PlayerController.h"
#include "Framework/StaticMeshComponent.h"
#include "Navigation/NavLinkProxy.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationSystem.h"
#include "Navigation/RecastNavMesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Gives each test a fresh world with a floor, and helpers that build NPCs and hand-made paths. The
// paths are not searched for, so a test decides exactly which points, flags, links and corridor
// the follower sees.
class VantrelNavigationTest : public FEngineTest
{
protected:
    // The base set-up has to run first, since the floor is spawned into its world.
    void SetUp() override
    {
        FEngineTest::SetUp();
        auto* Floor = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
        // The extents are half sizes: 50 up from a centre at -50 puts the top of the floor at
        // height 0, and it reaches 1000 cm from the origin on X and Y.
        Floor->SetBoxExtent(FVector(1000, 1000, 50));
        Floor->SetWorldTransform(FTransform(FQuat(), FVector(0, 0, -50)));
    }
    // An NPC standing at the location, possessed by a plain AI controller.
    ACharacter* SpawnNPC(const FVector& Location)
    {
        // Location is the ground point under the NPC; the actor itself is placed 90 cm higher.
        // Tests that move an NPC later add the same 90.
        auto* NPC = World()->SpawnActor<ACharacter>(nullptr, FTransform(Location + FVector(0, 0, 90)));
        auto* Controller = World()->SpawnActor<AAIController>();
        Controller->Possess(NPC);
        return NPC;
    }
    // The NPC must be possessed by an AI controller, as the cast is not checked.
    static UPathFollowingComponent* FollowingOf(const ACharacter* NPC) { return Cast<AAIController>(NPC->GetController())->GetPathFollowingComponent(); }
    // A ready path through the points; the flags and custom link ids by index.
    static std::shared_ptr<FNavMeshPath> MakePath(const std::vector<FVector>& Points, const std::vector<std::pair<uint32, uint32>>& FlagsAndLinks = {})
    {
        auto Path = std::make_shared<FNavMeshPath>();
        for (size_t Index = 0; Index < Points.size(); ++Index)
        {
            FNavPathPoint Point(Points[Index]);
            // Points beyond the end of FlagsAndLinks keep their defaults, so an empty list makes a
            // path without links.
            if (Index < FlagsAndLinks.size())
            {
                Point.Flags = FlagsAndLinks[Index].first;
                Point.CustomLinkId = FlagsAndLinks[Index].second;
            }
            Path->PathPoints.push_back(Point);
        }
        // Marked ready only once the points are in, so the follower can take it as a finished
        // path.
        Path->MarkReady();
        return Path;
    }
    static bool InOctree(const UNavigationSystemV1& System, const UObject* Object)
    {
        bool bFound = false;
        // Elements are matched by their key, the object that they were registered for.
        System.GetNavOctree().ForEach([&](const FNavigationElement& Element) { bFound |= Element.Key == Object; });
        return bFound;
    }
    static FIntPoint LinkState(const ACharacter* NPC, bool* bAnswer = nullptr)
    {
        // Both start as true, so a call that returns early without clearing its outputs shows up
        // as a wrong state.
        bool bNav = true;
        bool bSmart = true;
        const bool bResult = UVantrelNavFunctionLibrary::GetCharacterNavLinkState(NPC, bNav, bSmart);
        if (bAnswer)
            *bAnswer = bResult;
        // Checked on every use: the answer must equal the two flags joined by or.
        EXPECT_EQ(bResult, bNav || bSmart);
        return FIntPoint(bNav ? 1 : 0, bSmart ? 1 : 0);
    }
};

TEST_F(VantrelNavigationTest, BothFollowersTellAMoveRequestBeforeTheEngineEndsTheLastOrRefusesTheNew)
{
    // Each maker hands out its delegate separately, because OnMoveRequested is declared in the two
    // game classes and cannot be reached through the UPathFollowingComponent pointer that the loop
    // works with.
    const std::function<UPathFollowingComponent*(AAIController&, TMulticastDelegate<void()>*&)> Makers[] = {
        [](AAIController& Controller, TMulticastDelegate<void()>*& Event) -> UPathFollowingComponent* {
            auto* Following = Cast<UVantrelPathFollowingComponent>(Controller.AddComponentByClass(UVantrelPathFollowingComponent::StaticClass()));
            Event = &Following->OnMoveRequested;
            return Following;
        },
        [](AAIController& Controller, TMulticastDelegate<void()>*& Event) -> UPathFollowingComponent* {
            auto* Following = Cast<UVantrelCrowdFollowingComponent>(Controller.AddComponentByClass(UVantrelCrowdFollowingComponent::StaticClass()));
            Event = &Following->OnMoveRequested;
            return Following;
        },
    };
    for (const auto& Make : Makers)
    {
        ACharacter* NPC = SpawnNPC(FVector(0, 0, 0));
        auto* Controller = Cast<AAIController>(NPC->GetController());
        TMulticastDelegate<void()>* Event = nullptr;
        UPathFollowingComponent* Following = Make(*Controller, Event);
        ASSERT_TRUE(Following && Event);
        // Makes the new component the controller's follower in place of the one it had.
        Controller->SetPathFollowingComponent(*Following);
        // Shared with the bindings, which the component may call after the test body (as the world ends).
        auto HeardList = std::make_shared<std::vector<std::string>>();
        std::vector<std::string>& Heard = *HeardList;
        Event->AddLambda([HeardList] { HeardList->push_back("requested"); });
        // Records how each move ends in the same list as the requests, so the list also proves the
        // order between the two events.
        Following->OnRequestFinished.AddLambda([HeardList](FAIRequestID, const FPathFollowingResult& Result) {
            HeardList->push_back(Result.Code == EPathFollowingResult::Aborted ? "aborted" : "finished");
        });

        const FAIMoveRequest Request(FVector(500, 0, 0));
        EXPECT_TRUE(Following->RequestMove(Request, MakePath({FVector(0, 0, 0), FVector(500, 0, 0)})).IsValid());
        // The second request ends the first move. Its "requested" must come before that move's
        // "aborted", which gives requested, requested, aborted.
        EXPECT_TRUE(Following->RequestMove(Request, MakePath({FVector(0, 0, 0), FVector(400, 0, 0)})).IsValid());
        EXPECT_EQ(Heard, (std::vector<std::string>{"requested", "requested", "aborted"})) << Following->GetClass()->GetName();

        Heard.clear();
        // With the resource locked the engine refuses requests. Both calls below return an invalid
        // id, yet each is still heard; no "aborted" follows, so the running move is not ended by a
        // refused request.
        Following->LockResource();
        EXPECT_FALSE(Following->RequestMove(Request, MakePath({FVector(0, 0, 0), FVector(300, 0, 0)})).IsValid());
        EXPECT_FALSE(Following->RequestMove(Request, nullptr).IsValid());
        EXPECT_EQ(Heard, (std::vector<std::string>{"requested", "requested"})) << "also for requests the engine refuses";
        Following->ClearResourceLock();
    }
    // The game's followers add an event and nothing else here: these defaults must stay equal to
    // those of the engine classes.
    const auto* Crowd = GetDefault<UVantrelCrowdFollowingComponent>();
    const auto* EngineCrowd = GetDefault<UCrowdFollowingComponent>();
    EXPECT_EQ(Crowd->CollisionQueryRange, EngineCrowd->CollisionQueryRange);
    EXPECT_EQ(Crowd->SeparationWeight, EngineCrowd->SeparationWeight);
    EXPECT_EQ(Crowd->MyDefaultAcceptanceRadius, EngineCrowd->MyDefaultAcceptanceRadius);
    EXPECT_EQ(GetDefault<UVantrelPathFollowingComponent>()->MyDefaultAcceptanceRadius, GetDefault<UPathFollowingComponent>()->MyDefaultAcceptanceRadius);
}

TEST_F(VantrelNavigationTest, ALinkStateComesFromTheSegmentsPointsAndTheEndOfALinkSegmentCountsWithin100Centimetres)
{
    constexpr uint32 OffMesh = ENavPathPointFlag::OffMeshLink;
    struct FCase
    {
        const char* What;
        FVector Stand;
        std::vector<std::pair<uint32, uint32>> Points;
        FIntPoint Expected;
    };
    // Each path runs from (0, 0) to (500, 0), so standing at X 401 leaves 99 cm to the end point
    // and X 399 leaves 101. At (430, 70) the distance is the root of 9800, just under 99, which
    // shows that the reach is measured as a circle and not along the way. The id 7 marks the point
    // as a link, but the smart flag stays 0 because the follower has no current custom link. A
    // segment that starts a link counts wherever the NPC stands.
    const FCase Cases[] = {
        {"no link on the path", FVector(401, 0, 0), {}, FIntPoint(0, 0)},
        {"a link point 99 cm ahead", FVector(401, 0, 0), {{0, 0}, {OffMesh, 0}}, FIntPoint(1, 0)},
        {"a link point 101 cm ahead", FVector(399, 0, 0), {{0, 0}, {OffMesh, 0}}, FIntPoint(0, 0)},
        {"a custom link point 99 cm ahead, beside the way", FVector(430, 70, 0), {{0, 0}, {0, 7}}, FIntPoint(1, 0)},
        {"a segment starting a link", FVector(0, 0, 0), {{OffMesh, 0}, {0, 0}}, FIntPoint(1, 0)},
    };
    for (const FCase& Case : Cases)
    {
        ACharacter* NPC = SpawnNPC(FVector(0, 0, 0));
        ASSERT_TRUE(FollowingOf(NPC)->RequestMove(FAIMoveRequest(FVector(500, 0, 0)), MakePath({FVector(0, 0, 0), FVector(500, 0, 0)}, Case.Points)).IsValid());
        // Moved only after the request, so the path index still names the first segment and the
        // distance alone decides the result.
        NPC->SetActorLocation(Case.Stand + FVector(0, 0, 90));
        EXPECT_EQ(LinkState(NPC), Case.Expected) << Case.What;
        NPC->Destroy();
    }
}

TEST_F(VantrelNavigationTest, ASegmentStartingASmartLinkTellsTheLinkAndReadsAsOnBothKindsOfLink)
{
    auto* Proxy = World()->SpawnActor<ANavLinkProxy>(nullptr, FTransform(FVector(300, 300, 0)));
    ASSERT_TRUE(Proxy && Proxy->SmartLinkComp);
    std::vector<FVector> Told;
    // The handler captures a local by reference, so its handle is kept and the binding is removed
    // before the test ends.
    const FDelegateHandle Telling = Proxy->SmartLinkComp->OnSmartLinkReached.AddLambda([&Told](UNavLinkCustomComponent*, UObject*, const FVector& Dest) { Told.push_back(Dest); });
    ACharacter* NPC = SpawnNPC(FVector(0, 0, 0));
    UPathFollowingComponent* Following = FollowingOf(NPC);
    const uint32 Link = Proxy->SmartLinkComp->GetLinkId();
    // The id sits on the first point, which makes the very first segment start the smart link as
    // soon as the move is accepted.
    ASSERT_TRUE(Following->RequestMove(FAIMoveRequest(FVector(500, 0, 0)), MakePath({FVector(0, 0, 0), FVector(500, 0, 0)}, {{0, Link}})).IsValid());
    EXPECT_EQ(Following->GetCurrentCustomLinkOb(), Proxy->SmartLinkComp);
    EXPECT_TRUE(Following->IsWalkingNavLinkStart());
    // The link is told once, with the segment's end as the destination.
    EXPECT_EQ(Told, std::vector<FVector>{FVector(500, 0, 0)});
    // The smart flag comes from the follower's current custom link, the other one from
    // IsWalkingNavLinkStart.
    EXPECT_EQ(LinkState(NPC), FIntPoint(1, 1));

    // Ending the move must drop the link as well, or the NPC would go on reading as being on it.
    Following->AbortMove(*NPC, FPathFollowingResultFlags::None);
    EXPECT_EQ(Following->GetCurrentCustomLinkOb(), nullptr) << "cleared with the segment";
    EXPECT_FALSE(Following->IsWalkingNavLinkStart());
    Proxy->SmartLinkComp->OnSmartLinkReached.Remove(Telling);
}

TEST_F(VantrelNavigationTest, TheCorridorPolygonTellsALinkWhenThePointsSayNothing)
{
    auto* Proxy = World()->SpawnActor<ANavLinkProxy>(nullptr, FTransform(FVector(0, 600, 0)));
    FNavigationLink Plain;
    Plain.Left = FVector(-200, 0, 0);
    Plain.Right = FVector(200, 0, 0);
    // One proxy supplies both kinds: a plain point link and a smart link, set at different offsets
    // so that they become two separate links in the mesh.
    Proxy->PointLinks = {Plain};
    Proxy->SmartLinkComp->SetLinkData(FVector(-200, -300, 0), FVector(200, -300, 0), ENavLinkDirection::BothWays);
    Proxy->bSmartLinkIsRelevant = true;
    Proxy->SmartLinkComp->SetNavigationRelevancy(true);
    auto* System = UNavigationSystemV1::GetCurrent(World());
    // Built after the proxy is set up, so that the mesh contains both links.
    System->Build();
    auto* Mesh = Cast<ARecastNavMesh>(System->GetDefaultNavDataInstance());
    ASSERT_TRUE(Mesh && Mesh->IsReady());
    std::vector<FNavMeshLinkInfo> Links;
    Mesh->GetOffMeshLinks(Links);
    ASSERT_EQ(Links.size(), 2u);
    FVector EndA;
    FVector EndB;
    for (const FNavMeshLinkInfo& Link : Links)
    {
        EXPECT_TRUE(Mesh->GetLinkEndPoints(Link.Ref, EndA, EndB));
        EXPECT_EQ(EndA, Link.Start);
        EXPECT_EQ(EndB, Link.End);
    }
    // A ground polygon serves as the counterexample: it has no link end points and its user id is
    // 0.
    const NavNodeRef Ground = Mesh->FindNearestPoly(FVector(-600, -600, 0), FVector(50, 50, 100));
    EXPECT_FALSE(Mesh->GetLinkEndPoints(Ground, EndA, EndB));
    EXPECT_EQ(Mesh->GetLinkUserId(Ground), 0u);

    for (const FNavMeshLinkInfo& Link : Links)
    {
        const bool bSmart = Link.UserId == Proxy->SmartLinkComp->GetLinkId();
        EXPECT_EQ(Mesh->GetLinkUserId(Link.Ref), Link.UserId);
        ACharacter* NPC = SpawnNPC(FVector(-600, -600, 0));
        // The points carry neither flags nor link ids, so the segment stages find nothing and only
        // the corridor can tell the link.
        auto Path = MakePath({FVector(-600, -600, 0), FVector(600, -600, 0)});
        // Ties the path to the recast mesh. The corridor stage asks the path for its navigation
        // data and gives up if that is no recast mesh.
        Path->SetQueryData(Mesh, nullptr, 0);
        // The path index is 0 at the start of the move, so the link comes first in the corridor to
        // be the polygon that is read.
        Path->PathCorridor = {Link.Ref, Ground};
        ASSERT_TRUE(FollowingOf(NPC)->RequestMove(FAIMoveRequest(FVector(600, -600, 0)), Path).IsValid());
        // Both links set the first flag; only the one whose user id is the smart link's sets the
        // second.
        EXPECT_EQ(LinkState(NPC), FIntPoint(1, bSmart ? 1 : 0)) << (bSmart ? "the smart link" : "the point link");
        NPC->Destroy();
    }
    ACharacter* OnGround = SpawnNPC(FVector(-600, -600, 0));
    auto Path = MakePath({FVector(-600, -600, 0), FVector(600, -600, 0)});
    Path->SetQueryData(Mesh, nullptr, 0);
    // The same path with only ground in its corridor must read as off links, so having a corridor
    // is not enough.
    Path->PathCorridor = {Ground};
    ASSERT_TRUE(FollowingOf(OnGround)->RequestMove(FAIMoveRequest(FVector(600, -600, 0)), Path).IsValid());
    EXPECT_EQ(LinkState(OnGround), FIntPoint(0, 0));
}

TEST_F(VantrelNavigationTest, CharactersWithoutAnAIFollowerAreIdleAndOffLinks)
{
    auto* Player = World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(0, 0, 90)));
    // Possessed by a player controller, the character has a controller but no AI follower, which
    // is a different case from the null character below.
    World()->SpawnActor<APlayerController>()->Possess(Player);
    EPathFollowingStatus Status = EPathFollowingStatus::Moving;
    EXPECT_FALSE(UVantrelNavFunctionLibrary::GetCharacterPathFollowingState(Player, Status));
    EXPECT_EQ(Status, EPathFollowingStatus::Idle);
    // Set back to Moving, so that the Idle expected next must have been written by this call.
    Status = EPathFollowingStatus::Moving;
    EXPECT_FALSE(UVantrelNavFunctionLibrary::GetCharacterPathFollowingState(nullptr, Status));
    EXPECT_EQ(Status, EPathFollowingStatus::Idle);
    bool bAnswer = true;
    EXPECT_EQ(LinkState(Player, &bAnswer), FIntPoint(0, 0));
    EXPECT_FALSE(bAnswer);
    EXPECT_EQ(LinkState(nullptr, &bAnswer), FIntPoint(0, 0));

    // The opposite case: a moving NPC gives true and its real status, so the answers above are not
    // just constants.
    ACharacter* NPC = SpawnNPC(FVector(0, 0, 0));
    ASSERT_TRUE(FollowingOf(NPC)->RequestMove(FAIMoveRequest(FVector(500, 0, 0)), MakePath({FVector(0, 0, 0), FVector(500, 0, 0)})).IsValid());
    EXPECT_TRUE(UVantrelNavFunctionLibrary::GetCharacterPathFollowingState(NPC, Status));
    EXPECT_EQ(Status, EPathFollowingStatus::Moving);
}

TEST_F(VantrelNavigationTest, TheNavigationSwitchesOfAStaticMeshTakeEffectOnlyOnARegisteredRelevantComponent)
{
    auto* System = UNavigationSystemV1::GetCurrent(World());
    System->Build();
    AActor* Owner = World()->SpawnActor<AActor>();
    // Created but not registered, so that the first call meets a component that is relevant to
    // navigation yet not in the world.
    auto* Mesh = NewObject<UStaticMeshComponent>(Owner);
    Mesh->bCanEverAffectNavigation = true;
    UVantrelNavFunctionLibrary::RegisterInNavigationSystem(Mesh, true);
    EXPECT_FALSE(InOctree(*System, Mesh)) << "not registered yet";

    Mesh->RegisterComponent();
    // Taken out first, so that finding the mesh in the octree after the next call is the work of
    // that call and not of RegisterComponent.
    UVantrelNavFunctionLibrary::RegisterInNavigationSystem(Mesh, false);
    EXPECT_FALSE(InOctree(*System, Mesh));
    UVantrelNavFunctionLibrary::RegisterInNavigationSystem(Mesh, true);
    EXPECT_TRUE(InOctree(*System, Mesh));

    // Changing the switch goes through the engine's setter, which also removes the mesh from the
    // octree at once.
    UVantrelNavFunctionLibrary::SetCanEverAffectNavigationGeneration(Mesh, false);
    EXPECT_FALSE(Mesh->bCanEverAffectNavigation);
    EXPECT_FALSE(InOctree(*System, Mesh)) << "the engine lets it go";
    // The component is still registered here, so it is the relevance check alone that turns the
    // call away.
    UVantrelNavFunctionLibrary::RegisterInNavigationSystem(Mesh, true);
    EXPECT_FALSE(InOctree(*System, Mesh)) << "no longer relevant";

    UVantrelNavFunctionLibrary::SetFillCollisionUnderneathForNavmesh(Mesh, true);
    EXPECT_TRUE(Mesh->bFillCollisionUnderneathForNavmesh);
    // Null components must simply be ignored; there is no result to compare, so returning normally
    // is the whole check.
    UVantrelNavFunctionLibrary::RegisterInNavigationSystem(nullptr, true);
    UVantrelNavFunctionLibrary::SetCanEverAffectNavigationGeneration(nullptr, true);
    UVantrelNavFunctionLibrary::SetFillCollisionUnderneathForNavmesh(nullptr, true);
}
} // namespace
