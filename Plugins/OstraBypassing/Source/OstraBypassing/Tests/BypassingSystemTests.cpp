/*
 * Checks how UOstraBypassingSystem pairs characters that are about to meet, and how a pair's two
 * records act as collision detectors for each other's movement. The fixture puts participants into
 * a spatial layer; a scan or a new bypass request queues pending pairs, and the next
 * DuringPhysicsTick turns them into published pairs that the tests look up. Tests play the part of
 * the movement by writing contact flags or calling TestMove, then tick again and read what the
 * participants and characters recorded. Calling DuringPhysicsTick directly steps the system alone,
 * while Loop.Tick runs a whole world frame where time or movement has to advance.
 */
#include "AI/AIController.h"
#include "AI/PathFollowingComponent.h"
#include "AllocationCounter.h"
#include "BypassingTestParticipants.h"
#include "Core/ConsoleManager.h"
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/PlayerController.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"
#include "OstraBypassingCharacter.h"
#include "OstraBypassingSystem.h"
#include "OstraCharacterMovement.h"
#include "OstraRoadsAgentInterface.h"
#include "OstraSpatialElementProxyInterface.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "SpatialTestLayers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>


namespace
{
// Chooses who possesses a spawned character. The bump, reaction and pass-through tests depend on
// whether the mover is an AI or a player; None leaves the character without a controller from
// Spawn.
enum class EDriver : uint8
{
    None,
    AI,
    Player,
};

// Shared setup for the tests below. System belongs to the current world, so it is fetched anew for
// each test and must not be used once the world is torn down.
class BypassingTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The layers are created before the engine fixture starts and released after it has shut
        // down, so they outlive the world that uses them.
        Layers = std::make_unique<FSpatialTestLayers>();
        FEngineTest::SetUp();
        System = World()->GetSubsystem<UOstraBypassingSystem>();
        ASSERT_NE(System, nullptr);
        // The scan looks around the player's camera: its pawn stands 2000 from the origin, where the tests play.
        if (APlayerController* Controller = World()->GetFirstPlayerController(); Controller && Controller->GetPawn())
        {
            Controller->GetPawn()->SetActorLocation(FVector(0, -2000, 100));
        }
        // One world frame passes with the pawn at its new place before a test spawns anyone.
        Loop.Tick();
    }
    void TearDown() override
    {
        // Console variables belong to a process-wide manager, so a value left set here would leak
        // into the tests that run afterwards.
        for (IConsoleVariable* Variable : Touched)
            Variable->ResetToDefault();
        FEngineTest::TearDown();
        Layers.reset();
    }
    void SetCVar(const char* Name, const char* Value)
    {
        IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Name);
        // A failed assertion leaves only this function, not the calling test. It does so before
        // the push, so Touched never holds a null variable for TearDown to reset.
        ASSERT_TRUE(Variable && Variable->Set(Value, EConsoleSetBy::Console)) << Name;
        Touched.push_back(Variable);
    }
    // Spawns a character with its participant and registers the participant in the actor-stub
    // layer. Registration comes last because the proxy takes its location from Character, and
    // would report the origin while that is still null.
    UBypassTestParticipant* Spawn(const FVector& Location, EDriver Driver = EDriver::None)
    {
        auto* Participant = NewObject<UBypassTestParticipant>(World());
        Participant->Character = World()->SpawnActor<ABypassTestCharacter>(nullptr, FTransform(FRotator(), Location));
        if (Driver == EDriver::AI)
        {
            World()->SpawnActor<AAIController>()->Possess(Participant->Character);
        }
        else if (Driver == EDriver::Player)
        {
            // This takes the world's first player controller away from whatever pawn it had, so a
            // test can have one player-driven participant at a time.
            World()->GetFirstPlayerController()->Possess(Participant->Character);
        }
        Participant->Element = UOstraSpatialSubsystem::Instance->AddProxyElement(
            Participant, FGameplayTagContainer(TAG_OstraSpatialSystem_Layers_Population_ActorStubs.GetTag()));
        return Participant;
    }
    // The participant leaves the layer and its character the world.
    void Despawn(UBypassTestParticipant* Participant)
    {
        // The element leaves the layer while Character is still set. Mode None and the null
        // character then make the participant unfit for a pair, so the next system tick can
        // release the ones it was in.
        UOstraSpatialSubsystem::Instance->RemoveElement(Participant->Element);
        Participant->Element = nullptr;
        Participant->Mode = EOstraBypassMode::None;
        Participant->Character->Destroy();
        Participant->Character = nullptr;
    }
    // Moves the actor and refreshes its element's bounds together, so that the layer and the
    // character agree on where it stands.
    void Move(UBypassTestParticipant* Participant, const FVector& Location)
    {
        Participant->Character->SetActorLocation(Location);
        Participant->Element->UpdateBounds();
    }
    // The player's input heads along Direction this frame.
    static void Steer(UBypassTestParticipant* Participant, const FVector& Direction) { Participant->Character->Movement()->Acceleration = Direction * 1000.0; }
    // A scan and the tick that takes up what it found.
    void ScanAndTick()
    {
        System->ProcessNearbyCharacters();
        System->DuringPhysicsTick(1.0f / 60.0f);
    }
    // Looks the pair up in the published buffer, in either order of the two characters. Call it
    // again after a tick instead of keeping the pointer, because ticks add, release and publish
    // pairs.
    const FBypassingCharacterPair* PairOf(const UBypassTestParticipant* A, const UBypassTestParticipant* B) const
    {
        return UOstraBypassingSystem::FindPair(System->GetPublishedBuffer(), A->Character, B->Character);
    }
    // The record of Of's character in its pair with Other.
    UOstraBypassingCharacter* RecordOf(const UBypassTestParticipant* Of, const UBypassTestParticipant* Other) const
    {
        // Which character becomes First is up to the system, so the side is found by comparing
        // characters. A missing pair gives null, which callers assert on before using the record.
        const FBypassingCharacterPair* Pair = PairOf(Of, Other);
        return !Pair ? nullptr : (Pair->First->Character == Of->Character ? Pair->First : Pair->Second);
    }
    static bool HoldsDetector(const UBypassTestParticipant* Mover, const UOstraBypassingCharacter* Record)
    {
        const auto& Modifiers = Mover->Character->Movement()->GetMovementModifiers();
        // The modifier stores an interface pointer, whose address can differ from that of the
        // record object, so the record is converted to the interface before comparing.
        return std::any_of(Modifiers.begin(), Modifiers.end(),
                           [Record](const FOstraMovementModifier& M) { return M.Detector == static_cast<const IOstraCollisionDetectorInterface*>(Record); });
    }
    // One direction only: whether A's capsule ignores B's when A moves. A working pair needs it
    // both ways, so tests ask twice.
    static bool Ignores(const UBypassTestParticipant* A, const UBypassTestParticipant* B)
    {
        const auto& Ignored = A->Character->GetCapsuleComponent()->GetMoveIgnoreComponents();
        return std::any_of(Ignored.begin(), Ignored.end(), [B](const auto& C) { return C.Get() == B->Character->GetCapsuleComponent(); });
    }

    std::unique_ptr<FSpatialTestLayers> Layers;
    UOstraBypassingSystem* System = nullptr;
    std::vector<IConsoleVariable*> Touched;
};

