/*
 * Checks an ability projectile on two levels: the static position function against worked values,
 * then whole flights in a world. A flight is initialised, fired at once or by a timer, and
 * advanced by UpdateProjectilePosition, which returns true until arrival and false from then on.
 * Arrival hands the visual component back to its pool, applies the effects set for both ends and
 * announces the hit. A beam instead stays attached to its source and has its end point written as
 * a parameter on the component.
 */
#include "CombatTestFixture.h"
#include "CombatTestHelpers.h"
#include "FocusAbilities/ActiveAbilityProjectile.h"
#include "FocusAbilities/SimpleSummon.h"
#include "Abilities/GameplayEffect.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/NiagaraComponent.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

#include <cmath>

namespace
{
class UProjectileTestEffect : public UGameplayEffect
{
    QS_CLASS(UProjectileTestEffect, UGameplayEffect)
public:
    // An infinite effect stays active after it is applied, so it can be counted later; an instant
    // one would leave nothing to count.
    UProjectileTestEffect() { DurationPolicy = EGameplayEffectDurationType::Infinite; }
};
} // namespace

QS_IMPLEMENT_CLASS(UProjectileTestEffect, "VantrelCombatTests")

using namespace CombatTestHelpers;

namespace
{
const FVector Start(0.0, 0.0, 0.0);
const FVector End(1000.0, 400.0, 200.0);

// The latest "BeamEnd" vector set on the beam's effect.
const FVector* BeamEnd(const UNiagaraComponent* Beam)
{
    const FVector* Found = nullptr;
    for (const FNiagaraParameterSet& Set : Beam->GetParameterSets())
    {
        // The loop does not stop at the first match, so a later set replaces an earlier one and
        // other parameters keep the last match. The result is null if the parameter was never set,
        // which is why the beam test asserts on it before reading it.
        Found = Set.Setter == ENiagaraParameterSetter::Vector && Set.Name == FName("BeamEnd") ? &Set.Vector : Found;
    }
    return Found;
}

TEST(ActiveAbilityProjectilePosition, FollowsTheEasedWayWithAHumpThatVanishesAtBothEnds)
{
    struct FCase
    {
        float Elapsed, Travel, Exponent;
        FVector Expected;
    };
    // The hump is the sine of pi times the eased way. A quarter of the way gives sin(pi / 4),
    // about 0.707, and an eighth gives sin(pi / 8), about 0.383.
    const double Quarter = std::sin(0.5 * 1.5707964);
    const double Eighth = std::sin(0.25 * 1.5707964);
    // Worked through for 0.5 of 2.0 seconds at exponent 1: X is 0.25 * 1000 = 250, Y is 100 + 50 *
    // 0.707 = 135.4 and Z is 50 + 30 * 0.707 = 71.2.
    const FCase Cases[] = {
        {0.0f, 2.0f, 1.0f, Start},
        // Exponent 1 is linear: a quarter of the time is a quarter of the way.
        {0.5f, 2.0f, 1.0f, FVector(250.0, 100.0 + 50.0 * Quarter, 50.0 + 30.0 * Quarter)},
        // Mid-flight: half the way, the whole hump.
        {1.0f, 2.0f, 3.0f, FVector(500.0, 200.0 + 50.0, 100.0 + 30.0)},
        // Exponent 2 eases in: a quarter of the time is an eighth of the way.
        {0.5f, 2.0f, 2.0f, FVector(125.0, 50.0 + 50.0 * Eighth, 25.0 + 30.0 * Eighth)},
        {2.0f, 2.0f, 2.5f, End},
        // Beyond the flight and without a travel time the projectile stands at its end.
        {3.7f, 2.0f, 2.5f, End},
        {0.3f, 0.0f, 2.5f, End},
        {0.0f, -1.0f, 0.5f, End},
    };
    for (const FCase& Case : Cases)
    {
        // The 30 is the hump in Z and the 50 the one in Y. The sideways hump follows the world's Y
        // axis and not the normal of the path, so X carries the eased way alone.
        const FVector At = UActiveAbilityProjectile::GetUpdatedPosition(Start, End, Case.Elapsed, Case.Travel, 30.0f, Case.Exponent, 50.0f);
        // A travel time of zero could turn a division into infinity or NaN, so this is asserted
        // before the coordinates are compared.
        ASSERT_TRUE(IsFinite(At)) << Case.Elapsed << " of " << Case.Travel;
        EXPECT_NEAR(At.X, Case.Expected.X, 1e-3) << Case.Elapsed << " of " << Case.Travel << " ^" << Case.Exponent;
        EXPECT_NEAR(At.Y, Case.Expected.Y, 1e-3) << Case.Elapsed << " of " << Case.Travel << " ^" << Case.Exponent;
        EXPECT_NEAR(At.Z, Case.Expected.Z, 1e-3) << Case.Elapsed << " of " << Case.Travel << " ^" << Case.Exponent;
    }
}

TEST(ActiveAbilityProjectilePosition, LargerExponentsEaseSymmetricallyAroundMidFlight)
{
    for (const float T : {0.1f, 0.2f, 0.35f})
    {
        // Both humps are zero, which leaves the bare easing in X.
        const FVector Early = UActiveAbilityProjectile::GetUpdatedPosition(Start, End, T, 1.0f, 0.0f, 3.0f, 0.0f);
        const FVector Late = UActiveAbilityProjectile::GetUpdatedPosition(Start, End, 1.0f - T, 1.0f, 0.0f, 3.0f, 0.0f);
        // For T = 0.2 the positions at 0.2 and 0.8 must add up to 1000, and the early one must lie
        // below the 200 of a linear flight.
        EXPECT_NEAR(Early.X + Late.X, End.X, 1e-3) << T;
        EXPECT_LT(Early.X, T * End.X) << T;
    }
}

// Sets up a flight from the player to a target 600 units along X. Hits collects each projectile
// the delegate announces, so its size shows how often arrival was reported.
class ActiveAbilityProjectileTest : public CombatWorldTest
{
protected:
    void SetUp() override
    {
        CombatWorldTest::SetUp();
        Target = SpawnNpc(FVector(600.0, 0.0, 0.0), false).Pawn;
        System = NewObject<UNiagaraSystem>(World());
        Projectile = NewObject<UActiveAbilityProjectile>(Player);
        Projectile->OnProjectileHitDelegate.AddLambda([this](UActiveAbilityProjectile* Hit) { Hits.push_back(Hit); });
    }
    FGameplayEffectSpecHandle SpecFor(ACombatTestPawn* Pawn) const
    {
        // The spec is made by the pawn's own ability system, so each pawn is the source of the
        // effect it later receives.
        return Pawn->AbilitySystem->MakeOutgoingSpec(UProjectileTestEffect::StaticClass(), 1.0f, Pawn->AbilitySystem->MakeEffectContext());
    }
    int32 EffectsOn(ACombatTestPawn* Pawn) const { return Pawn->AbilitySystem->GetGameplayEffectCount(UProjectileTestEffect::StaticClass(), nullptr); }

