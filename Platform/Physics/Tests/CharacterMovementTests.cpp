// The character movement on small hand-built scenes: a box floor at Z 0 and what each case adds.
#include "CharacterStandHeight.h"
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

#include <functional>

namespace
{
using EMode = EMovementMode;

// Keeps what the movement reports through the character's virtual hooks, in call order, so a case
// can check both the values and the number of calls. Nothing clears the lists, so they cover the
// character's whole life.
class AMoveTestCharacter : public ACharacter
{
    QS_CLASS(AMoveTestCharacter, ACharacter)
public:
    void OnStartCrouch(float HalfHeightAdjust, float) override { CrouchAdjusts.push_back(HalfHeightAdjust); }
    // Stored with its sign turned, so one crouch and one stand-up of the same size read as 48 in
    // CrouchAdjusts and -48 here.
    void OnEndCrouch(float HalfHeightAdjust, float) override { UnCrouchAdjusts.push_back(-HalfHeightAdjust); }
    void OnMovementModeChanged(EMovementMode PrevMovementMode, uint8 PreviousCustomMode) override
    {
        // Noted before the base class runs, so the list keeps the order in which the hook was
        // entered even if the base call leads to another change.
        Overrides.push_back(PrevMovementMode);
        ACharacter::OnMovementModeChanged(PrevMovementMode, PreviousCustomMode);
    }
    std::vector<float> CrouchAdjusts, UnCrouchAdjusts;
    std::vector<EMovementMode> Overrides;
};

// Counts what the step calls: the custom mode and the velocity updates (one per sub-step).
class UCountingMovement : public UCharacterMovementComponent
{
    QS_CLASS(UCountingMovement, UCharacterMovementComponent)
public:
    // Records the step and moves nothing, so the recorded time is exactly what the tick handed to
    // the custom mode.
    void PhysCustom(float DeltaTime, int32 Iterations) override { CustomSteps.push_back({DeltaTime, CustomMovementMode}); }
    void CalcVelocity(float DeltaTime, float Friction, bool bFluid, float BrakingDeceleration) override
    {
        // Counting comes on top of the real update: without the base call below, the velocity
        // would not change and the character would not walk.
        ++VelocityUpdates;
        UCharacterMovementComponent::CalcVelocity(DeltaTime, Friction, bFluid, BrakingDeceleration);
    }
    std::vector<std::pair<float, uint8>> CustomSteps;
    int32 VelocityUpdates = 0;
};

// A character whose movement component is a UCountingMovement, through the registration below, and
// which counts the jumps that really started rather than the calls to Jump().
class AReplacedMoveCharacter : public AMoveTestCharacter
{
    QS_CLASS(AReplacedMoveCharacter, AMoveTestCharacter)
public:
    void OnJumped() override { ++Jumps; }
    int32 Jumps = 0;
};
// Runs as this constant is initialized, so the replacement is in place before a test spawns the
// class. The result is kept because the registration can be refused; the replacement test asserts
// it.
const bool bReplacedMovement = ACharacter::SetDefaultSubobjectClass<AReplacedMoveCharacter, UCountingMovement>(FName("CharMoveComp"));

// Sixty of these steps make about one second, which is how the loop counts in the tests are to be
// read.
constexpr float Tick = 1.0f / 60.0f;

// The scene and the helpers that drive it. Character and Move mean the character spawned last, and
// Step, Walk, Location and FloorDistance all work on that one; they need a Spawn first.
class FCharacterMovementTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        // Extents are half sizes: the centre at Z -50 with a half height of 50 puts the top at Z
        // 0, and the floor reaches from -5000 to 5000 in X and Y.
        Floor = AddBox(FVector(0, 0, -50), FVector(5000, 5000, 50));
    }
    UBoxComponent* AddBox(const FVector& Centre, const FVector& Extent, const FQuat& Rotation = FQuat())
    {
        AActor* Actor = World()->SpawnActor<AActor>();
        auto* Box = Cast<UBoxComponent>(Actor->AddComponentByClass(UBoxComponent::StaticClass()));
        Box->SetBoxExtent(Extent);
        Box->SetWorldTransform(FTransform(Rotation, Centre));
        return Box;
    }
    // An endless floor: a mesh whose one shape is the plane through Point facing Normal.
    UStaticMeshComponent* AddPlane(const FVector& Point, const FVector& Normal)
    {
        AActor* Actor = World()->SpawnActor<AActor>();
        auto* Mesh = NewObject<UStaticMesh>(Actor);
        FKPlaneElem Plane;
        Plane.Center = Point;
        // Kept at the length given, not normalized. The plane case passes (0, 0, 5), so it also
        // covers a normal that is not of unit length.
        Plane.Normal = Normal;
        Mesh->AggGeom.PlaneElems.push_back(Plane);
        auto* Component = Cast<UStaticMeshComponent>(Actor->AddComponentByClass(UStaticMeshComponent::StaticClass()));
        Component->SetStaticMesh(Mesh);
        return Component;
    }
    // Replaces Character and Move, and leaves Events as it is. Class must derive from
    // AMoveTestCharacter, because the spawned actor is cast to it and used at once; null takes
    // AMoveTestCharacter itself.
    AMoveTestCharacter* Spawn(const FVector& At, UClass* Class = nullptr)
    {
        Character = Cast<AMoveTestCharacter>(World()->SpawnActor(Class ? Class : AMoveTestCharacter::StaticClass(), FTransform(At)));
        Move = Character->GetCharacterMovement();
        // These characters have no controller, and the movement would not simulate them without
        // this flag.
        Move->bRunPhysicsWithNoController = true;
        // The event passes only the previous mode, so the new one is read from Move while the
        // event runs. Mode changes made during the spawn come before this binding and are not in
        // Events.
        Character->MovementModeChangedDelegate.AddLambda([this](ACharacter*, EMovementMode Previous, uint8) { Events.push_back({Previous, Move->MovementMode}); });
        return Character;
    }
    // One tick with the input (world direction, scaled 0..1).
    void Step(const FVector& Input, float DeltaTime = Tick)
    {
        if (!Input.IsZero())
        {
            // Direction and strength are passed apart, with the strength capped at 1: (0.5, 0, 0)
            // walks along X at half input, while (1, 1, 0), of length 1.41, walks diagonally at
            // full input.
            Character->AddMovementInput(Input.GetSafeNormal(), float(std::min(1.0, Input.Size())));
        }
        // The component is ticked directly instead of through the world, so one call is one
        // movement tick of the last spawned character and other actors stand still.
        Move->TickComponent(DeltaTime, ELevelTick::LEVELTICK_All);
    }
    void Walk(const FVector& Input, float Seconds, float DeltaTime = Tick)
    {
        // The time is summed in floats, so 0.6 s is about 36 ticks and rounding may add one.
        // Positions reached after a Walk are therefore checked with bounds or tolerances.
        for (float T = 0.0f; T < Seconds; T += DeltaTime)
            Step(Input, DeltaTime);
    }
    FVector Location() const { return Character->GetActorLocation(); }
    float FloorDistance() const
    {
        // A local result that hides the fixture's Floor box inside this function. The search is
        // made afresh from the current location, not read from what the last step found.
        FFindFloorResult Floor;
        Move->FindFloor(Location(), Floor, false);
        // The -1 for no walkable floor lies outside the band the ramp and plane cases check, so a
        // lost floor fails them instead of passing unnoticed.
        return Floor.IsWalkableFloor() ? Floor.GetDistanceToFloor() : -1.0f;
    }

    // The box from SetUp. Cases may move or destroy it; once destroyed it must not be used again
    // in that test.
    UBoxComponent* Floor = nullptr;
    AMoveTestCharacter* Character = nullptr;
    UCharacterMovementComponent* Move = nullptr;
    // (previous mode, new mode) per change, from the character's event.
    std::vector<std::pair<EMovementMode, EMovementMode>> Events;
};