// Runs each case from a clean start at the same spot. Only the request, the offset and the modes
// vary, since nobody here is driven and so nobody has a heading that could cause a pair.
TEST_F(BypassingTest, TheScanPairsCharactersAboutToMeetAndNoOthers)
{
    // Offset places B relative to A. Mode goes to both participants, except that FullCapsule goes
    // to A alone and B stays in Bypass.
    struct FCase
    {
        const char* What;
        FVector Offset;
        bool bRequest;
        bool bIgnoreNeighbour;
        EOstraBypassMode Mode;
        bool bPaired;
    };
    // The 200 and 201 rows pin the height limit from both sides: a difference of exactly 200 still
    // pairs, one unit more does not.
    const FCase Cases[] = {
        {"two standing, no request, however close", FVector(40, 0, 0), false, false, EOstraBypassMode::Bypass, false},
        {"a request pairs a standing neighbour", FVector(100, 0, 0), true, false, EOstraBypassMode::Bypass, true},
        {"but never its ignored actor", FVector(100, 0, 0), true, true, EOstraBypassMode::Bypass, false},
        {"200 above", FVector(50, 0, 200), true, false, EOstraBypassMode::Bypass, true},
        {"201 above", FVector(50, 0, 201), true, false, EOstraBypassMode::Bypass, false},
        {"both in combat", FVector(100, 0, 0), true, false, EOstraBypassMode::Combat, false},
        {"one full capsule", FVector(100, 0, 0), true, false, EOstraBypassMode::FullCapsule, true},
    };
    for (const FCase& Case : Cases)
    {
        UBypassTestParticipant* A = Spawn(FVector(0, 0, 100));
        UBypassTestParticipant* B = Spawn(FVector(0, 0, 100) + Case.Offset);
        A->Mode = Case.Mode;
        B->Mode = Case.Mode == EOstraBypassMode::FullCapsule ? EOstraBypassMode::Bypass : Case.Mode;
        if (Case.bRequest)
        {
            System->AddBypassRequest(A->Character, A->Character->GetActorLocation(), 50.0f, Case.bIgnoreNeighbour ? B->Character : nullptr);
        }
        ScanAndTick();
        EXPECT_EQ(PairOf(A, B) != nullptr, Case.bPaired) << Case.What;
        System->RemoveBypassRequest(A->Character);
        Despawn(A);
        Despawn(B);
        // Without this tick the pair of the despawned characters would still be listed, and the
        // next case could not start from an empty system.
        System->DuringPhysicsTick(1.0f / 60.0f);
        EXPECT_TRUE(System->GetPairs().empty()) << Case.What;
    }
}