    ACombatTestPawn* Target = nullptr;
    UNiagaraSystem* System = nullptr;
    UActiveAbilityProjectile* Projectile = nullptr;
    std::vector<UActiveAbilityProjectile*> Hits;
};

TEST_F(ActiveAbilityProjectileTest, WaitsUntilFiredThenFliesAndOnArrivalAppliesBothEndsEffectsOnce)
{
    Projectile->InitializeProjectile(System, Player, Target, 1.0f, 100.0f, 0.0f, 1.0f, false, NAME_None);
    // The specs are assigned after initialising and before arrival, the moment at which they are
    // applied.
    Projectile->OnEndEffectForSourceActor = SpecFor(Player);
    Projectile->OnEndEffectForDestinationActor = SpecFor(Target);
    // The local pointer is kept because the projectile drops its own on arrival, and the released
    // component is still inspected then.
    UNiagaraComponent* Effect = Projectile->SpawnedProjectileComponent;
    ASSERT_NE(Effect, nullptr);
    EXPECT_FALSE(Effect->IsActive());
    EXPECT_EQ(Effect->PoolingMethod, ENCPoolMethod::ManualRelease);

    // Before firing, an update reports the projectile as alive but leaves both its clock and its
    // place alone, so waiting costs no flight time.
    EXPECT_TRUE(Projectile->UpdateProjectilePosition(0.5f));
    EXPECT_EQ(Projectile->ElapsedTime, 0.0f);
    EXPECT_EQ(Effect->GetComponentLocation(), FVector());

    Projectile->Fire();
    EXPECT_TRUE(Effect->IsActive());
    // Firing activates the waiting component without restarting it.
    EXPECT_EQ(Effect->GetResetCount(), 0);
    EXPECT_TRUE(Projectile->UpdateProjectilePosition(0.5f));
    // Half of one second at exponent 1 is half the way, 300 of 600, and there the hump has its
    // full height of 100.
    EXPECT_NEAR(Effect->GetComponentLocation().X, 300.0, 1e-3);
    EXPECT_NEAR(Effect->GetComponentLocation().Z, 100.0, 1e-3);
    EXPECT_TRUE(Hits.empty());

    // The clock reaches 0.5 + 0.6 = 1.1, past the travel time of 1.0, so this update is the
    // arrival.
    EXPECT_FALSE(Projectile->UpdateProjectilePosition(0.6f));
    EXPECT_EQ(Projectile->SpawnedProjectileComponent, nullptr);
    EXPECT_FALSE(Effect->IsActive());
    EXPECT_TRUE(Effect->IsInPool());
    EXPECT_EQ(EffectsOn(Player), 1);
    EXPECT_EQ(EffectsOn(Target), 1);
    EXPECT_THAT(Hits, testing::ElementsAre(Projectile));

    // Updating after arrival must be harmless: it returns false again and neither applies an
    // effect nor announces a hit a second time.
    EXPECT_FALSE(Projectile->UpdateProjectilePosition(0.1f));
    EXPECT_EQ(EffectsOn(Target), 1);
    EXPECT_EQ(Hits.size(), 1u);
}

TEST_F(ActiveAbilityProjectileTest, ADelayOfZeroOrLessFiresAtOnceAndALongerOneOnItsTimer)
{
    for (const float Delay : {0.0f, -0.5f})
    {
        Projectile->InitializeProjectile(System, Player, Target, 1.0f, 0.0f, 0.0f, 1.0f, false, NAME_None);
        Projectile->FireWithDelay(Delay);
        EXPECT_TRUE(Projectile->bIsFired) << Delay;
        Projectile->DeinitializeProjectile();
        // Cleared by hand so that a true value in the second pass can come only from that pass's
        // own FireWithDelay.
        Projectile->bIsFired = false;
    }

    Projectile->InitializeProjectile(System, Player, Target, 1.0f, 0.0f, 0.0f, 1.0f, false, NAME_None);
    Projectile->FireWithDelay(0.25f);
    EXPECT_FALSE(Projectile->bIsFired);
    // One frame of 0.3 seconds carries the world past the 0.25 second timer.
    Frame(0.3f);
    EXPECT_TRUE(Projectile->bIsFired);
    EXPECT_TRUE(Projectile->SpawnedProjectileComponent->IsActive());
}

TEST_F(ActiveAbilityProjectileTest, DeinitialisingReturnsTheEffectToThePoolAndDropsAPendingFire)
{
    Projectile->InitializeProjectile(System, Player, Target, 1.0f, 0.0f, 0.0f, 1.0f, false, NAME_None);
    UNiagaraComponent* Effect = Projectile->SpawnedProjectileComponent;
    Projectile->FireWithDelay(0.25f);
    Projectile->DeinitializeProjectile();
    EXPECT_EQ(Projectile->SpawnedProjectileComponent, nullptr);
    EXPECT_TRUE(Effect->IsInPool());

    // A new flight of the same projectile is not fired by the old timer.
    Projectile->InitializeProjectile(System, Player, Target, 1.0f, 0.0f, 0.0f, 1.0f, false, NAME_None);
    // The frame is longer than the old delay of 0.25, so a timer that had survived the
    // deinitialising would fire the new flight here.
    Frame(0.3f);
    EXPECT_FALSE(Projectile->bIsFired);
    EXPECT_FALSE(Projectile->SpawnedProjectileComponent->IsActive());
}

TEST_F(ActiveAbilityProjectileTest, ABeamWithoutASocketEndsAtTheDestinationsRoot)
{
    auto* Summon = World()->SpawnActor<ASimpleSummon>();
    Projectile->InitializeProjectile(System, Summon, Target, 2.0f, 0.0f, 0.0f, 1.0f, true, NAME_None);
    // Must match the name the BeamEnd helper searches for, and must be set before the first update
    // writes the parameter.
    Projectile->EndPointPropertyName = FName("BeamEnd");
    UNiagaraComponent* Beam = Projectile->SpawnedProjectileComponent;
    ASSERT_NE(Beam, nullptr);
    EXPECT_EQ(Beam->GetAttachParent(), Summon->SkeletalMesh);
    Projectile->Fire();

    EXPECT_TRUE(Projectile->UpdateProjectilePosition(0.5f));
    ASSERT_NE(BeamEnd(Beam), nullptr);
    // After 0.5 of 2.0 seconds the end is already at the full 600 and not at a quarter of the way:
    // a beam's end does not travel.
    EXPECT_EQ(*BeamEnd(Beam), FVector(600.0, 0.0, 0.0));
    // Moving the target in mid-flight shows that the end point is read again on each update and
    // not fixed at firing.
    Target->SetActorLocation(FVector(700.0, 50.0, 0.0));
    EXPECT_TRUE(Projectile->UpdateProjectilePosition(0.5f));
    EXPECT_EQ(*BeamEnd(Beam), FVector(700.0, 50.0, 0.0));
    // The beam itself stays where it is attached.
    EXPECT_EQ(Beam->GetComponentLocation(), Summon->SkeletalMesh->GetComponentLocation());
}


} // namespace
