/*
 * Tests how single and double doors move: which way a wing swings, how cracks, obstacles, locks
 * and forced opening change that, when a door closes by itself, and how an opener is steered round
 * the moving wing. Time advances only through Step, so each test decides how far a timeline gets;
 * the openings last one second, and 1.25 seconds of steps carry them past their end. The open
 * amount is signed, positive for a forward opening and negative for a backward one, and wing yaw
 * follows it up to 100 degrees. Doors in loops stand 1000 apart so they do not affect each other.
 */
#include "Doors/DoubleDoor.h"
#include "AIDoubles.h"
#include "DoorTestTypes.h"
#include "Focusable/InteractableComponent.h"
#include "Framework/BoxComponent.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/TimelineComponent.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavLinkComponent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

class DoorMotionTest : public FDoorTest
{
protected:
    // A wing hung at its jamb, its bottom at the door's origin.
    UStaticMesh* WingMesh() const { return WingMeshAbove(0.0); }
    // Runs the open timeline to its end.
    void FinishOpening() { Step(0.25f, 5); }
};

TEST_F(DoorMotionTest, TheConstructorPlacesTheComponentsTheLeafAndTheLink)
{
    auto* Door = SpawnDoor(FVector());
    struct FBoxCase
    {
        UBoxComponent* Box;
        const char* Name;
        FVector Extent;
    };
    // Extents are half sizes, as box components take them: the open volume, for example, reaches
    // 160 to either side of the door along X. Other tests here rely on these numbers when they
    // place pawns inside or outside.
    const FBoxCase Boxes[] = {
        {Door->ApproachTrigger, "ApproachTrigger", FVector(200, 100, 110)},
        {Door->OpenTrigger, "OpenVolume", FVector(160, 60, 110)},
        {Door->DoorTrigger, "Trigger", FVector(20, 30, 110)},
        {Door->LockedObstacle, "LockedObstacle", FVector(120, 60, 110)},
        {Door->TraversalAreaTrigger, "TraversalAreaTrigger", FVector(60, 60, 110)},
    };
    for (const FBoxCase& Case : Boxes)
    {
        EXPECT_EQ(Case.Box->GetName(), Case.Name);
        EXPECT_EQ(Case.Box->GetUnscaledBoxExtent(), Case.Extent) << Case.Name;
    }
    // Being attached to the leaf, this trigger swings with it, so it can serve both as the touch
    // area and as the navigation obstacle of an open leaf.
    EXPECT_EQ(Door->DoorTrigger->GetAttachParent(), Door->DoorMesh);
    EXPECT_EQ(Door->DoorTrigger->AreaClass.Get(), UNavArea_Obstacle::StaticClass());
    EXPECT_EQ(Door->ObstacleEscapePoint->GetRelativeLocation(), FVector(0, -82, -105));
    EXPECT_EQ(Door->FrontInteractable->GetRelativeLocation(), FVector(50, 0, 0));
    EXPECT_EQ(Door->RearInteractable->GetRelativeLocation(), FVector(-50, 0, 0));
    // The combat wall exists from the start but blocks nothing until a fight locks the door.
    EXPECT_EQ(Door->InvisibleWallForCombat->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_FALSE(Door->DoorMesh->bGenerateOverlapEvents);
    EXPECT_TRUE(Door->DoorMesh->bNotifyRigidBodyCollision);

    ASSERT_EQ(Door->NavLink->Links.size(), 1u);
    // One link, usable both ways, joins the ground 100 in front of the door with the ground 100
    // behind it.
    const FNavigationLink& Link = Door->NavLink->Links[0];
    EXPECT_EQ(Door->NavLink->GetRelativeLocation(), FVector(0, 0, -90));
    EXPECT_EQ(Link.Left, FVector(100, 0, 0));
    EXPECT_EQ(Link.Right, FVector(-100, 0, 0));
    EXPECT_EQ(Link.Direction, ENavLinkDirection::BothWays);
    EXPECT_EQ(Link.LeftProjectHeight, 100.0f);
    EXPECT_EQ(Link.MaxFallDownLength, 100.0f);
    EXPECT_EQ(Link.SnapHeight, 100.0f);
    EXPECT_TRUE(Link.bUseSnapHeight);
    EXPECT_EQ(Link.AreaClass.Get(), UNavArea_Default::StaticClass());
}

TEST_F(DoorMotionTest, TheWingSwingsAwayFromTheOpener)
{
    struct FCase
    {
        const char* What;
        FVector Opener;
        EDoorOpenDirection Side;
    };
    // An opener on the negative X side pushes the wing forward, one on the positive side backward,
    // so the wing always moves away from the body.
    const FCase Cases[] = {
        {"from behind", FVector(-200, 10, 0), EDoorOpenDirection::Forward},
        {"from in front", FVector(200, -10, 0), EDoorOpenDirection::Backward},
    };
    uint32 Seed = 1;
    for (const FCase& Case : Cases)
    {
        const FVector At(0, 1000.0 * Seed, 0);
        auto* Door = SpawnDoor(At, {}, Seed++);
        // The character is created 3000 above the door and then moved, so it appears clear of the
        // door's volumes.
        auto* Opener = SpawnStandingCharacter<ACharacter>(At + FVector(0, 0, 3000));
        Opener->SetActorLocation(At + Case.Opener);
        std::vector<bool> Started;
        Door->OnStartedOpening.AddLambda([&](bool b) { Started.push_back(b); });
        Door->Open(Opener);
        EXPECT_EQ(Door->DoorOpenDirection, Case.Side) << Case.What;
        EXPECT_EQ(Started, std::vector<bool>{false}) << Case.What;
        FinishOpening();
        // The sign of the open amount carries the side: 1 and yaw 100 for forward, -1 and yaw -100
        // for backward.
        EXPECT_FLOAT_EQ(Door->GetOpenAlpha(), DoorDirectionSign(Case.Side)) << Case.What;
        EXPECT_NEAR(Door->DoorMesh->GetRelativeRotation().Yaw, 100.0 * DoorDirectionSign(Case.Side), 1e-3) << Case.What;
        EXPECT_TRUE(Door->DoorTrigger->bDynamicObstacle) << Case.What << ": the leaf is an obstacle once open";
    }
}

TEST_F(DoorMotionTest, ACrackedWingStartsAtItsCrackOrSwingsBackThroughClosedFromTheOtherSide)
{
    struct FCase
    {
        EDoorOpenDirection Side;
        float Start;
    };
    // The door is cracked 0.2 to the forward side. Opening forward resumes at 0.2; opening
    // backward has to undo the crack first, so the timeline starts 0.2 before zero.
    const FCase Cases[] = {{EDoorOpenDirection::Forward, 0.2f}, {EDoorOpenDirection::Backward, -0.2f}};
    uint32 Seed = 1;
    for (const FCase& Case : Cases)
    {
        auto* Door = SpawnDoor(FVector(0, 1000.0 * Seed, 0), [](ARecordingDoor& D) { D.DoorCrackAmount = 0.2f; }, Seed);
        ++Seed;
        // The side is set by hand and no opener is given, so no position can change it.
        Door->DoorOpenDirection = Case.Side;
        Door->Open(nullptr);
        EXPECT_FLOAT_EQ(Door->OpenTimeline->GetPlaybackPosition(), Case.Start);
        EXPECT_EQ(Door->DoorCrackAmount, 0.0f) << "every opening clears the crack";
        if (Case.Start < 0.0f)
        {
            // The lead-in before the curve: linearly back through closed.
            Step(0.1f);
            // The position has moved from -0.2 to -0.1, which reads as still 0.1 open on the
            // forward side: the crack shrinks evenly to zero before the real opening begins.
            EXPECT_NEAR(Door->GetOpenAlpha(), 0.1f, 1e-5);
        }
    }
}

TEST_F(DoorMotionTest, TheDoorClosesTwoSecondsAfterOpeningOnceNobodyStandsInItsOpenVolume)
{
    auto* Door = SpawnDoor(FVector());
    // At X -120 the pawn is inside the open volume, which reaches to 160.
    auto* Pawn = SpawnStandingCharacter<ACharacter>(FVector(-120, 0, 0));
    Door->Open(Pawn);
    FinishOpening();
    EXPECT_TRUE(Door->IsAutoCloseArmed());
    Door->Events.clear();
    // 2.5 seconds pass, more than the two-second delay, so only the pawn's presence can be what
    // keeps the door open.
    Step(0.5f, 5);
    EXPECT_TRUE(Door->Events.empty()) << "the pawn stands in the open volume";
    EXPECT_TRUE(Door->IsAutoCloseArmed());
    // X -600 is well outside the volume; the two seconds stepped next are enough for the door to
    // close.
    Pawn->SetActorLocation(FVector(-600, 0, 0));
    Step(0.5f, 4);
    EXPECT_THAT(Door->Events, ::testing::ElementsAre("close"));
    Step(0.25f, 5);
    EXPECT_EQ(Door->GetOpenAlpha(), 0.0f);
    EXPECT_FALSE(Door->DoorTrigger->bDynamicObstacle) << "the leaf stops being an obstacle when the close finishes";

    // Closing a shut door only stops the tick.
    Door->Events.clear();
    // No close event and no timeline run follow, only the end of ticking, so a caller need not
    // check first whether the door is shut.
    Door->Close(false);
    EXPECT_TRUE(Door->Events.empty());
    EXPECT_FALSE(Door->IsActorTickEnabled());
}

TEST_F(DoorMotionTest, TouchingTheLeafOpensOnlyAClosedDoorThatIsNotAlreadyOpening)
{
    auto* Door = SpawnDoor(FVector());
    auto* Pawn = SpawnStandingCharacter<ACharacter>(FVector(0, 0, 3000));
    const FHitResult NoSweep;
    // 0.85 is just past the 0.8 limit above which a touch is ignored. The pawn hangs 3000 up and
    // the handler is called directly, so no real overlap interferes.
    Door->SetDoorOpenAlpha(0.85f, nullptr);
    Door->OnTriggerOverlapStarted(Door->DoorTrigger, Pawn, nullptr, 0, false, NoSweep);
    EXPECT_FALSE(Door->OpenTimeline->IsPlaying()) << "beyond 0.8 open";
    Door->SetDoorOpenAlpha(0.0f, nullptr);
    Door->OnTriggerOverlapStarted(Door->DoorTrigger, Pawn, nullptr, 0, false, NoSweep);
    EXPECT_TRUE(Door->OpenTimeline->IsPlaying());
    Door->Events.clear();
    Door->OnTriggerOverlapStarted(Door->DoorTrigger, Pawn, nullptr, 0, false, NoSweep);
    EXPECT_TRUE(Door->Events.empty()) << "ignored while opening";
    // The door's own leaf trigger, touched by a walking pawn, opens it.
    auto* Walker = SpawnStandingCharacter<ACharacter>(FVector(0, 3000, 0));
    auto* Other = SpawnDoor(FVector(0, 3000, 0) + FVector(300, 0, 0), {}, 2);
    // This time no handler is called. The walker's centre is 30 from that of a trigger reaching 20
    // along X, so it is the width of the body that touches the leaf and makes the overlap fire.
    Walker->SetActorLocation(Other->DoorTrigger->GetComponentLocation() - FVector(30, 0, 0));
    EXPECT_TRUE(Other->OpenTimeline->IsPlaying());
}

TEST_F(DoorMotionTest, AWingThatMeetsAnObstacleStopsThereWithoutClosingByItself)
{
    auto* Door = SpawnDoor(FVector(), [&](ARecordingDoor& D) { D.DoorMesh->SetStaticMesh(WingMesh()); });
    // The mesh was assigned during set-up, so the physics body is rebuilt to give the wing a shape
    // that can hit something.
    Door->DoorMesh->RecreatePhysicsState();
    // A crate where the wing passes half open (a forward opening swings the wing from +Y towards -X).
    auto* Crate = World()->SpawnActor<AActor>(AActor::StaticClass(), FTransform(FVector(-60, 60, 100)));
    auto* Box = Cast<UBoxComponent>(Crate->AddComponentByClass(UBoxComponent::StaticClass()));
    Box->SetBoxExtent(FVector(15, 15, 50));
    Box->SetCollisionObjectType(ECollisionChannel::ECC_WorldStatic);
    Box->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Block);
    Crate->SetRootComponent(Box);
    // Sets the position on the box itself, now that it is the root that carries the crate's
    // location.
    Box->SetWorldLocation(FVector(-60, 60, 100));
    Door->DoorOpenDirection = EDoorOpenDirection::Forward;
    Door->Open(nullptr);
    // 1.5 seconds would be enough for a full opening, so anything less than that is the crate's
    // doing.
    Step(0.1f, 15);
    EXPECT_GT(Door->GetOpenAlpha(), 0.0f);
    // The crate's centre lies 45 degrees round from the closed wing and a full opening is 100
    // degrees, so the wing has to stop well short of 0.9.
    EXPECT_LT(Door->GetOpenAlpha(), 0.9f);
    EXPECT_FALSE(Door->OpenTimeline->IsPlaying());
    EXPECT_FALSE(Door->IsActorTickEnabled());
    // A blocked door ends at rest: no timeline, no tick and no closing countdown, while its leaf
    // trigger reports overlaps again and can be touched.
    EXPECT_FALSE(Door->IsAutoCloseArmed());
    EXPECT_TRUE(Door->DoorTrigger->bGenerateOverlapEvents);
}