// One row of the table. Name becomes part of the test's name, so it must be unique and made of
// letters, digits and underscores. Run takes the base fixture because the derived one is declared
// only after this type.
struct FMovementCase
{
    const char* Name;
    std::function<void(FCharacterMovementTest&)> Run;
};

// Makes the fixture's protected members public, since the cases are plain lambdas outside the
// class and could not reach them otherwise.
class FMovementCaseTest : public FCharacterMovementTest, public testing::WithParamInterface<FMovementCase>
{
public:
    using FCharacterMovementTest::AddBox;
    using FCharacterMovementTest::AddPlane;
    using FCharacterMovementTest::Spawn;
    using FCharacterMovementTest::Step;
    using FCharacterMovementTest::Walk;
    using FCharacterMovementTest::Location;
    using FCharacterMovementTest::FloorDistance;
    using FCharacterMovementTest::Character;
    using FCharacterMovementTest::Move;
    using FCharacterMovementTest::Events;
    using FCharacterMovementTest::Floor;
};

// A step whose front face is at X 150, Height above the floor.
void AddStep(FCharacterMovementTest& T, double Height)
{
    // The cast holds because the cases run only from the parameterized test, whose object is an
    // FMovementCaseTest. Half the height serves as both centre and half size, so the step stands
    // on the floor: a Height of 45 gives centre 22.5, bottom 0 and top 45.
    static_cast<FMovementCaseTest&>(T).AddBox(FVector(250, 0, Height / 2), FVector(100, 500, Height / 2));
}

