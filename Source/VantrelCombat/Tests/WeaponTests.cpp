// Weapons follow their owner's combat state and sweep their swings between frames; dropped weapons fly off with
// the shared generator's draws, report impacts at most once per cooldown and go with their former owner.
#include "CombatTestFixture.h"
#include "Core/Random.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Settings/VantrelCombatSettings.h"
#include "Weapons/DroppedWeaponBase.h"
#include "Weapons/WeaponBase.h"

#include <gmock/gmock.h>

#include <cmath>

namespace
{
// A capsule standing at a place, blocking every query.
class ASwingTarget : public AActor
{
    // Registers the class by name, together with its QS_IMPLEMENT_CLASS line at the end, so that
    // SpawnActor and Cast can work with it.
    QS_CLASS(ASwingTarget, AActor)
public:
    ASwingTarget()
    {
        auto* Capsule = CreateDefaultSubobject<UCapsuleComponent>("Capsule");
        Capsule->SetCapsuleSize(10.0f, 90.0f);
        Capsule->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
        Capsule->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Block);
        // As the root, the capsule takes the spawn transform, so the actor's location is the
        // capsule's centre.
        SetRootComponent(Capsule);
    }
};

// An NPC run by the stub-based AI, whose weapons the AI drives.
class UStubAINpcCombat : public UTestNPCCombat
{
    QS_CLASS(UStubAINpcCombat, UTestNPCCombat)
public:
    bool UsesStubAI() const override { return true; }
};

// Gives each test a weapon owned by the player with a blade of known size. Struck lists the actors
// reported by the hit collider in the order of the reports, repeats included, so its size also
// shows double strikes.
class WeaponTest : public CombatWorldTest
{
protected:
    void SetUp() override
    {
        CombatWorldTest::SetUp();
        Weapon = World()->SpawnActor<AWeaponBase>();
        // A blade of 100 units lying along the weapon's X axis from its origin: the detector's up axis is X.
        auto* Detector = Cast<UCapsuleComponent>(Weapon->BlockDetectionCollider);
        Detector->SetCapsuleSize(5.0f, 50.0f);
        // The capsule's long axis is turned onto X. With its centre at 50 and a half height of 50
        // the blade spans X 0 to 100.
        Detector->SetRelativeTransform(FTransform(FQuat::FromXZ(FVector(0, 0, 1), FVector(1, 0, 0)).Rotator(), FVector(50, 0, 0)));
        auto* Hit = Cast<UCapsuleComponent>(Weapon->HitCollider);
        Hit->SetCapsuleSize(5.0f, 50.0f);
        // The engine's own overlap events are off, so moving the collider adds nothing to Struck;
        // what arrives there comes from the weapon's sweep.
        Hit->SetGenerateOverlapEvents(false);
        // BeginPlay took the detector's first size; take the blade's.
        Weapon->BaseHalfHeight = Detector->GetScaledCapsuleHalfHeight();
        Weapon->SetOwningPawn(Player);
        Weapon->HitCollider->OnComponentBeginOverlap.AddLambda(
            [this](UPrimitiveComponent*, AActor* Other, UPrimitiveComponent*, int32, bool, const FHitResult&) { Struck.push_back(Other); });
    }
    // The blade at the yaw (degrees), swept from where it was.
    void SwingTo(double Yaw)
    {
        // The new pose has to be set first, since the sweep ends at the pose it finds.
        Weapon->SetActorRotation(FRotator(0, Yaw, 0));
        Weapon->SweepSwing();
    }
    ASwingTarget* TargetAt(double YawDegrees, double Distance)
    {
        const double Radians = FMath::DegreesToRadians(YawDegrees);
        // Places the target on a circle around the origin, where the weapon spawns: yaw 45 at
        // distance 60 gives about (42.4, 42.4, 0).
        return World()->SpawnActor<ASwingTarget>(nullptr, FTransform(FRotator(), FVector(std::cos(Radians), std::sin(Radians), 0) * Distance));
    }

    AWeaponBase* Weapon = nullptr;
    std::vector<AActor*> Struck;
};