TEST_F(BypassingTest, APairSwitchesTheCapsulesOffForEachOtherAndGivesEachMovementTheOthersRecordWhileItLives)
{
    UBypassTestParticipant* A = Spawn(FVector(0, 0, 100));
    UBypassTestParticipant* B = Spawn(FVector(100, 0, 100));
    // Adding a request scans at once, without waiting for the timer, which is why one pair is
    // already pending on the next line.
    System->AddBypassRequest(A->Character, A->Character->GetActorLocation(), 50.0f, nullptr);
    // The pair is born in the tick after the scan.
    EXPECT_EQ(System->GetPendingPairs().size(), 1u);
    EXPECT_TRUE(System->GetPairs().empty());
    System->DuringPhysicsTick(1.0f / 60.0f);
    ASSERT_NE(PairOf(A, B), nullptr);
    UOstraBypassingCharacter* ARecord = RecordOf(A, B);
    UOstraBypassingCharacter* BRecord = RecordOf(B, A);
    EXPECT_TRUE(Ignores(A, B) && Ignores(B, A));
    EXPECT_TRUE(HoldsDetector(A, BRecord) && HoldsDetector(B, ARecord));
    // A movement must hold the other side's record only; with its own it would be testing against
    // itself.
    EXPECT_FALSE(HoldsDetector(A, ARecord));
    // The records carry the requests of their own characters.
    EXPECT_EQ(PairOf(A, B)->First == ARecord ? PairOf(A, B)->FirstRequest.RequestRadius : PairOf(A, B)->SecondRequest.RequestRadius, 50.0f);

    // Without requests a pair lives up to -10 + 100 + 102 apart.
    System->RemoveBypassRequest(A->Character);
    // The limit adds up to 192 and is inclusive: at 192 the pair survives the tick, at 192.5 it is
    // released. The request is removed first because it would extend the reach.
    Move(B, FVector(192, 0, 100));
    System->DuringPhysicsTick(1.0f / 60.0f);
    ASSERT_NE(PairOf(A, B), nullptr);
    Move(B, FVector(192.5, 0, 100));
    System->DuringPhysicsTick(1.0f / 60.0f);
    EXPECT_EQ(PairOf(A, B), nullptr);
    // Release has to undo all that pairing set up, in both directions; a leftover ignore entry
    // would let the two walk through each other from then on.
    EXPECT_FALSE(Ignores(A, B) || Ignores(B, A));
    EXPECT_FALSE(HoldsDetector(A, BRecord) || HoldsDetector(B, ARecord));
    // The released records live on for detectors that may still hold them, until the next tick.
    EXPECT_TRUE(IsValid(ARecord));
    // Destruction lags release by one tick, so a detector pointer picked up before the release
    // stays usable until the next tick begins.
    System->DuringPhysicsTick(1.0f / 60.0f);
    EXPECT_FALSE(IsValid(ARecord));
}