// Each row runs as its own test with a new fixture, so no case sees another's boxes or events. A
// failed ASSERT inside a lambda leaves that lambda, which ends the case because nothing follows
// Run.
const FMovementCase MovementCases[] = {
    {"AStepOfExactlyMaxStepHeightIsClimbed",
     [](FCharacterMovementTest& Base) {
         auto& T = static_cast<FMovementCaseTest&>(Base);
         AddStep(T, 45.0);
         T.Spawn(FVector(0, 0, StandZ));
         // The step height above is written for this default. If the default changed, the case
         // would no longer test the exact limit, so it stops here.
         ASSERT_EQ(T.Move->MaxStepHeight, 45.0f);
         T.Walk(FVector(1, 0, 0), 0.6f);
         // Beyond 200 the whole capsule is on the step: its back is at 200 - 34 = 166, past the
         // front face at 150.
         EXPECT_GT(T.Location().X, 200.0);
         EXPECT_NEAR(T.Location().Z, StandZ + 45.0, 0.3);
         EXPECT_EQ(T.Move->MovementMode, EMode::MOVE_Walking);
         // No event means that the climb never passed through falling, not even for one tick.
         EXPECT_THAT(T.Events, testing::IsEmpty());
     }},
    {"AStepATenthAboveMaxStepHeightStopsTheCharacter",
     [](FCharacterMovementTest& Base) {
         auto& T = static_cast<FMovementCaseTest&>(Base);
         AddStep(T, 45.1);
         T.Spawn(FVector(0, 0, StandZ));
         T.Walk(FVector(1, 0, 0), 0.6f);
         // The centre stops one capsule radius before the face: 150 - 34 = 116.
         EXPECT_NEAR(T.Location().X, 150.0 - 34.0, 0.5);
         EXPECT_NEAR(T.Location().Z, StandZ, 0.3);
         EXPECT_EQ(T.Move->MovementMode, EMode::MOVE_Walking);
     }},
    {"WalkingIntoACornerOfTwoWallsSlidesAlongBoth",
     [](FCharacterMovementTest& Base) {
         auto& T = static_cast<FMovementCaseTest&>(Base);
         // A wall facing -Y along the path, then one turned 45 degrees across it from (300, 100).
         T.AddBox(FVector(0, 110, 100), FVector(2000, 10, 200));
         const FQuat Turn = FQuat::FromAxisAngle(FVector(0, 0, 1), FMath::DegreesToRadians(45.0));
         // The box is shifted by its half thickness along its own turned X axis, so its near face,
         // not its centre, passes through (300, 100). The shift is about (7.07, 7.07, 0), and the
         // face lies along X + Y = 400.
         T.AddBox(FVector(300, 100, 100) + Turn.RotateVector(FVector(10, 0, 0)), FVector(10, 1000, 200), Turn);
         T.Spawn(FVector(0, 50, StandZ));
         // Presses into both walls and still has a way to go: normalized it is about (0.96, 0.29),
         // and its share along the turned wall, towards +X and -Y, is about 0.47.
         const FVector Input(1, 0.3, 0);
         T.Walk(Input, 0.4f);
         EXPECT_NEAR(T.Location().Y, 100.0 - 34.0, 0.5) << "pressed against the first wall";
         FVector Last = T.Location();
         int32 Stuck = 0;
         for (int32 I = 0; I < 90; ++I)
         {
             T.Step(Input);
             // Less than a centimetre in one tick counts as stuck. It is checked tick by tick,
             // because the end position alone would not show a halt in the corner.
             Stuck += FVector::Dist(T.Location(), Last) < 1.0 ? 1 : 0;
             Last = T.Location();
         }
         EXPECT_EQ(Stuck, 0) << "every tick moves along the walls";
         EXPECT_GT(T.Location().X, 400.0);
         EXPECT_LT(T.Location().Y, 0.0) << "slid along the turned wall";
         EXPECT_NEAR(T.Location().Z, StandZ, 0.3);
     }},
    {"WalkingOffALedgeFallsInThatStepAndLandsWalking",
     [](FCharacterMovementTest& Base) {
         auto& T = static_cast<FMovementCaseTest&>(Base);
         // The floor ends at X 100; a lower floor 200 below.
         T.Floor->SetWorldLocation(FVector(-4900, 0, -50));
         T.AddBox(FVector(0, 0, -250), FVector(5000, 5000, 50));
         T.Spawn(FVector(0, 0, StandZ));
         // Long steps (two sub-steps each): the one that leaves the ledge has time left to fall.
         constexpr float LongTick = 0.1f;
         bool bFellWithinTheStep = false;
         for (int32 I = 0; I < 30 && T.Move->MovementMode == EMode::MOVE_Walking; ++I)
         {
             const double Z = T.Location().Z;
             T.Step(FVector(1, 0, 0), LongTick);
             // Overwritten in each turn, and the loop ends with the first step that leaves
             // walking, so the final value speaks of that step: it must both be falling and have
             // lost more than 0.1 in height.
             bFellWithinTheStep = T.Move->IsFalling() && T.Location().Z < Z - 0.1;
         }
         EXPECT_TRUE(bFellWithinTheStep) << "the step that walked off the ledge also fell";
         for (int32 I = 0; I < 60 && !T.Move->IsMovingOnGround(); ++I)
             T.Step(FVector(), LongTick);
         using P = std::pair<EMovementMode, EMovementMode>;
         EXPECT_THAT(T.Events, testing::ElementsAre(P{EMode::MOVE_Walking, EMode::MOVE_Falling}, P{EMode::MOVE_Falling, EMode::MOVE_Walking}));
         // The hook records previous modes only, so these are the first halves of the two pairs
         // above: the virtual hook and the event agree in number and order.
         EXPECT_THAT(T.Character->Overrides, testing::ElementsAre(EMode::MOVE_Walking, EMode::MOVE_Falling));
         EXPECT_NEAR(T.Location().Z, StandZ - 200.0, 0.3);
     }},
    {"BrakingFromWalkingSpeedStopsOnceBelowTen",
     [](FCharacterMovementTest& Base) {
         auto& T = static_cast<FMovementCaseTest&>(Base);
         T.Spawn(FVector(0, 0, StandZ));
         T.Walk(FVector(1, 0, 0), 1.0f);
         ASSERT_NEAR(T.Move->Velocity.Size(), T.Move->MaxWalkSpeed, 1.0);
         std::vector<double> Speeds;
         for (int32 I = 0; I < 120 && !T.Move->Velocity.IsZero(); ++I)
         {
             T.Step(FVector());
             Speeds.push_back(T.Move->Velocity.Size());
         }
         ASSERT_FALSE(Speeds.empty());
         EXPECT_EQ(Speeds.back(), 0.0) << "stopped";
         // The loop keeps the final zero as its last reading. It is taken out because the next
         // check wants every speed before the stop to be at or above the stopping threshold.
         Speeds.pop_back();
         EXPECT_THAT(Speeds, testing::Each(testing::Ge(double(UCharacterMovementComponent::BRAKE_TO_STOP_VELOCITY))));
         // Sorted when read backwards means that no speed is higher than the one before it.
         EXPECT_TRUE(std::is_sorted(Speeds.rbegin(), Speeds.rend())) << "slowing every tick";
         const FVector Stopped = T.Location();
         T.Step(FVector());
         EXPECT_EQ(T.Location(), Stopped);
     }},
    {"AnUncrouchUnderALowCeilingWaitsUntilTheCeilingIsGone",
     [](FCharacterMovementTest& Base) {
         auto& T = static_cast<FMovementCaseTest&>(Base);
         T.Spawn(FVector(0, 0, StandZ));
         const double Bottom = StandZ - 88.0;
         T.Character->Crouch();
         T.Step(FVector());
         ASSERT_TRUE(T.Character->bIsCrouched);
         EXPECT_EQ(T.Character->GetCapsuleComponent()->GetUnscaledCapsuleHalfHeight(), T.Move->CrouchedHalfHeight);
         EXPECT_NEAR(T.Location().Z - T.Move->CrouchedHalfHeight, Bottom, 0.3) << "the bottom stays";
         // The underside is at Bottom + 120. The crouched capsule, 2 * 40 = 80 tall, fits below
         // it, while the standing one, 2 * 88 = 176, does not.
         UBoxComponent* Ceiling = T.AddBox(FVector(0, 0, Bottom + 120.0 + 10.0), FVector(200, 200, 10));
         T.Character->UnCrouch();
         // About twelve ticks, so the wish to stand is tried and put off repeatedly, and none of
         // the tries may report an end of the crouch.
         T.Walk(FVector(), 0.2f);
         EXPECT_TRUE(T.Character->bIsCrouched) << "no room to stand";
         EXPECT_THAT(T.Character->UnCrouchAdjusts, testing::IsEmpty());
         Ceiling->DestroyComponent();
         // UnCrouch is not called again: the earlier request is still pending, and the first step
         // with room carries it out.
         T.Step(FVector());
         EXPECT_FALSE(T.Character->bIsCrouched);
         EXPECT_EQ(T.Character->GetCapsuleComponent()->GetUnscaledCapsuleHalfHeight(), 88.0f);
         EXPECT_NEAR(T.Location().Z - 88.0, Bottom, 0.3);
         // The change in half height from 88 to 40. One entry in each list shows that the blocked
         // tries called neither hook.
         EXPECT_THAT(T.Character->CrouchAdjusts, testing::ElementsAre(48.0f));
         EXPECT_THAT(T.Character->UnCrouchAdjusts, testing::ElementsAre(-48.0f));
     }},
    {"TheFloorDistanceStaysInItsBandUpAndDownARamp",
     [](FCharacterMovementTest& Base) {
         auto& T = static_cast<FMovementCaseTest&>(Base);
         // A 20 degree ramp rising along X from the origin.
         const FQuat Pitch = FQuat::FromAxisAngle(FVector(0, 1, 0), FMath::DegreesToRadians(-20.0));
         // The local centre (1000, 0, -10) is turned with the box, so the near edge of its top
         // face stays at the origin and the ramp begins level with the floor, without a lip.
         T.AddBox(Pitch.RotateVector(FVector(1000, 0, -10)), FVector(1000, 500, 10), Pitch);
         T.Spawn(FVector(-200, 0, StandZ));
         std::vector<float> Distances;
         for (const FVector& Input : {FVector(1, 0, 0), FVector(-1, 0, 0)})
         {
             for (int32 I = 0; I < 90; ++I)
             {
                 T.Step(Input);
                 Distances.push_back(T.FloorDistance());
             }
         }
         // Sampled after every tick, so this also covers the ticks that cross the foot of the
         // ramp, where the floor's slope changes under the capsule.
         EXPECT_THAT(Distances, testing::Each(testing::AllOf(testing::Ge(UCharacterMovementComponent::MIN_FLOOR_DIST),
                                                              testing::Le(UCharacterMovementComponent::MAX_FLOOR_DIST))));
         EXPECT_THAT(T.Events, testing::IsEmpty()) << "never left the ground";
     }},
    {"ARampWhoseSlopeOverrideMakesItUnwalkableStopsTheCharacterAtItsFoot",
     [](FCharacterMovementTest& Base) {
         auto& T = static_cast<FMovementCaseTest&>(Base);
         const FQuat Pitch = FQuat::FromAxisAngle(FVector(0, 1, 0), FMath::DegreesToRadians(-20.0));
         UBoxComponent* Ramp = T.AddBox(Pitch.RotateVector(FVector(1000, 0, -10)), FVector(1000, 500, 10), Pitch);
         FWalkableSlopeOverride Override;
         Override.WalkableSlopeBehavior = EWalkableSlopeBehavior::WalkableSlope_Decrease;
         // Below the ramp's 20 degrees, so a slope that the previous case walks up is no longer a
         // floor, with the geometry unchanged.
         Override.WalkableSlopeAngle = 15.0f;
         Ramp->SetWalkableSlopeOverride(Override);
         T.Spawn(FVector(-200, 0, StandZ));
         T.Walk(FVector(1, 0, 0), 1.0f);
         EXPECT_LT(T.Location().X, 0.0);
         EXPECT_NEAR(T.Location().Z, StandZ, 0.5);
         EXPECT_EQ(T.Move->MovementMode, EMode::MOVE_Walking);
     }},
    {"APlaneFloorIsLandedOnStoodOnAndWalkedAcross",
     [](FCharacterMovementTest& Base) {
         auto& T = static_cast<FMovementCaseTest&>(Base);
         // Without this the box's top, also at Z 0, could carry the character and hide a plane
         // that does not.
         T.Floor->DestroyComponent();
         UStaticMeshComponent* Plane = T.AddPlane(FVector(0, 0, 0), FVector(0, 0, 5));
         T.Spawn(FVector(0, 0, StandZ + 50.0));
         // Being in a ground mode is not enough to call it landed, as a character starts out
         // walking even when spawned in the air. A movement base shows that a floor was really
         // found.
         for (int32 I = 0; I < 60 && !(T.Move->IsMovingOnGround() && T.Move->GetMovementBase()); ++I)
             T.Step(FVector());
         EXPECT_NEAR(T.Location().Z, StandZ, 0.3) << "landed";
         EXPECT_EQ(T.Move->GetMovementBase(), Plane);
         std::vector<float> Distances;
         for (int32 I = 0; I < 60; ++I)
         {
             T.Step(FVector(1, 1, 0));
             Distances.push_back(T.FloorDistance());
         }
         EXPECT_GT(T.Location().X, 200.0);
         EXPECT_NEAR(T.Location().Z, StandZ, 0.3);
         EXPECT_EQ(T.Move->MovementMode, EMode::MOVE_Walking);
         EXPECT_THAT(Distances, testing::Each(testing::AllOf(testing::Ge(UCharacterMovementComponent::MIN_FLOOR_DIST),
                                                              testing::Le(UCharacterMovementComponent::MAX_FLOOR_DIST))));
         // The landing is the last change, so crossing the plane afterwards raised none.
         EXPECT_EQ(T.Events.back(), std::make_pair(EMode::MOVE_Falling, EMode::MOVE_Walking));
     }},
    {"RootMotionMovesByExactlyItsTranslationUntilAWall",
     [](FCharacterMovementTest& Base) {
         auto& T = static_cast<FMovementCaseTest&>(Base);
         T.AddBox(FVector(250, 0, 100), FVector(10, 500, 200)); // its face at X 240
         T.Spawn(FVector(0, 0, StandZ));
         // Lets the character settle first, so that Start is a resting place and the next step's
         // movement comes from the root motion alone.
         T.Step(FVector());
         const FVector Start = T.Location();
         // Two pieces before one step: they must add up, 60 + 40 = 100, and the step must use the
         // sum.
         T.Move->RootMotionParams.Accumulate(FTransform(FVector(60, 0, 0)));
         T.Move->RootMotionParams.Accumulate(FTransform(FVector(40, 0, 0)));
         T.Step(FVector(0, 1, 0)); // input does not steer root motion
         EXPECT_DOUBLE_EQ(T.Location().X - Start.X, 100.0);
         EXPECT_DOUBLE_EQ(T.Location().Y, Start.Y);
         EXPECT_FALSE(T.Move->HasAnimRootMotion()) << "consumed by the step";
         // From X 100 this asks for X 300, but the wall's face at 240 stops the centre at 240 - 34
         // = 206 at the latest.
         T.Move->RootMotionParams.Accumulate(FTransform(FVector(200, 0, 0)));
         T.Step(FVector());
         // Pulled back from the contact as every swept move is (by at most a centimetre and a little).
         EXPECT_THAT(T.Location().X, testing::AllOf(testing::Le(240.0 - 34.0), testing::Ge(240.0 - 34.0 - 1.5))) << "stopped by the wall";
     }},
};