TEST_F(DoorMotionTest, TheOpenerIsSteeredRoundTheWingOnTheSideItsProbeMetUntilTheWingIsMostlyOpen)
{
    // The probes start 35 to the opener's side and 40 up and reach the point 150 through the door: on the
    // wing (10 thick, from the hinge along +Y) they meet its face at X -5 or +5.
    struct FCase
    {
        const char* What;
        FVector Opener;
        double Yaw;
        bool bCinematicBody;
        bool bSide;
        FVector Contact;
        FRotator Offset;
        bool bHint;
    };
    // The probe covers 150 along X but meets the wing's face 5 earlier, after 145/150 of its way.
    // From behind it starts at Y 85 and height 40 and ends at Y 50 and height 0, so it hits at
    // about Y 51.2 and height 1.3.
    const double T = 145.0 / 150.0;
    // With yaw 180 the opener's side is mirrored, so the probe starts at Y 15 instead of 85. The
    // last two cases still record a contact but get no hint, which is why their offset is left
    // empty and never compared.
    const FCase Cases[] = {
        {"from behind", FVector(-150, 50, 0), 0.0, false, false, FVector(-5, 85 - 35 * T, 40 - 40 * T), FRotator(110, 130, -135), true},
        {"from in front", FVector(150, 50, 0), 180.0, false, true, FVector(5, 15 + 35 * T, 40 - 40 * T), FRotator(-70, 50, 45), true},
        {"in a cinematic body", FVector(-150, 50, 0), 0.0, true, false, FVector(-5, 85 - 35 * T, 40 - 40 * T), FRotator(), false},
        {"facing away, past the wing", FVector(-150, 50, 0), 180.0, false, false, FVector(-5, 15 + 35 * T, 40 - 40 * T), FRotator(), false},
    };
    uint32 Seed = 1;
    for (const FCase& Case : Cases)
    {
        const FVector At(0, 1000.0 * Seed, 0);
        auto* Door = SpawnDoor(At, [&](ARecordingDoor& D) { D.DoorMesh->SetStaticMesh(WingMesh()); }, Seed++);
        Door->DoorMesh->RecreatePhysicsState();
        ADoorTestWalker* Opener = SpawnWalker(At + Case.Opener, Case.Yaw);
        // Has to be set before the door opens, so the body is already cinematic when steering is
        // decided.
        if (Case.bCinematicBody)
            Opener->CinematicBody = Opener->GetMeshComponent();
        UDoorTestMovement* Movement = Opener->Movement();
        ASSERT_NE(Movement, nullptr);

        Door->Open(Opener);
        EXPECT_EQ(Door->OpenerSide, Case.bSide) << Case.What;
        // Each side has its own contact, stored in the wing's own space. That is why the expected
        // points are the same wherever the door stands.
        const FVector& Contact = Case.bSide ? Door->OpenerContactA : Door->OpenerContactB;
        EXPECT_TRUE(Contact.Equals(Case.Contact, 0.01)) << Case.What << ": " << Contact;
        Step(0.1f);
        EXPECT_EQ(Movement->IsInDoorPassage(), Case.bHint) << Case.What;
        // A missing hint means two different things: facing away, the passage is finished for
        // good, while a cinematic body gets no hint but leaves the passage unfinished.
        EXPECT_EQ(Door->bOpenerPassageDone, !Case.bHint && !Case.bCinematicBody) << Case.What;
        if (Case.bHint)
        {
            const auto& Hint = Movement->GetDoorPassageHint(Case.bSide);
            const FVector W = Door->DoorMesh->GetComponentTransform().TransformPosition(Contact);
            EXPECT_TRUE(Hint.WingPoint.Equals(W, 0.01)) << Case.What << ": the contact on the turning wing";
            // The direction points from the moving contact to the opener and is then turned by a
            // fixed offset for that side, so it changes as either of them moves.
            EXPECT_TRUE(Hint.Direction.Equals((Opener->GetActorLocation() - W).Rotation() + Case.Offset, 0.01)) << Case.What << ": " << Hint.Direction;
            EXPECT_FALSE(Movement->GetDoorPassageHint(!Case.bSide).bEnabled) << Case.What;
        }
        // Together with the first step this makes 0.9 seconds, enough to pass the 0.8 limit but
        // not to finish the opening. The absolute value is needed because a backward opening is
        // negative.
        Step(0.1f, 8);
        EXPECT_GT(std::abs(Door->GetOpenAlpha()), ADoor::MostlyOpenAlpha) << Case.What;
        EXPECT_FALSE(Movement->IsInDoorPassage()) << Case.What << ": past 0.8 open the hint is cleared";
    }
}