// Modes are read again on each tick, so a change made after pairing takes effect without a new
// scan. Distance plays no part: the characters stay 100 apart and the request stands throughout.
TEST_F(BypassingTest, APairWhoseSidesStopTakingPartIsReleasedAtTheNextTick)
{
    struct FCase
    {
        const char* What;
        EOstraBypassMode First;
        EOstraBypassMode Second;
        bool bKept;
    };
    // Combat ends a pair only when both sides are in it, whereas a single None is enough.
    for (const FCase& Case : {FCase{"both combat", EOstraBypassMode::Combat, EOstraBypassMode::Combat, false},
                              FCase{"one none", EOstraBypassMode::Bypass, EOstraBypassMode::None, false},
                              FCase{"one combat", EOstraBypassMode::Combat, EOstraBypassMode::Bypass, true}})
    {
        UBypassTestParticipant* A = Spawn(FVector(0, 0, 100));
        UBypassTestParticipant* B = Spawn(FVector(100, 0, 100));
        System->AddBypassRequest(A->Character, A->Character->GetActorLocation(), 50.0f, nullptr);
        System->DuringPhysicsTick(1.0f / 60.0f);
        ASSERT_NE(PairOf(A, B), nullptr) << Case.What;
        A->Mode = Case.First;
        B->Mode = Case.Second;
        System->DuringPhysicsTick(1.0f / 60.0f);
        EXPECT_EQ(PairOf(A, B) != nullptr, Case.bKept) << Case.What;
        System->RemoveBypassRequest(A->Character);
        Despawn(A);
        Despawn(B);
        System->DuringPhysicsTick(1.0f / 60.0f);
    }
}

TEST_F(BypassingTest, SwitchedOffTheScanFindsNothingWhileExistingPairsAreStillUpdatedAndReleased)
{
    UBypassTestParticipant* A = Spawn(FVector(0, 0, 100));
    UBypassTestParticipant* B = Spawn(FVector(100, 0, 100));
    UBypassTestParticipant* C = Spawn(FVector(0, 100, 100));
    // C is the ignored actor here, so only A and B pair up. C is left as an unpaired neighbour
    // within reach, for the switched-off scan to miss.
    System->AddBypassRequest(A->Character, A->Character->GetActorLocation(), 50.0f, C->Character);
    System->DuringPhysicsTick(1.0f / 60.0f);
    ASSERT_NE(PairOf(A, B), nullptr);
    SetCVar("ov.Bypassing.Enable", "0");
    // This replaces the request with one that no longer ignores C. With the scan on, A and C, 100
    // apart, would now pair.
    System->AddBypassRequest(A->Character, A->Character->GetActorLocation(), 50.0f, nullptr);
    ScanAndTick();
    EXPECT_EQ(PairOf(A, C), nullptr);
    System->RemoveBypassRequest(A->Character);
    // 500 is far beyond the 192 at which a pair without requests ends, so the release shows that
    // the tick still maintains old pairs while scanning is off.
    Move(B, FVector(500, 0, 100));
    System->DuringPhysicsTick(1.0f / 60.0f);
    EXPECT_EQ(PairOf(A, B), nullptr);
}

TEST_F(BypassingTest, ARequestNeedsARadiusAndASecondOneReplacesTheFirst)
{
    UBypassTestParticipant* A = Spawn(FVector(0, 0, 100));
    // A zero radius, a negative radius and a null character are each turned down without leaving
    // an entry.
    System->AddBypassRequest(A->Character, FVector(1, 2, 3), 0.0f, nullptr);
    System->AddBypassRequest(A->Character, FVector(1, 2, 3), -5.0f, nullptr);
    System->AddBypassRequest(nullptr, FVector(1, 2, 3), 10.0f, nullptr);
    EXPECT_TRUE(System->GetBypassRequests().empty());
    System->AddBypassRequest(A->Character, FVector(1, 2, 3), 10.0f, nullptr);
    // Requests are kept one per character, so the second call overwrites both location and radius
    // instead of adding an entry.
    System->AddBypassRequest(A->Character, FVector(4, 5, 6), 20.0f, nullptr);
    ASSERT_EQ(System->GetBypassRequests().size(), 1u);
    EXPECT_EQ(System->FindRequest(A->Character)->Location, FVector(4, 5, 6));
    EXPECT_EQ(System->FindRequest(A->Character)->Radius, 20.0f);
    // Reach: the distance to the circle's centre, the radius, 0.4 of it and 0.2 of the wedge's length.
    EXPECT_FLOAT_EQ(System->GetRequestReach(A->Character), float(FVector::Dist2D(FVector(0, 0, 100), FVector(4, 5, 6))) + 20.0f + 8.0f + 20.0f);
    // A request whose character is gone is dropped by the next tick.
    Despawn(A);
    Loop.Tick();
    EXPECT_TRUE(System->GetBypassRequests().empty());
}