// The generated test derives from FMovementCaseTest, which is what makes the casts in the cases
// valid.
TEST_P(FMovementCaseTest, Holds) { GetParam().Run(*this); }

INSTANTIATE_TEST_SUITE_P(CharacterMovement, FMovementCaseTest, testing::ValuesIn(MovementCases),
                         [](const testing::TestParamInfo<FMovementCase>& Info) { return std::string(Info.param.Name); });

TEST_F(FCharacterMovementTest, ASubclassReplacesTheMovementComponentByNameBeforeTheBaseMakesIt)
{
    ASSERT_TRUE(bReplacedMovement);
    Spawn(FVector(0, 0, StandZ), AReplacedMoveCharacter::StaticClass());
    EXPECT_EQ(Move->GetClass(), UCountingMovement::StaticClass());
    EXPECT_EQ(Move->GetFName(), FName("CharMoveComp"));
    // Finding Move by the base class shows that the default component was not made beside the
    // replacement.
    EXPECT_EQ(Character->FindComponentByClass<UCharacterMovementComponent>(), Move) << "only the replacement";
    EXPECT_EQ(Character->GetRootComponent(), Character->GetCapsuleComponent());
    EXPECT_EQ(Move->UpdatedComponent, Character->GetCapsuleComponent());
    // The base class keeps its own, and a class that is no movement component is refused.
    Spawn(FVector(500, 0, StandZ));
    // The replacement belongs to the subclass it was registered for, so its base class still gets
    // the default.
    EXPECT_EQ(Move->GetClass(), UCharacterMovementComponent::StaticClass());
    EXPECT_FALSE(ACharacter::SetDefaultSubobjectClass(AMoveTestCharacter::StaticClass(), FName("CharMoveComp"), UBoxComponent::StaticClass()));
    // Another sub-object's replacement is checked when its base creates it: one of another kind gives the default.
    EXPECT_FALSE(ACharacter::SetDefaultSubobjectClass(AMoveTestCharacter::StaticClass(), NAME_None, UCountingMovement::StaticClass()));
    // Accepted although nothing creates a sub-object named Extra, since the kind is compared only
    // when one is asked for. The registration outlives this test, and the otherwise unused name
    // keeps it from affecting other spawns.
    EXPECT_TRUE(ACharacter::SetDefaultSubobjectClass(AReplacedMoveCharacter::StaticClass(), FName("Extra"), UCountingMovement::StaticClass()));
    Spawn(FVector(1000, 0, StandZ), AReplacedMoveCharacter::StaticClass());
    EXPECT_EQ(Character->GetDefaultSubobjectClass(FName("Extra"), UCharacterMovementComponent::StaticClass()), UCountingMovement::StaticClass());
    // The registered movement class is no box, so the default passed in comes back, just as it
    // does for the unregistered name below.
    EXPECT_EQ(Character->GetDefaultSubobjectClass(FName("Extra"), UBoxComponent::StaticClass()), UBoxComponent::StaticClass());
    EXPECT_EQ(Character->GetDefaultSubobjectClass(FName("Other"), UBoxComponent::StaticClass()), UBoxComponent::StaticClass());
}

