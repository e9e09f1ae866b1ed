// The anti-gravity mode's entry, effects and state snapshot on a plain test character.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffect.h"
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "EngineTestFixture.h"
#include "Framework/MaterialInterface.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/Character.h"
#include "Interfaces/CharacterInterfaces.h"
#include "Object/ClassRegistration.h"
#include "OstraCharacterMovement.h"
#include "VantrelAbilityTags.h"
#include "VantrelPlayerTags.h"

#include <gmock/gmock.h>

using namespace testing;

namespace
{
// Runs the anti-gravity component's entry and exit on a spawned character with a real ability
// system and movement component, without a scene to trace against. Surfaces are handed in as
// ready-made records, and the tests read the results from the places the mode writes to: its own
// status and normals, the movement's gravity and modifiers, the active gameplay effects, and the
// mesh's material and particle effect. The fixture starts as a vampire; the tests of refusal take
// the tag away, change the day phase or block traversal. FAntiGravState is tested as a pair of
// Store and Restore on the same character.
class ATestAntiGravCharacter : public ACharacter, public ICharacterVampireStateProvider, public IAppearanceReceiver
{
    QS_CLASS(ATestAntiGravCharacter, ACharacter)
public:
    // The torso is the character's own mesh.
    USkeletalMeshComponent* GetMeshComponentByBodyMeshType(EBodyMeshType Type) const override { return Type == EBodyMeshType::Torso ? GetMesh() : nullptr; }
    bool IsVampire() const override { return bVampire; }
    bool IsHungerHigh() const override { return false; }
    float GetBloodFraction() const override { return 0.0f; }
    float GetBloodSegmentsAtNightStart() const override { return 0.0f; }
    void ResetBloodSegmentsOnNightStart() override {}
    float GetBloodBarLength() const override { return 0.0f; }
    bool bVampire = true;
};

class UTestAntiGravEffect : public UGameplayEffect
{
    QS_CLASS(UTestAntiGravEffect, UGameplayEffect)
public:
    // An infinite effect stays active until something removes it, so a count that falls after the
    // mode stops shows a removal and not an expiry.
    UTestAntiGravEffect() { DurationPolicy = EGameplayEffectDurationType::Infinite; }
};

// In both records the location lies 30 off the impact point along the normal (100 against 130, 300
// against 330), as the centre of a sphere of radius 30 touching the surface would.
const FOstraGeomRecordView WallSurface{FVector(100, 0, 200), FVector(130, 0, 200), FVector(-1, 0, 0), true, false};
const FOstraGeomRecordView CeilingSurface{FVector(0, 0, 300), FVector(0, 0, 330), FVector(0, 0, -1), true, false};
} // namespace

QS_IMPLEMENT_CLASS(ATestAntiGravCharacter, "QuillstoneTests", [](auto& C) {
    C.template Interface<ICharacterVampireStateProvider>();
    C.template Interface<IAppearanceReceiver>();
})
QS_IMPLEMENT_CLASS(UTestAntiGravEffect, "QuillstoneTests")

class AntiGravEntryTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        // Has to come before the spawn: the character creates its movement component while it is
        // constructed, and a class set later would not reach this instance.
        ACharacter::SetDefaultSubobjectClass<ATestAntiGravCharacter, UOstraCharacterMovement>(ACharacter::CharacterMovementComponentName);
        Character = World()->SpawnActor<ATestAntiGravCharacter>();
        Abilities = Cast<UAbilitySystemComponent>(Character->AddComponentByClass(UAbilitySystemComponent::StaticClass()));
        Abilities->InitAbilityActorInfo(Character, Character);
        // The entry follows this tag, not the character's bVampire, which stays true even in the
        // test that enters as a human.
        Abilities->AddLooseGameplayTag(TAG_Player_IsVampire);
        AntiGrav = Cast<UQSCharacterAntiGravComponent>(Character->AddComponentByClass(UQSCharacterAntiGravComponent::StaticClass()));
        AntiGrav->GameplayEffects = {UTestAntiGravEffect::StaticClass()};
        Movement = Cast<UOstraCharacterMovement>(Character->GetCharacterMovement());
        // Gravity and modifiers are read from the movement in nearly every test, so a failed cast
        // is reported here.
        ASSERT_NE(Movement, nullptr);
    }
    // Counts by class, whatever the source. To tell the component's own effects from others a test
    // has to query by effect source.
    int32 AntiGravEffects() const { return int32(Abilities->GetActiveEffectsOfClass(UTestAntiGravEffect::StaticClass()).size()); }

    ATestAntiGravCharacter* Character = nullptr;
    UAbilitySystemComponent* Abilities = nullptr;
    UQSCharacterAntiGravComponent* AntiGrav = nullptr;
    UOstraCharacterMovement* Movement = nullptr;
};