// The agent is told about changes, not states: its call counter must rise once when contact begins
// and once when it ends, however many pairs or ticks are involved.
TEST_F(BypassingTest, TheRoadsAgentHearsOnlyWhenItsBypassingFlagChanges)
{
    UBypassTestParticipant* A = Spawn(FVector(0, 0, 100));
    UBypassTestParticipant* B = Spawn(FVector(100, 0, 100));
    UBypassTestParticipant* C = Spawn(FVector(0, 100, 100));
    System->AddBypassRequest(A->Character, A->Character->GetActorLocation(), 50.0f, nullptr);
    System->DuringPhysicsTick(1.0f / 60.0f);
    ASSERT_NE(PairOf(A, B), nullptr);
    ASSERT_NE(PairOf(A, C), nullptr);
    // A's detectors report wedge contact with both others, or with neither.
    const auto SetWedgeContacts = [&](bool bContact) {
        for (const UBypassTestParticipant* Other : {B, C})
        {
            const FBypassingCharacterPair* Pair = PairOf(A, Other);
            (Pair->First->Character == A->Character ? Pair->FirstMoverContact() : Pair->SecondMoverContact()).bWedgeContact = bContact;
        }
    };
    SetWedgeContacts(true);
    System->DuringPhysicsTick(1.0f / 60.0f);
    // Two pairs report contact in the same tick, yet A gets a single call, so the contacts are
    // combined per character before the flag is set.
    EXPECT_EQ(A->Character->BypassingCalls, 1);
    EXPECT_TRUE(A->Character->bBypassing);
    // The contact is still set, so the flag keeps its value and the counter stays at 1.
    System->DuringPhysicsTick(1.0f / 60.0f);
    EXPECT_EQ(A->Character->BypassingCalls, 1);
    EXPECT_EQ(B->Character->BypassingCalls, 0);
    SetWedgeContacts(false);
    System->DuringPhysicsTick(1.0f / 60.0f);
    EXPECT_EQ(A->Character->BypassingCalls, 2);
    EXPECT_FALSE(A->Character->bBypassing);
}

TEST_F(BypassingTest, ANonAICharacterWalkingIntoAnotherBumpsItOncePerTick)
{
    UBypassTestParticipant* Player = Spawn(FVector(0, 0, 100), EDriver::Player);
    UBypassTestParticipant* Other = Spawn(FVector(60, 0, 100));
    // Steering must come before the scan. Two characters without a heading or a request do not
    // pair even at 40 apart, so it is the player's heading that brings this pair about.
    Steer(Player, FVector(1, 0, 0));
    ScanAndTick();
    const FBypassingCharacterPair* Pair = PairOf(Player, Other);
    ASSERT_NE(Pair, nullptr);
    // Contact is set for both movers, so the result does not depend on which one is First. It also
    // shows that contact alone is not enough: Other heads nowhere and therefore does not bump the
    // player.
    Pair->FirstMoverContact().bCapsuleContact = true;
    Pair->SecondMoverContact().bCapsuleContact = true;
    System->DuringPhysicsTick(1.0f / 60.0f);
    // The contact flags outlast a tick, so setting them once gives one bump in each of the two
    // ticks.
    System->DuringPhysicsTick(1.0f / 60.0f);
    EXPECT_EQ(Other->Bumps, 2);
    EXPECT_EQ(Player->Bumps, 0);
    // Walking away bumps nothing.
    Steer(Player, FVector(-1, 0, 0));
    System->DuringPhysicsTick(1.0f / 60.0f);
    EXPECT_EQ(Other->Bumps, 2);
}