TEST_F(FCharacterMovementTest, AJumpRisesToItsApexOnceAndLandsWalking)
{
    auto* Jumper = Cast<AReplacedMoveCharacter>(Spawn(FVector(0, 0, StandZ), AReplacedMoveCharacter::StaticClass()));
    int32 Apexes = 0, Landings = 0;
    Jumper->OnReachedJumpApex.AddLambda([&] { ++Apexes; });
    Jumper->LandedDelegate.AddLambda([&](const FHitResult&) { ++Landings; });
    Jumper->Jump();
    Step(FVector());
    EXPECT_TRUE(Move->IsFalling());
    EXPECT_EQ(Jumper->Jumps, 1);
    EXPECT_GT(Location().Z, StandZ);
    // Asked for in the air: it must neither start a second jump, so Jumps is still 1 at the end,
    // nor stay pending and start one on landing.
    Jumper->Jump();
    EXPECT_FALSE(Jumper->CanJump()) << "one jump in the air";
    double Highest = 0.0;
    for (int32 I = 0; I < 120 && !Move->IsMovingOnGround(); ++I)
    {
        Step(FVector());
        Highest = std::max(Highest, Location().Z);
    }
    EXPECT_EQ(Jumper->Jumps, 1);
    EXPECT_EQ(Apexes, 1);
    EXPECT_EQ(Landings, 1);
    // v² / 2g: 420² / 1960.
    EXPECT_NEAR(Highest - StandZ, 90.0, 2.0);
    EXPECT_NEAR(Location().Z, StandZ, 0.3);
    using P = std::pair<EMovementMode, EMovementMode>;
    EXPECT_THAT(Events, testing::ElementsAre(P{EMode::MOVE_Walking, EMode::MOVE_Falling}, P{EMode::MOVE_Falling, EMode::MOVE_Walking}));
    EXPECT_TRUE(Jumper->CanJump());
}