TEST_F(AntiGravEntryTest, AVampireEntersWithItsSurfaceEffectsAndMovementFlags)
{
    // Sets a known gravity before the entry, because the entry remembers the opposite direction as
    // the previous up: -(0, 0, -1) = (0, 0, 1).
    Movement->SetGravityDirection(FVector(0, 0, -1));
    AntiGrav->EnterAntiGravMode(WallSurface, FVector(-1, 0, 0));
    EXPECT_TRUE(AntiGrav->GetAntiGravModeEnabled());
    EXPECT_EQ(AntiGrav->GetAntiGravModeStatus(), EQSAntiGravModeStatus::Ready);
    EXPECT_EQ(AntiGrav->GetAntiGravSurfaceType(), EQuillstoneAntiGravSurfaceType::Wall);
    EXPECT_EQ(AntiGrav->PreviousUpDirection, FVector(0, 0, 1));
    EXPECT_EQ(AntiGrav->SurfaceHit.ImpactPoint, WallSurface.ImpactPoint);
    EXPECT_EQ(AntiGrav->AntiGravNormal, FVector(-1, 0, 0));
    EXPECT_EQ(AntiGrav->TargetNormal, FVector(-1, 0, 0));
    EXPECT_EQ(AntiGrav->RawTargetNormal, FVector(-1, 0, 0));
    EXPECT_TRUE(Movement->IsInAntiGravityMode());
    EXPECT_THAT(Movement->GetMovementModifiers(), SizeIs(1));
    EXPECT_EQ(AntiGravEffects(), 1);
    // Only the wanted end of the blend is set by the entry. The shown value moves towards it with
    // UpdateAntiGravVisuals.
    EXPECT_EQ(AntiGrav->VisualBlend.GetDesiredValue(), 1.0f);

    // Entering again while on changes nothing.
    AntiGrav->EnterAntiGravMode(CeilingSurface, FVector(0, 0, -1));
    EXPECT_EQ(AntiGrav->AntiGravNormal, FVector(-1, 0, 0));
    EXPECT_EQ(AntiGravEffects(), 1);
    EXPECT_THAT(Movement->GetMovementModifiers(), SizeIs(1));
}

TEST_F(AntiGravEntryTest, AHumanEntersOnlyAtNight)
{
    // Takes away just the tag the fixture added. By day the entry is then refused; at night the
    // same call with the same surface succeeds, so the phase alone decides for a human.
    Abilities->SetLooseGameplayTagCount(TAG_Player_IsVampire, 0);
    AntiGrav->OnDayPhaseChanged(EDayPhase::Day);
    AntiGrav->EnterAntiGravMode(WallSurface, FVector(-1, 0, 0));
    EXPECT_FALSE(AntiGrav->GetAntiGravModeEnabled());
    EXPECT_EQ(AntiGravEffects(), 0);
    AntiGrav->OnDayPhaseChanged(EDayPhase::Night);
    AntiGrav->EnterAntiGravMode(WallSurface, FVector(-1, 0, 0));
    EXPECT_TRUE(AntiGrav->GetAntiGravModeEnabled());
}