TEST_F(BypassingTest, AnApproachingAICharacterStepsAsideForThePlayerAndASuccessfulReactionBlocksTheNextForThreeSeconds)
{
    // A floor for the AI's path: its move gives it a heading.
    auto* Floor = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
    // The extent is a half size, so a box centred at -50 has its top at height 0, where the move's
    // goal lies.
    Floor->SetBoxExtent(FVector(1000, 1000, 50));
    Floor->SetWorldTransform(FTransform(FQuat(), FVector(0, 0, -50)));
    UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(World());
    ASSERT_NE(Navigation, nullptr);
    // The navigation data has to be built after the floor is in place and before the move, or
    // there would be no path to follow.
    Navigation->Build();
    UBypassTestParticipant* Mover = Spawn(FVector(-80, 0, 90.2), EDriver::AI);
    UBypassTestParticipant* Player = Spawn(FVector(0, 10, 90.2), EDriver::Player);
    Cast<AAIController>(Mover->Character->GetController())->MoveToLocation(FVector(600, 0, 0));
    // Guards the setup: without a heading towards the player, the scan would have no reason to
    // pair these two and the later checks would say nothing about reactions.
    ASSERT_TRUE(UOstraBypassingSystem::IsMovingTowards(Mover->Character, Player->Character));
    ScanAndTick();
    const FBypassingCharacterPair* Pair = PairOf(Mover, Player);
    ASSERT_NE(Pair, nullptr);
    (Pair->First->Character == Mover->Character ? Pair->FirstMoverContact() : Pair->SecondMoverContact()).bWedgeContact = true;

    // Refused reactions block nothing; the player stands to the mover's right of its way.
    Mover->bReactionStarts = false;
    System->DuringPhysicsTick(1.0f / 60.0f);
    System->DuringPhysicsTick(1.0f / 60.0f);
    // Two ticks give two attempts, since a refusal starts no waiting time. Both carry true: the
    // mover heads along +X and the player, at Y 10, is on its right.
    EXPECT_EQ(Mover->Reactions, (std::vector<bool>{true, true}));
    Mover->bReactionStarts = true;
    System->DuringPhysicsTick(1.0f / 60.0f);
    // The first of these two ticks has its reaction accepted and the second is held back, which
    // makes three entries in all instead of four.
    System->DuringPhysicsTick(1.0f / 60.0f);
    EXPECT_EQ(Mover->Reactions.size(), 3u);
    // Exact equality holds because the direct ticks do not advance world time, so the accepted
    // reaction and this line see the same clock. The pair is looked up again to read the published
    // value.
    EXPECT_DOUBLE_EQ(PairOf(Mover, Player)->NextReactionTime, World()->GetTimeSeconds() + 3.0);
    EXPECT_TRUE(Player->Reactions.empty());
}

// Calls Deinitialize while the world and its characters are still alive, so that their capsules
// and movements can be inspected afterwards.
TEST_F(BypassingTest, DeinitializeRestoresEveryCapsuleAndRemovesEveryDetector)
{
    UBypassTestParticipant* A = Spawn(FVector(0, 0, 100));
    UBypassTestParticipant* B = Spawn(FVector(100, 0, 100));
    UBypassTestParticipant* C = Spawn(FVector(0, 100, 100));
    System->AddBypassRequest(A->Character, A->Character->GetActorLocation(), 50.0f, nullptr);
    System->DuringPhysicsTick(1.0f / 60.0f);
    // A's request pairs it with B and with C, each 100 away. B and C have neither a request nor a
    // heading, so they do not pair with each other.
    ASSERT_EQ(System->GetPairs().size(), 2u);
    System->Deinitialize();
    for (const UBypassTestParticipant* P : {A, B, C})
    {
        EXPECT_TRUE(P->Character->GetCapsuleComponent()->GetMoveIgnoreComponents().empty());
        EXPECT_TRUE(P->Character->Movement()->GetMovementModifiers().empty());
    }
    EXPECT_TRUE(System->GetBypassRequests().empty());
    // A tick function left registered would go on calling into a system that has shut down.
    EXPECT_FALSE(System->DuringPhysicsTickFunction.bRegistered);
}

TEST_F(BypassingTest, TheTickRunsDuringPhysicsOnTheGameThreadUnderItsNames)
{
    const FOstraBypassingDuringPhysicsTickFunction& Tick = System->DuringPhysicsTickFunction;
    EXPECT_EQ(Tick.DiagnosticMessage(), "UOstraBypassingSystem::DuringPhysicsTick");
    EXPECT_EQ(Tick.DiagnosticContext(), "OstraBypassingDuringPhysics");
    EXPECT_EQ(Tick.TickGroup, ETickingGroup::TG_DuringPhysics);
    // Starting and ending in the same group makes the tick finish within the physics phase, before
    // later groups run.
    EXPECT_EQ(Tick.EndTickGroup, ETickingGroup::TG_DuringPhysics);
    EXPECT_FALSE(Tick.bRunOnAnyThread);
    EXPECT_TRUE(Tick.bRegistered);
    EXPECT_EQ(Tick.Target, System);
    // The world's timer scans at 15 Hz: a request placed now pairs within the frames of one scan.
    UBypassTestParticipant* A = Spawn(FVector(0, 0, 100));
    UBypassTestParticipant* B = Spawn(FVector(100, 0, 100));
    System->AddBypassRequest(A->Character, A->Character->GetActorLocation(), 50.0f, nullptr);
    // The request's own scan has already queued the pair, so removing the request does not take it
    // back. At 100 apart it is also within the 192 limit when the frame takes it up.
    System->RemoveBypassRequest(A->Character);
    BypassingTest::Loop.Tick();
    EXPECT_NE(PairOf(A, B), nullptr);
}

// --- the detector ---