TEST_F(DoorMotionTest, AStoryCharacterHiddenByItsStubOpensTheDoorOnceItsStubShowsIt)
{
    auto* Door = SpawnDoor(FVector());
    auto* Other = SpawnDoor(FVector(0, 2000, 0), {}, 2);
    const FHitResult NoSweep;
    // Makes a walker held back by its stub: the stub carries the flag and the actor is really
    // hidden, as both belong to a postponed reveal.
    auto HiddenWalker = [&](const FVector& At) {
        ADoorTestWalker* Walker = SpawnWalker(At);
        UTestAIStub* Agent = GiveAgent(*Walker, false);
        Agent->StateFlags |= EActorStubStateFlag::PawnHiddenForReveal;
        Walker->SetActorHiddenInGame(true);
        return std::pair{Walker, Agent};
    };
    auto [Walker, Agent] = HiddenWalker(FVector(0, 0, 3000));
    Door->OnTriggerOverlapStarted(Door->DoorTrigger, Walker, nullptr, 0, false, NoSweep);
    // A second touch by the same hidden walker must not add a second entry to the waiting list.
    Door->OnTriggerOverlapStarted(Door->DoorTrigger, Walker, nullptr, 0, false, NoSweep);
    EXPECT_FALSE(Door->OpenTimeline->IsPlaying()) << "not while its stub keeps it hidden";
    EXPECT_EQ(Door->WaitingCinematicCharacters.size(), 1u) << "waited for once";
    // Showing the pawn starts the opening without another touch, and the walker still counts as
    // the one who opened the door.
    Agent->RevealPostponedPawn();
    EXPECT_TRUE(Door->OpenTimeline->IsPlaying());
    EXPECT_EQ(Door->ActorWhoOpenedDoor.Get(), Walker);

    // One that steps off the leaf before it is shown is forgotten.
    auto [Leaver, LeaverAgent] = HiddenWalker(FVector(0, 2000, 3000));
    Other->OnTriggerOverlapStarted(Other->DoorTrigger, Leaver, nullptr, 0, false, NoSweep);
    Other->OnTriggerOverlapEnded(Other->DoorTrigger, Leaver, nullptr, 0);
    EXPECT_TRUE(Other->WaitingCinematicCharacters.empty());
    LeaverAgent->RevealPostponedPawn();
    EXPECT_FALSE(Other->OpenTimeline->IsPlaying());
    // Leaving the leaf has to unbind the handler too; otherwise a later reveal would open a door
    // the character has walked away from.
    EXPECT_FALSE(Leaver->OnShownByActorStub.IsBound());
}