TEST_F(AntiGravEntryTest, TheEffectsCarryTheComponentAsSourceAndOnlyTheyAreRemovedByIt)
{
    // An effect of the same class from another source stays.
    FGameplayEffectContextHandle Other = Abilities->MakeEffectContext();
    Other.AddSourceObject(Character);
    // Source is the character here, while the mode applies its effects with the component as
    // source. The total therefore goes 1, 2, 1 over the entry and the stop, and the query by
    // source finds 1 in between.
    Abilities->ApplyGameplayEffectSpecToSelf(*Abilities->MakeOutgoingSpec(UTestAntiGravEffect::StaticClass(), 1.0f, Other).Data);
    AntiGrav->EnterAntiGravMode(WallSurface, FVector(-1, 0, 0));
    EXPECT_EQ(AntiGravEffects(), 2);
    FGameplayEffectQuery Query;
    Query.EffectSource = AntiGrav;
    EXPECT_THAT(Abilities->GetActiveEffects(Query), SizeIs(1));
    AntiGrav->StopAntiGravMode();
    EXPECT_FALSE(AntiGrav->GetAntiGravModeEnabled());
    EXPECT_EQ(AntiGravEffects(), 1);
    // The stop also has to give back what the entry took from the movement: a flag or modifier
    // left behind would go on acting on normal walking.
    EXPECT_FALSE(Movement->IsInAntiGravityMode());
    EXPECT_THAT(Movement->GetMovementModifiers(), IsEmpty());
}

TEST_F(AntiGravEntryTest, ASnapshotEndsOrRestartsTheModeAsItWasTaken)
{
    // Stored before the first entry, so that this snapshot stands for the mode being off in the
    // restore below.
    FAntiGravState Off;
    Off.Store(Character);
    EXPECT_FALSE(Off.bWasEnabled);

    Movement->SetGravityDirection(FVector(0, 0, -1));
    AntiGrav->EnterAntiGravMode(WallSurface, FVector(-1, 0, 0));
    FAntiGravState OnWall;
    OnWall.Store(Character);
    EXPECT_TRUE(OnWall.bWasEnabled);
    EXPECT_EQ(OnWall.Normal, FVector(-1, 0, 0));
    EXPECT_EQ(OnWall.GravityDirection, FVector(0, 0, -1));
    EXPECT_EQ(OnWall.AntiGravSurfaceHit.ImpactPoint, WallSurface.ImpactPoint);

    // Taken off, applied on: the mode ends.
    Off.Restore(Character);
    EXPECT_FALSE(AntiGrav->GetAntiGravModeEnabled());

    // Taken on the wall, applied on a ceiling: the mode restarts on the wall at once.
    AntiGrav->EnterAntiGravMode(CeilingSurface, FVector(0, 0, -1));
    // Turns gravity away from the stored one, so that the restore has something to put back. Had
    // it set gravity only after the entry, the previous up would be -(0, 0, 1) = (0, 0, -1) and
    // the check below would fail.
    Movement->SetGravityDirection(FVector(0, 0, 1));
    OnWall.Restore(Character);
    EXPECT_TRUE(AntiGrav->GetAntiGravModeEnabled());
    EXPECT_EQ(AntiGrav->AntiGravNormal, FVector(-1, 0, 0));
    EXPECT_EQ(AntiGrav->SurfaceHit.ImpactPoint, WallSurface.ImpactPoint);
    EXPECT_EQ(AntiGrav->PreviousUpDirection, FVector(0, 0, 1)) << "the stored gravity was set before the entry";
    // One effect and not two: the ceiling's effects went when the mode ended, before the restart
    // on the wall applied its own.
    EXPECT_EQ(AntiGravEffects(), 1);

    // Applied while off: the mode starts through the surface transition.
    AntiGrav->StopAntiGravMode();
    OnWall.Restore(Character);
    EXPECT_TRUE(AntiGrav->GetAntiGravModeEnabled());
    // Gravity is the stored one as well when the mode was off before the restore.
    EXPECT_EQ(Movement->GetGravityDirection(), FVector(0, 0, -1));

    // CreateEmpty is called on a filled snapshot to show that it gives default values and carries
    // nothing over from the object it is called on.
    const std::shared_ptr<FAntiGravState> Empty = OnWall.CreateEmpty();
    EXPECT_FALSE(Empty->bWasEnabled);
    EXPECT_EQ(Empty->Normal, FVector());
}