TEST_F(BypassingTest, APlayerPushingAStandingAICharacterPassesThroughForAWhileAfterHalfASecondOfContactButNeverAMovingOne)
{
    for (const bool bObstacleMoves : {false, true})
    {
        UBypassTestParticipant* Player = Spawn(FVector(0, 0, 100), EDriver::Player);
        UBypassTestParticipant* Obstacle = Spawn(FVector(35, 0, 100), EDriver::AI);
        if (bObstacleMoves)
        {
            // Following a path across the player's way; held at its place so that the contact lasts.
            auto* AI = Cast<AAIController>(Obstacle->Character->GetController());
            UPathFollowingComponent* Following = AI->GetPathFollowingComponent();
            // The obstacle is put back each frame, so block detection would see no progress and
            // could abort the move, after which it would count as standing.
            Following->bUseBlockDetection = false;
            // The path is built by hand because this test has no floor to navigate on; it only has
            // to make the obstacle count as moving.
            auto Path = std::make_shared<FNavigationPath>();
            Path->PathPoints = {FNavPathPoint{FVector(35, 0, 100)}, FNavPathPoint{FVector(35, 3000, 100)}};
            Path->MarkReady();
            ASSERT_TRUE(AI->RequestMove(FAIMoveRequest(FVector(35, 3000, 100)), Path).IsValid());
            ASSERT_TRUE(UOstraBypassingSystem::IsMoving(Obstacle->Character));
        }
        Steer(Player, FVector(1, 0, 0));
        ScanAndTick();
        // The obstacle's record is the one that the player's movement tests against.
        UOstraBypassingCharacter* Record = RecordOf(Obstacle, Player);
        ASSERT_NE(Record, nullptr) << "moving " << bObstacleMoves;
        std::vector<bool> Hits;
        for (int32 Frame = 0; Frame < 120; ++Frame)
        {
            BypassingTest::Loop.Tick();
            // Set again after the frame, because the movement works out its own acceleration while
            // it ticks and TestMove needs to see a player who is still pushing.
            Steer(Player, FVector(1, 0, 0));
            if (bObstacleMoves)
            {
                // Both held in contact: the player, turned aside by the wedge, would walk round it.
                Move(Obstacle, FVector(35, 0, 100));
                Move(Player, FVector(0, 0, 100));
                ASSERT_TRUE(UOstraBypassingSystem::IsMoving(Obstacle->Character)) << Frame;
                // The hits must all come from one record; a new pair in the middle would start the
                // contact time over and could hide a pass.
                ASSERT_EQ(RecordOf(Obstacle, Player), Record) << "the pair lives on, frame " << Frame;
            }
            const FVector Start = Player->Character->GetActorLocation();
            FHitResult Hit;
            // Asks about a step of 2 units towards the obstacle. True means blocked, false means
            // the player may pass through.
            Hits.push_back(Record->TestMove(Start, Start + FVector(2, 0, 0), FQuat(), FVector(2, 0, 0), Player->Character->Movement(), Hit));
        }
        if (bObstacleMoves)
        {
            EXPECT_EQ(std::count(Hits.begin(), Hits.end(), false), 0) << "a moving character is never passed through";
        }
        else
        {
            // Hits for half a second of whole frames, then none for 0.75 s, then hits again.
            const auto FirstPass = std::find(Hits.begin(), Hits.end(), false);
            const auto PassEnd = std::find(FirstPass, Hits.end(), true);
            // At 60 frames a second, half a second is 30 frames and 0.75 s is 45. The ranges leave
            // room for a frame or two at the edges, and 120 frames are enough to see hits return
            // after at most 78.
            const auto HitFrames = FirstPass - Hits.begin();
            const auto PassFrames = PassEnd - FirstPass;
            EXPECT_GE(HitFrames, 30);
            EXPECT_LE(HitFrames, 32);
            EXPECT_GE(PassFrames, 44);
            EXPECT_LE(PassFrames, 46);
            ASSERT_NE(PassEnd, Hits.end());
        }
        Despawn(Player);
        Despawn(Obstacle);
        // A full frame releases the pair before the second round spawns at the same places.
        BypassingTest::Loop.Tick();
    }
}