TEST_F(DoorMotionTest, TheLockedObstacleStandsExactlyWhileTheDoorIsNotPassable)
{
    // A locked door blocks navigation with its fixed obstacle, not with the leaf's own, which is
    // for an open wing.
    auto* Door = SpawnDoor(FVector(), [](ARecordingDoor& D) { D.DoorState = EDoorState::Locked; });
    EXPECT_TRUE(Door->LockedObstacle->bDynamicObstacle);
    EXPECT_FALSE(Door->DoorTrigger->bDynamicObstacle);
    Door->SetDoorForcedOpen(true, EDoorOpenDirection::Backward, true);
    EXPECT_FALSE(Door->LockedObstacle->bDynamicObstacle) << "forced wide open is passable";
    // The last argument asks for the end position at once: the door is at -1, fully open backward,
    // without a single step of time.
    EXPECT_FLOAT_EQ(Door->GetOpenAlpha(), -1.0f);
    // Being forced wide open is kept as a crack of the full amount, with the same sign as the
    // side.
    EXPECT_FLOAT_EQ(Door->DoorCrackAmount, -1.0f);
    Door->Close(false);
    EXPECT_FALSE(Door->CloseTimeline->IsPlaying()) << "a forced door ignores closing";
}

class DoubleDoorTest : public DoorMotionTest
{
protected:
    // A double door at the origin with one-second curves, set up by Configure before its construction runs.
    ADoubleDoor* SpawnDoubleDoor(const std::function<void(ADoubleDoor&)>& Configure = {})
    {
        // Spawning is deferred so the curves and the caller's changes are on the door before
        // FinishSpawning runs its construction. Set afterwards, a locked state or a moved wing
        // would come too late for that set-up.
        FActorSpawnParameters Params;
        Params.bDeferConstruction = true;
        auto* Door = Cast<ADoubleDoor>(World()->SpawnActor(ADoubleDoor::StaticClass(), FTransform(), Params));
        Door->OpenCurve = OneSecondCurve;
        Door->CloseCurve = OneSecondCurve;
        if (Configure)
            Configure(*Door);
        Door->FinishSpawning(FTransform());
        return Door;
    }
};