TEST_F(FCharacterMovementTest, AHeldJumpKeepsRisingAtJumpSpeedForItsHoldTime)
{
    Spawn(FVector(0, 0, StandZ));
    Character->JumpMaxHoldTime = 0.2f;
    Character->Jump();
    double Highest = 0.0;
    // The character is still on the ground before the first step, so the landing check must be
    // skipped once or the loop would end at once.
    for (int32 I = 0; I < 120 && (I == 0 || !Move->IsMovingOnGround()); ++I)
    {
        Step(FVector());
        Highest = std::max(Highest, Location().Z);
    }
    // About 0.2 s at 420 cm/s (gravity pulls within each tick until the next one lifts again), then the free rise of
    // 90: far above a plain jump, far below an endless hold.
    EXPECT_NEAR(Highest - StandZ, 0.2 * 420.0 + 90.0, 12.0);
    // The test never releases the jump, so the movement must have done it by itself.
    EXPECT_FALSE(Character->bPressedJump) << "released at the end of its hold time";
    EXPECT_EQ(Character->JumpCurrentCount, 0) << "landed";
}

TEST_F(FCharacterMovementTest, ForcesAndLaunchesApplyAtTheStartOfTheNextStep)
{
    Spawn(FVector(0, 0, StandZ));
    Character->LaunchCharacter(FVector(100, 0, 500), false, true);
    EXPECT_EQ(Move->MovementMode, EMode::MOVE_Walking) << "nothing until the step";
    Step(FVector());
    EXPECT_TRUE(Move->IsFalling());
    // The vertical launch speed replaces the old one, and one tick of gravity already counts: 500
    // - 980 / 60 is about 483.7.
    EXPECT_NEAR(Move->Velocity.Z, 500.0 - 980.0 * Tick, 1e-3);
    EXPECT_NEAR(Move->Velocity.X, 100.0, 1e-3);
    for (int32 I = 0; I < 120 && !Move->IsMovingOnGround(); ++I)
        Step(FVector());
    ASSERT_TRUE(Move->IsMovingOnGround());
    // A velocity-change impulse along the ground keeps it walking; one that lifts it makes it fall.
    Move->AddImpulse(FVector(300, 0, 0), true);
    Step(FVector());
    EXPECT_TRUE(Move->IsMovingOnGround());
    // Well under the 300 added, because braking without input can take part of it within the same
    // step.
    EXPECT_GT(Move->Velocity.X, 200.0);
    // Without the velocity-change flag the impulse is divided by the mass: 40000 gives 400, so the
    // mass here is 100.
    Move->AddImpulse(FVector(0, 0, 40000));
    EXPECT_EQ(Move->GetPendingImpulse(), FVector(0, 0, 400));
    Step(FVector());
    EXPECT_TRUE(Move->IsFalling());
    EXPECT_EQ(Move->GetPendingImpulse(), FVector());
}

TEST_F(FCharacterMovementTest, CustomModesRunTheirStepAndLongStepsStopAtTheIterationLimit)
{
    Spawn(FVector(0, 0, StandZ), AReplacedMoveCharacter::StaticClass());
    auto* Counting = Cast<UCountingMovement>(Move);
    Counting->SetMovementMode(EMode::MOVE_Custom, 3);
    // Setting the same custom mode again is no change, so three calls give two events: walking to
    // custom, then 3 to 4.
    Counting->SetMovementMode(EMode::MOVE_Custom, 3);
    Counting->SetMovementMode(EMode::MOVE_Custom, 4);
    Step(FVector(), 0.25f);
    // One entry with the full 0.25 s: a custom mode gets the tick whole and is not cut into
    // sub-steps.
    EXPECT_THAT(Counting->CustomSteps, testing::ElementsAre(std::pair<float, uint8>{0.25f, uint8(4)}));
    using P = std::pair<EMovementMode, EMovementMode>;
    EXPECT_THAT(Events, testing::ElementsAre(P{EMode::MOVE_Walking, EMode::MOVE_Custom}, P{EMode::MOVE_Custom, EMode::MOVE_Custom})) << "a new custom mode is a change";
    Counting->SetGroundMovementMode(EMode::MOVE_NavWalking);
    EXPECT_EQ(Counting->GetGroundMovementMode(), EMode::MOVE_NavWalking);
    EXPECT_EQ(Counting->MovementMode, EMode::MOVE_Custom) << "a custom mode is not the ground";
    Counting->SetMovementMode(EMode::MOVE_NavWalking);
    // Cleared so that only the sub-steps of the long tick below are counted.
    Counting->VelocityUpdates = 0;
    Step(FVector(1, 0, 0), 10.0f);
    EXPECT_EQ(Counting->VelocityUpdates, Counting->MaxSimulationIterations) << "the last allowed sub-step takes the rest";
}

TEST_F(FCharacterMovementTest, AMovingFloorCarriesTheCharacterStandingOnIt)
{
    UBoxComponent* Platform = AddBox(FVector(0, 0, 10), FVector(200, 200, 10));
    Spawn(FVector(0, 0, StandZ + 20.0));
    // The base is found by a step, and a platform can only carry a character that already has it
    // as its base.
    Step(FVector());
    ASSERT_EQ(Move->GetMovementBase(), Platform);
    const FVector Before = Location();
    Platform->SetWorldLocation(Platform->GetComponentLocation() + FVector(50, -20, 0));
    Step(FVector());
    // The tolerance is tiny because the character must take over the platform's movement itself,
    // without friction or lag.
    EXPECT_NEAR(Location().X - Before.X, 50.0, 1e-6);
    EXPECT_NEAR(Location().Y - Before.Y, -20.0, 1e-6);
    EXPECT_NEAR(Location().Z, Before.Z, 0.3);
    // Off the platform's edge the floor becomes the base.
    Walk(FVector(0, 1, 0), 1.0f);
    // After its move the platform ends at Y -20 + 200 = 180, so a second of walking along Y leaves
    // it, and the 20 down to the floor is within step height.
    EXPECT_EQ(Move->GetMovementBase(), Floor);
}

TEST_F(FCharacterMovementTest, ARequestedMoveWalksAtTheRequestedSpeedOrAtFullSpeedWhenForced)
{
    Spawn(FVector(0, 0, StandZ));
    for (int32 I = 0; I < 60; ++I)
    {
        // A request lasts for one step, so it is made again before each one.
        Move->RequestDirectMove(FVector(300, 0, 0), false);
        Step(FVector());
    }
    EXPECT_NEAR(Move->Velocity.X, 300.0, 1.0);
    EXPECT_FALSE(Move->HasRequestedVelocity()) << "asked again every step";
    for (int32 I = 0; I < 60; ++I)
    {
        // When forced, only the direction counts: a request of length 10 still reaches
        // MaxWalkSpeed, and the 300 along X from the first loop dies away.
        Move->RequestDirectMove(FVector(0, 10, 0), true);
        Step(FVector());
    }
    EXPECT_NEAR(Move->Velocity.Y, Move->MaxWalkSpeed, 1.0);
    EXPECT_NEAR(Move->Velocity.X, 0.0, 1.0);
}
} // namespace