TEST_F(BypassingTest, AnAIMoverHeadOnIntoARequestCircleIsPushedOutAtFortyFiveDegreesWhileAGlancingOneKeepsItsSweep)
{
    UBypassTestParticipant* Holder = Spawn(FVector(0, 0, 100));
    UBypassTestParticipant* Mover = Spawn(FVector(-120, 0, 100), EDriver::AI);
    System->AddBypassRequest(Holder->Character, FVector(0, 0, 100), 50.0f, nullptr);
    System->DuringPhysicsTick(1.0f / 60.0f);
    UOstraBypassingCharacter* Obstacle = RecordOf(Holder, Mover);
    ASSERT_NE(Obstacle, nullptr);
    UOstraCharacterMovement* Movement = Mover->Character->Movement();
    const double Radius = Mover->Character->GetCapsuleComponent()->GetScaledCapsuleRadius();

    FHitResult Hit;
    // The move runs straight at the centre of the circle. Instead of a contact part of the way
    // along, the detector reports a start in penetration at time 0, which makes the movement push
    // the mover out along the normal.
    ASSERT_TRUE(Obstacle->TestMove(FVector(-120, 0, 100), FVector(-80, 0, 100), FQuat(), FVector(40, 0, 0), Movement, Hit));
    EXPECT_TRUE(Hit.bStartPenetrating);
    EXPECT_EQ(Hit.Time, 0.0);
    EXPECT_NEAR(Hit.Normal.X, -std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(std::abs(Hit.Normal.Y), std::sqrt(0.5), 1e-6);
    // Dividing by the cosine of 45 degrees turns a distance along X into a depth along the
    // diagonal normal. For a capsule radius of up to 70 the overlap is 0, which leaves 2 / 0.7071,
    // about 2.83.
    EXPECT_NEAR(Hit.PenetrationDepth, (std::max(0.0, Radius + 50.0 - 120.0) + 2.0) / std::sqrt(0.5), 1e-4);

    // Glancing past the circle's side.
    const double Reach = Radius + 50.0;
    // The start is about 1.3 Reach from the centre, thus outside. At a side offset of 0.7 the
    // circle is met at X -0.714 Reach, 0.386 into a move of 0.8, so a plain sweep hits at a time
    // of about 0.48.
    const FVector Side(-1.1 * Reach, 0.7 * Reach, 100);
    ASSERT_TRUE(Obstacle->TestMove(Side, Side + FVector(0.8 * Reach, 0, 0), FQuat(), FVector(0.8 * Reach, 0, 0), Movement, Hit));
    EXPECT_FALSE(Hit.bStartPenetrating);
    EXPECT_GT(Hit.Time, 0.0);
    EXPECT_TRUE(Hit.bBlockingHit);

    // Mostly vertical moves never meet it.
    EXPECT_FALSE(Obstacle->TestMove(FVector(-120, 0, 100), FVector(-110, 0, 150), FQuat(), FVector(10, 0, 50), Movement, Hit));
    // Nor does the request's ignored actor, from the next tick on.
    System->AddBypassRequest(Holder->Character, FVector(0, 0, 100), 50.0f, Mover->Character);
    // The pair carries its own copy of the request, so the new ignored actor reaches the detector
    // only once a tick has refreshed that copy.
    System->DuringPhysicsTick(1.0f / 60.0f);
    EXPECT_FALSE(Obstacle->TestMove(FVector(-120, 0, 100), FVector(-80, 0, 100), FQuat(), FVector(40, 0, 0), Movement, Hit));
}

// Detectors run inside movement on workers for each move, so a call must not touch the heap, even
// with debugging switched on.
TEST_F(BypassingTest, ADetectorCallAllocatesNothing)
{
    UBypassTestParticipant* Player = Spawn(FVector(0, 0, 100), EDriver::Player);
    UBypassTestParticipant* Standing = Spawn(FVector(60, 0, 100), EDriver::AI);
    Steer(Player, FVector(1, 0, 0));
    ScanAndTick();
    UOstraBypassingCharacter* Obstacle = RecordOf(Standing, Player);
    ASSERT_NE(Obstacle, nullptr);
    // Set before counting starts, since looking up the variable and growing Touched may allocate.
    SetCVar("ov.Bypassing.Debug", "1");
    FHitResult Hit;
    const FVector Start = Player->Character->GetActorLocation();
    QSAllocationCounter::FScope Scope;
    // The steps cover a short and a longer approach, a retreat and a mostly vertical move, so the
    // early exits are counted as well as the hits.
    for (const FVector& Delta : {FVector(5, 0, 0), FVector(20, 3, 0), FVector(-5, 0, 0), FVector(1, 0, 9)})
    {
        Obstacle->TestMove(Start, Start + Delta, FQuat(), Delta, Player->Character->Movement(), Hit);
    }
    EXPECT_EQ(Scope.ThisThread(), 0u);
}
} // namespace