TEST_F(DoubleDoorTest, BothWingsOpenTogetherOnOppositeSidesAndEitherLeafOpensTheDoor)
{
    ADoubleDoor* Door = SpawnDoubleDoor();
    // Only the Y extent grows, from 60 to 120, to span both wings; depth and height stay those of
    // a single door.
    EXPECT_EQ(Door->OpenTrigger->GetUnscaledBoxExtent(), FVector(160, 120, 110));
    EXPECT_EQ(Door->TraversalAreaTrigger->GetUnscaledBoxExtent(), FVector(60, 120, 110));
    EXPECT_EQ(Door->SecondWingDoorTrigger->GetName(), "SecondWingTrigger");
    EXPECT_NEAR(Door->GetSecondOpenRotation().Yaw, -100.0, 1e-9);

    auto* Pawn = SpawnStandingCharacter<ACharacter>(FVector(0, 0, 3000));
    // Touches the second leaf on purpose: it must open the whole door just as the first one does.
    Door->OnTriggerOverlapStarted(Door->SecondWingDoorTrigger, Pawn, nullptr, 0, false, FHitResult());
    Step(0.25f, 5);
    // Which way the door swings is not fixed here, so both yaws are checked against the signed
    // open amount: equal size, opposite sign.
    EXPECT_NEAR(Door->DoorMesh->GetRelativeRotation().Yaw, 100.0 * Door->GetOpenAlpha(), 1e-3);
    EXPECT_NEAR(Door->SecondWingMesh->GetRelativeRotation().Yaw, -100.0 * Door->GetOpenAlpha(), 1e-3);
    EXPECT_FLOAT_EQ(std::abs(Door->GetOpenAlpha()), 1.0f);
    EXPECT_TRUE(Door->SecondWingDoorTrigger->bDynamicObstacle);
}