TEST_F(AntiGravEntryTest, TheSurfaceTransitionRefusesWalkableGroundAndBlockedTraversal)
{
    // The record still describes a wall; it is the normal given beside it that is judged. (0, 0,
    // 1) is walkable ground, so no mode starts.
    AntiGrav->BeginSurfaceTransition(WallSurface, FVector(0, 0, 1), EQuillstoneAntiGravStartTransitionType::None);
    EXPECT_FALSE(AntiGrav->GetAntiGravModeEnabled());
    // The normal is now a wall's, which the same call accepts once the tag is gone. This leaves
    // the tag as the only reason for the refusal.
    Abilities->AddLooseGameplayTag(TAG_Traversal_Blocked);
    AntiGrav->BeginSurfaceTransition(WallSurface, FVector(-1, 0, 0), EQuillstoneAntiGravStartTransitionType::None);
    EXPECT_FALSE(AntiGrav->GetAntiGravModeEnabled());
    Abilities->RemoveLooseGameplayTag(TAG_Traversal_Blocked);
    AntiGrav->BeginSurfaceTransition(WallSurface, FVector(-1, 0, 0), EQuillstoneAntiGravStartTransitionType::None);
    EXPECT_TRUE(AntiGrav->GetAntiGravModeEnabled());
    AntiGrav->BeginSurfaceTransition(CeilingSurface, FVector(0, 0, 1), EQuillstoneAntiGravStartTransitionType::None);
    EXPECT_FALSE(AntiGrav->GetAntiGravModeEnabled()) << "walkable ground ends a running mode";
}

TEST_F(AntiGravEntryTest, EnteringFromNoVisualsSwitchesTheTargetMaterialOnAndAttachesOnePooledEffect)
{
    USkeletalMeshComponent* Torso = Character->GetMesh();
    ASSERT_NE(Torso, nullptr);
    UMaterialInterface* Skin = NewObject<UMaterialInterface>(World());
    // Slot 1 and AntiGravMaterialIndex have to agree, since the mode replaces the material of that
    // slot only when it enters.
    Torso->SetMaterial(1, Skin);
    AntiGrav->AntiGravMaterialIndex = 1;
    AntiGrav->MaterialParam_AntiGravOn = FName("AntiGravOn");
    AntiGrav->AntiGravFX = NewObject<UNiagaraSystem>(World());

    AntiGrav->EnterAntiGravMode(WallSurface, FVector(-1, 0, 0));
    const auto* Dynamic = Cast<UMaterialInstanceDynamic>(Torso->GetMaterial(1));
    ASSERT_NE(Dynamic, nullptr);
    // The instance has to be made from the skin already in the slot, so that the parameter is
    // added on top of the character's own look.
    EXPECT_EQ(Dynamic->Parent, Skin);
    EXPECT_EQ(Dynamic->GetScalarParameterValue(FName("AntiGravOn")), std::optional<float>(1.0f));
    UNiagaraComponent* Effect = AntiGrav->AntiGravFXComponent;
    ASSERT_NE(Effect, nullptr);
    EXPECT_EQ(Effect->GetAttachParent(), Torso);
    // With manual release the pool doesn't take the component back when the effect finishes, so
    // the pointer held in AntiGravFXComponent stays its own until it is released.
    EXPECT_EQ(Effect->PoolingMethod, ENCPoolMethod::ManualRelease);
    EXPECT_TRUE(Effect->IsActive());

    // A live effect is kept when the mode starts again before it faded.
    AntiGrav->UpdateAntiGravVisuals(0.1f);
    AntiGrav->StopAntiGravMode();
    AntiGrav->EnterAntiGravMode(CeilingSurface, FVector(0, 0, -1));
    EXPECT_EQ(AntiGrav->AntiGravFXComponent, Effect);
}