QS_IMPLEMENT_CLASS(AMoveTestCharacter, "PhysicsTests")
QS_IMPLEMENT_CLASS(UCountingMovement, "PhysicsTests")
QS_IMPLEMENT_CLASS(AReplacedMoveCharacter, "PhysicsTests")

TEST_F(FCharacterMovementTest, ACharacterTeleportedByItsHeightOffsetAboveTheGroundStandsOnIt)
{
    Spawn(FVector(0, 0, StandZ));
    Character->SetActorScale3D(FVector(1, 1, 1.5));
    const FVector Ground(300, 0, 0);
    EXPECT_FLOAT_EQ(Character->GetTeleportHeightOffset(), 88.0f * 1.5f);
    // The scaled half height is 88 * 1.5 = 132, so the capsule's bottom lands exactly on the
    // ground. The next step may lift it by the usual floor gap, which the last tolerance allows
    // for.
    ASSERT_TRUE(Character->TeleportTo(Ground + FVector(0, 0, Character->GetTeleportHeightOffset()), FRotator()));
    Step(FVector());
    EXPECT_TRUE(Move->IsMovingOnGround());
    EXPECT_NEAR(Location().Z, 88.0 * 1.5, UCharacterMovementComponent::MAX_FLOOR_DIST);
}

TEST_F(FCharacterMovementTest, AFloorSearchStartingInsideANeighbourFindsTheFloorBesideItOrReportsTheWayOut)
{
    // A neighbour of the same capsule (radius 34) stands at a distance along X; the floor is searched where the
    // character stands.
    struct FNeighbourCase
    {
        const char* Name;
        double Apart;
        bool bWalkable;
        bool bLineTrace;
    };
    // The two radii add up to 68, so the distances mean depths of 0.1, 18 and 48. At 50 the
    // searching centre is outside the neighbour's radius of 34, and the line down from it is free;
    // at 20 it is inside.
    const FNeighbourCase Cases[] = {
        {"touching a tenth deep: the thinner capsule's sweep finds the floor", 67.9, true, false},
        {"deeper, the centre outside it: the line finds the floor, the thinner capsule's contact is kept", 50.0, true, true},
        {"the centre inside it: no floor, the thinner capsule's way out", 20.0, false, false},
    };
    Spawn(FVector(0, 0, StandZ));
    // Spawned through the world rather than Spawn, so that Character and Move stay with the
    // searching character. It starts on the same spot and is moved away before each search.
    auto* Neighbour = Cast<ACharacter>(World()->SpawnActor(AMoveTestCharacter::StaticClass(), FTransform(FVector(0, 0, StandZ))));
    const float ThinRadius = 34.0f - UCharacterMovementComponent::SWEEP_EDGE_REJECT_DISTANCE;
    for (const FNeighbourCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Neighbour->SetActorLocation(FVector(Case.Apart, 0, StandZ));
        FFindFloorResult Found;
        Move->FindFloor(Location(), Found, false);
        EXPECT_EQ(Found.IsWalkableFloor(), Case.bWalkable);
        EXPECT_EQ(Found.bLineTrace, Case.bLineTrace);
        if (Case.bWalkable)
        {
            EXPECT_EQ(Found.HitResult.GetComponent(), Floor);
            EXPECT_NEAR(Found.GetDistanceToFloor(), UCharacterMovementComponent::AVG_FLOOR_DIST, 0.05);
        }
        if (Case.bLineTrace)
        {
            // Where the thinner capsule comes out of the neighbour: on the neighbour's side, not the search's start.
            EXPECT_NEAR((Found.HitResult.ImpactPoint - Neighbour->GetActorLocation()).Size2D(), 34.0, 0.05);
        }
        if (!Case.bWalkable)
        {
            EXPECT_TRUE(Found.HitResult.bStartPenetrating);
            EXPECT_EQ(Found.HitResult.GetComponent(), Neighbour->GetCapsuleComponent());
            // The neighbour stands towards +X, so the way out points along -X.
            EXPECT_THAT(Found.HitResult.Normal, testing::Truly([](const FVector& V) { return V.Equals(FVector(-1, 0, 0), 1e-3); }));
            // The search used the thinner capsule, so the depth is its radius plus 34 less the
            // distance: ThinRadius + 14 at a distance of 20.
            EXPECT_NEAR(Found.HitResult.PenetrationDepth, ThinRadius + 34.0 - Case.Apart, 0.05);
        }
    }
}

TEST_F(FCharacterMovementTest, TheCapsuleStandsAlongACustomGravityAndOnlyThenIsStoodUpAgain)
{
    Spawn(FVector(0, 0, StandZ + 200.0));
    // Set by hand so that the first step already falls instead of first finding out that there is
    // no floor.
    Move->SetMovementMode(EMovementMode::MOVE_Falling);
    Character->SetActorRotation(FRotator(0, 0, 20));
    Step(FVector());
    EXPECT_NEAR(Character->GetActorRotation().Roll, 20.0, 1e-6) << "under the default gravity the rotation is the character's own";

    Move->SetGravityDirection(FVector(1, 0, 0));
    Step(FVector());
    // Up is against gravity: with gravity along +X, the capsule's own Z axis must point along -X.
    EXPECT_THAT(Character->GetActorQuat().RotateVector(FVector(0, 0, 1)), testing::Truly([](const FVector& V) { return V.Equals(FVector(-1, 0, 0), 1e-6); }));
    Move->SetGravityDirection(FVector(0, 0, -1));
    // The gravity is the default again, yet this step turns the capsule upright, while the first
    // step left the roll of 20 alone: what counts is that it was standing along another direction.
    Step(FVector());
    EXPECT_THAT(Character->GetActorQuat().RotateVector(FVector(0, 0, 1)), testing::Truly([](const FVector& V) { return V.Equals(FVector(0, 0, 1), 1e-6); }));
}