// The same forced opening is given to a locked door of each kind; the single door is the control
// that shows the call itself works.
TEST_F(DoubleDoorTest, ALockedDoubleDoorStaysShutEvenWhenForcedWhereASingleDoorOpens)
{
    ADoubleDoor* Double = SpawnDoubleDoor([](ADoubleDoor& D) { D.DoorState = EDoorState::Locked; });
    ARecordingDoor* Single = SpawnDoor(FVector(0, 2000, 0), [](ARecordingDoor& D) { D.DoorState = EDoorState::Locked; }, 7);
    // Unlike the forced opening in the obstacle test, this one is animated, so it needs the 1.25
    // seconds that follow.
    Double->SetDoorForcedOpen(true, EDoorOpenDirection::Forward, false);
    Single->SetDoorForcedOpen(true, EDoorOpenDirection::Forward, false);
    Step(0.25f, 5);
    EXPECT_FLOAT_EQ(Double->GetOpenAlpha(), 0.0f);
    EXPECT_NEAR(Double->SecondWingMesh->GetRelativeRotation().Yaw, 0.0, 1e-6);
    EXPECT_FLOAT_EQ(std::abs(Single->GetOpenAlpha()), 1.0f);

    Double->SetDoorState(EDoorState::Open);
    Double->Open(nullptr);
    Step(0.25f, 5);
    EXPECT_FLOAT_EQ(std::abs(Double->GetOpenAlpha()), 1.0f) << "unlocked, it opens";
}