// Broadcasts the owner's state event by hand, so the weapon's reaction is tested without any real
// change of combat state.
TEST_F(WeaponTest, TheCollidersFollowTheOwnersState)
{
    auto* Owner = Cast<UTestPlayerCombat>(Player->AddComponentByClass(UTestPlayerCombat::StaticClass()));
    Weapon->SetOwningCombatComponent(Owner);
    // The offset is the new half height less the base: 70 - 50 = 20.
    Weapon->SetNewHitColliderHalfHeight(70.0f);
    EXPECT_EQ(Weapon->CapsuleOffset, 20.0f);
    // Moved far off first, so that the location check below can pass only if the Active state puts
    // the collider back.
    Weapon->HitCollider->SetWorldLocation(FVector(0, 0, 500));
    Owner->Events.OnCombatStateChangedNative.Broadcast(ECombatState::Active);
    EXPECT_TRUE(Weapon->bIsOwnerDuringAttack);
    // The blade's centre at 50 plus the offset of 20 gives 70 along X, which keeps the near end at
    // the weapon's origin.
    EXPECT_TRUE(Weapon->HitCollider->GetComponentLocation().Equals(FVector(70, 0, 0), 1e-3));
    EXPECT_EQ(Weapon->BlockDetectionCollider->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    // Opens the hit window as an attack would; leaving the attack has to close it again.
    Weapon->HitCollider->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    Owner->Events.OnCombatStateChangedNative.Broadcast(ECombatState::Blocking);
    EXPECT_FALSE(Weapon->bIsOwnerDuringAttack);
    EXPECT_EQ(Weapon->HitCollider->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_EQ(Weapon->BlockDetectionCollider->GetCollisionEnabled(), ECollisionEnabled::QueryAndPhysics);
    Owner->Events.OnCombatStateChangedNative.Broadcast(ECombatState::Recovery);
    EXPECT_EQ(Weapon->BlockDetectionCollider->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    // None leaves the owner and its binding.
    Weapon->SetOwningCombatComponent(nullptr);
    EXPECT_EQ(Weapon->OwningCombatComponent, Owner);
    Owner->Events.OnCombatStateChangedNative.Broadcast(ECombatState::Active);
    EXPECT_TRUE(Weapon->bIsOwnerDuringAttack);
    // The weapon's own height must equal the base half height for this offset to come out as 0.
    Weapon->SetNewHitColliderHalfHeight(Weapon->GetColliderHeight());
    EXPECT_EQ(Weapon->CapsuleOffset, 0.0f);
    EXPECT_EQ(Weapon->GetSheathedWeaponScale(EItemWeaponSubtype::Great), FVector(1, 1, 1));
}

// UsesStubAI makes the weapon refuse the component as its owner. The broadcast afterwards proves
// that no binding was left behind either.
TEST_F(WeaponTest, AStubAINpcsWeaponDoesNotFollowItsState)
{
    auto* Npc = Cast<UStubAINpcCombat>(Player->AddComponentByClass(UStubAINpcCombat::StaticClass()));
    Weapon->SetOwningCombatComponent(Npc);
    EXPECT_EQ(Weapon->OwningCombatComponent, nullptr);
    Npc->Events.OnCombatStateChangedNative.Broadcast(ECombatState::Active);
    EXPECT_FALSE(Weapon->bIsOwnerDuringAttack);
}

// Turns first by 10 degrees, then by 90 from a fresh starting pose. At the nearest, the target at
// yaw 45 is 35 degrees from the blade at 10, about 34 units aside, while blade and target radius
// together reach 15.
TEST_F(WeaponTest, ASmallTurnSweepsNothingAndAWideSwingStrikesEachActorOnce)
{
    const ASwingTarget* Behind = TargetAt(-40.0, 60.0);
    TargetAt(45.0, 60.0);
    TargetAt(75.0, 80.0);
    SwingTo(0.0);
    Weapon->HitCollider->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    SwingTo(10.0);
    EXPECT_TRUE(Struck.empty());
    // Drops the recorded pose, so the next call sets 10 degrees as the start and the one after it
    // sweeps from 10 to 100, past the targets at 45 and 75.
    Weapon->ResetSwingHistory();
    SwingTo(10.0);
    SwingTo(100.0);
    // An assertion that ends the test on failure, because the next line reads both elements.
    ASSERT_EQ(Struck.size(), 2u);
    EXPECT_NE(Struck[0], Struck[1]);
    EXPECT_THAT(Struck, testing::Not(testing::Contains(Behind)));
    EXPECT_NE(Weapon->WideSwingSign, 0.0f);
}

// The blade passes the target at 45 while its collider is off. After the reset the first call with
// the collider on has no earlier pose to sweep from, so the target stays unstruck.
TEST_F(WeaponTest, AHitWindowNeverSweepsFromAStalePose)
{
    TargetAt(45.0, 60.0);
    SwingTo(0.0);
    SwingTo(90.0);
    Weapon->ResetSwingHistory();
    Weapon->HitCollider->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    SwingTo(95.0);
    EXPECT_TRUE(Struck.empty());
    EXPECT_EQ(Weapon->WideSwingSign, 0.0f);
}

// Makes no call to SweepSwing itself. The first frame records the blade at yaw 0, and the second
// has to sweep from there to 90, past the target at 45.
TEST_F(WeaponTest, TheWorldsFramesSweepTheSwing)
{
    TargetAt(45.0, 60.0);
    Frame(1.0f / 60.0f);
    Weapon->HitCollider->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    Weapon->SetActorRotation(FRotator(0, 90, 0));
    Frame(1.0f / 60.0f);
    EXPECT_EQ(Struck.size(), 1u);
}

class DroppedWeaponTest : public WeaponTest
{
protected:
    ADroppedWeaponBase* Drop()
    {
        // The weapon is moved before InitFromWeapon, which takes the drop's starting values from
        // it.
        Weapon->SetActorLocation(FVector(30, 40, 100));
        auto* Dropped = World()->SpawnActor<ADroppedWeaponBase>();
        Dropped->InitFromWeapon(Weapon);
        return Dropped;
    }
};

// Draws five numbers, seeds the generator again with the same value and lets the drop use the same
// five. The order matters: three for the spin, one for the upward and one for the outward
// strength.
TEST_F(DroppedWeaponTest, ASeededDropGetsTheImpulsesOfItsDraws)
{
    FMath::SRand(1234);
    std::vector<int32> Draws;
    for (int32 Index = 0; Index < 5; ++Index)
    {
        // Keeps the low 15 bits, so a draw lies between 0 and 32767.
        Draws.push_back(FMath::Rand() & 0x7FFF);
    }
    // Maps a draw to a whole number from -400 to 400. A draw of 16384 gives 400.5, cut to 400, and
    // so a spin of 0.
    auto Angular = [](int32 Draw) {
        const int32 R = int32(Draw * 0.024445325);
        return R < 800 ? R - 400 : 400;
    };
    // Maps a draw to Base up to Base + 50. A draw of 16384 gives 25, so 125 upwards and 225
    // outwards.
    auto Strength = [](int32 Draw, int32 Base) {
        const int32 R = int32(Draw * 0.001556444);
        return R < 50 ? Base + R : Base + 50;
    };
    // No other draw may come between this seed and the drop's own, or the expected values shift.
    FMath::SRand(1234);
    ADroppedWeaponBase* Dropped = Drop();
    EXPECT_EQ(Dropped->Mesh->GetAccumulatedAngularImpulse(), FVector(Angular(Draws[0]), Angular(Draws[1]), Angular(Draws[2])));
    // Up, plus outwards from the owner (at the origin) towards the hit collider.
    const FVector Out = FVector(Weapon->HitCollider->GetComponentLocation().X, Weapon->HitCollider->GetComponentLocation().Y, 0).GetSafeNormal();
    const FVector Expected = FVector(0, 0, Strength(Draws[3], 100)) + Out * Strength(Draws[4], 200);
    EXPECT_TRUE(Dropped->Mesh->GetAccumulatedImpulse().Equals(Expected, 1e-6));
    EXPECT_TRUE(Dropped->Mesh->IsSimulatingPhysics());
}

// Of the first three hits one is reported. After 0.2 seconds 499 is still too weak and does not
// use up the cooldown, since 800 in the same instant is reported. So the threshold lies above 499
// and at most at 600, and the cooldown lasts no longer than 0.2 seconds.
TEST_F(DroppedWeaponTest, ImpactsAreReportedAboveTheThresholdOncePerCooldownAndTheOwnerTakesItAlong)
{
    ADroppedWeaponBase* Dropped = Drop();
    std::vector<float> Impacts;
    Dropped->OnDroppedWeaponImpact.AddLambda([&](const FGameplayTag&, float Strength, const FVector&) { Impacts.push_back(Strength); });
    auto Hit = [&](double Impulse) { Dropped->Mesh->DispatchBlockingHit(nullptr, nullptr, FVector(0, 0, Impulse), FHitResult()); };
    Hit(600.0);
    Hit(700.0);
    Hit(400.0);
    Frame(0.2f);
    Hit(499.0);
    Hit(800.0);
    EXPECT_THAT(Impacts, testing::ElementsAre(600.0f, 800.0f));
    // A weak pointer can still be asked after the actor is gone, which the plain pointer cannot.
    const TWeakObjectPtr<ADroppedWeaponBase> Weak(Dropped);
    // The player is the former owner through SetUp; the frame after this lets the destruction take
    // effect.
    Player->Destroy();
    Frame();
    EXPECT_FALSE(Weak.IsValid());
}
} // namespace

QS_IMPLEMENT_CLASS(ASwingTarget, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UStubAINpcCombat, "VantrelCombatTests")