// The settings live in one record the component derives from: content still sets each by its name, and the record
// copies whole from one movement to another.
TEST(CharacterMovementSettings, AreSetByNameThroughTheClassAndCopyWhole)
{
    auto* Movement = NewObject<UCharacterMovementComponent>();
    FPropertyImportContext Context;
    const struct
    {
        const char* Name;
        const char* Text;
    } Cases[] = {{"MaxWalkSpeed", "123"}, {"MaxSimulationIterations", "5"}, {"bAllowPhysicsRotationDuringAnimRootMotion", "true"}};
    for (const auto& Case : Cases)
    {
        const FProperty* Property = UCharacterMovementComponent::StaticClass()->FindPropertyByName(FName(Case.Name));
        // Asserted, because the next line goes through the pointer.
        ASSERT_NE(Property, nullptr) << Case.Name;
        EXPECT_TRUE(Property->ImportText(Case.Text, Movement, Context)) << Case.Name;
    }
    EXPECT_EQ(Movement->MaxWalkSpeed, 123.0f);
    EXPECT_EQ(Movement->MaxSimulationIterations, 5);
    EXPECT_TRUE(Movement->bAllowPhysicsRotationDuringAnimRootMotion);
    // Neighbours outside the record keep their own values.
    EXPECT_FALSE(Movement->bUseRVOAvoidance);

    auto* Other = NewObject<UCharacterMovementComponent>();
    // Set directly and not among the imported names, so the copy below is also seen to carry a
    // field that no import touched.
    Movement->FluidFriction = 0.75f;
    Other->SetMovementSettings(Movement->GetMovementSettings());
    EXPECT_EQ(Other->MaxWalkSpeed, 123.0f);
    EXPECT_EQ(Other->MaxSimulationIterations, 5);
    EXPECT_TRUE(Other->bAllowPhysicsRotationDuringAnimRootMotion);
    EXPECT_EQ(Other->FluidFriction, 0.75f);
}

namespace
{
// Makes the step-state calls and the fields they carry reachable, so that the test can set and
// read them without running a step.
class UStepStateMovement : public UCharacterMovementComponent
{
    QS_CLASS(UStepStateMovement, UCharacterMovementComponent)
public:
    using UCharacterMovementComponent::CopyStepStateTo;
    using UCharacterMovementComponent::TakeStepResultFrom;
    using UCharacterMovementComponent::bForceNextFloorCheck;
    using UCharacterMovementComponent::GroundMovementMode;
    using UCharacterMovementComponent::MovementBase;
    using UCharacterMovementComponent::bHasRequestedVelocity;
    using UCharacterMovementComponent::bHasRootMotionSourceVelocity;
};

// One field of every state record, and the animation's root motion, with a value naming the side (1 or 2).
struct FStepStateSides
{
    uint8 CustomMode;
    bool bForceFloorCheck;
    EMovementMode GroundMode;
    bool bBased, bRequested, bSourceVelocity;
    float RootMotionBlend;
    // Compares every field, the blend weight exactly. That works because the values used, 0.25 and
    // 0.5, have no rounding in a float.
    bool operator==(const FStepStateSides&) const = default;
};

// Sides 1 and 2 differ in all seven fields, so a field copied wrongly or left out shows up in the
// comparison. Base is used for side 1 only; side 2 has none.
void MarkStepState(UStepStateMovement& Movement, int32 Side, UPrimitiveComponent* Base)
{
    Movement.CustomMovementMode = uint8(Side);
    Movement.bForceNextFloorCheck = Side == 1;
    Movement.GroundMovementMode = Side == 1 ? EMovementMode::MOVE_NavWalking : EMovementMode::MOVE_Walking;
    Movement.MovementBase = Side == 1 ? Base : nullptr;
    Movement.bHasRequestedVelocity = Side == 1;
    Movement.bHasRootMotionSourceVelocity = Side == 1;
    Movement.RootMotionParams.BlendWeight = 0.25f * float(Side);
}

FStepStateSides StepStateOf(const UStepStateMovement& Movement)
{
    // The order must follow the struct's declaration: several neighbours are bools, and swapping
    // two of them would still compile.
    return {Movement.CustomMovementMode, Movement.bForceNextFloorCheck, Movement.GroundMovementMode, Movement.MovementBase.Get() != nullptr,
            Movement.bHasRequestedVelocity, Movement.bHasRootMotionSourceVelocity, Movement.RootMotionParams.BlendWeight};
}
} // namespace
QS_IMPLEMENT_CLASS(UStepStateMovement, "PhysicsTests")

// A private movement that steps for another takes every state record whole; what it hands back is its walk and
// fall state only, so a request or a base the owner changed since the step began is never undone by the hand-back.
TEST(CharacterMovementStepState, TheStepTakesEveryRecordAndHandsBackItsWalkAndFallStateOnly)
{
    auto* Base = NewObject<UBoxComponent>();
    auto* Owner = NewObject<UStepStateMovement>();
    auto* Step = NewObject<UStepStateMovement>();
    MarkStepState(*Owner, 1, Base);
    MarkStepState(*Step, 2, Base);
    // Both snapshots are taken before the first call, because the calls below overwrite the
    // objects.
    const FStepStateSides Own = StepStateOf(*Owner);
    const FStepStateSides Stepped = StepStateOf(*Step);

    Owner->TakeStepResultFrom(*Step);
    FStepStateSides Want = Own;
    // Of the seven fields only these two come from the step: the floor check turns from true to
    // false and the ground mode from nav walking to walking, while the custom mode stays 1 and the
    // blend weight 0.25.
    Want.bForceFloorCheck = Stepped.bForceFloorCheck;
    Want.GroundMode = Stepped.GroundMode;
    EXPECT_EQ(StepStateOf(*Owner), Want);

    // The hand-back changed two of the owner's fields, so it is marked again. The step is still
    // side 2 throughout, and matching Own proves that every field was copied.
    MarkStepState(*Owner, 1, Base);
    Owner->CopyStepStateTo(*Step);
    EXPECT_EQ(StepStateOf(*Step), Own);
}