TEST_F(DoubleDoorTest, ThePlayerInsideTheSecondWingsWallHoldsTheCombatLockBack)
{
    ADoorTestPlayer* Player = SpawnPlayer(FVector(-400, 0, 0), false);
    // Hangs the second wing 300 to the side, so that the player can stand in its wall without
    // being in the first wing's.
    ADoubleDoor* Door = SpawnDoubleDoor([](ADoubleDoor& D) { D.SecondWingMesh->SetRelativeLocation(FVector(0, 300, 0)); });
    Player->SetActorLocation(Door->SecondInvisibleWallForCombat->GetComponentLocation());
    Door->OnCombatStarted();
    // Locking now would close the wall around the player, so the door only waits and tries again
    // on later ticks.
    EXPECT_FALSE(Door->IsCombatLocked());
    EXPECT_TRUE(Door->IsCombatWallWaiting());
    Player->SetActorLocation(FVector(-400, 0, 0));
    Step(0.25f);
    EXPECT_TRUE(Door->IsCombatLocked());
    // Query only: movement and traces are stopped, but the wall takes no part in physics
    // simulation.
    EXPECT_EQ(Door->SecondInvisibleWallForCombat->GetCollisionEnabled(), ECollisionEnabled::QueryOnly);
    Door->OnCombatEnded();
    EXPECT_EQ(Door->SecondInvisibleWallForCombat->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
}

TEST_F(DoubleDoorTest, TheSecondWingSteersTheOpenerOnTheOtherSideWithTheOffsetsSwapped)
{
    ADoubleDoor* Door = SpawnDoubleDoor([&](ADoubleDoor& D) {
        D.DoorMesh->SetStaticMesh(WingMesh());
        // The second wing hangs on the other jamb: its box runs from the hinge along -Y.
        UStaticMesh* Mirrored = WingMesh();
        // The box centre moves from one side of the hinge to the other. This needs WingMesh to
        // give a new mesh at each call, or the first wing's box would move as well.
        Mirrored->AggGeom.BoxElems[0].Center.Y = -50.0;
        D.SecondWingMesh->SetStaticMesh(Mirrored);
    });
    Door->DoorMesh->RecreatePhysicsState();
    Door->SecondWingMesh->RecreatePhysicsState();
    // The walker comes in along the middle line between the wings, so the probe on one side meets
    // the first wing and the probe on the other side meets the second.
    ADoorTestWalker* Opener = SpawnWalker(FVector(-150, 0, 0));

    Door->Open(Opener);
    Step(0.1f);
    // The opener's side decides which hint belongs to the first wing; the checks below take false
    // as the first wing and true as the second.
    ASSERT_FALSE(Door->OpenerSide);
    const auto& First = Opener->Movement()->GetDoorPassageHint(false);
    const auto& Second = Opener->Movement()->GetDoorPassageHint(true);
    ASSERT_TRUE(First.bEnabled);
    ASSERT_TRUE(Second.bEnabled);
    const FVector P = Opener->GetActorLocation();
    EXPECT_TRUE(First.Direction.Equals((P - First.WingPoint).Rotation() + FRotator(110, 130, -135), 0.01)) << First.Direction;
    // These are the offsets a single door uses for an opener on the other side; the second wing,
    // being mirrored, takes the opposite set.
    EXPECT_TRUE(Second.Direction.Equals((P - Second.WingPoint).Rotation() + FRotator(-70, 50, 45), 0.01)) << Second.Direction;
    EXPECT_TRUE(Second.WingPoint.Equals(Door->SecondWingMesh->GetComponentTransform().TransformPosition(Door->OpenerContactA), 0.01))
        << "the contact the first wing does not use";
}
