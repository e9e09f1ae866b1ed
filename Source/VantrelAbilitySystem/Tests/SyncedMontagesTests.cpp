/*
 * Runs the task that plays a montage on two characters at once and checks what it reports, moves
 * and leaves behind. The fixture builds a world with an owner and a target, grants the owner an
 * ability and hands that ability the target and both montages. A test adjusts the ability's public
 * fields, activates it, and may then advance the two meshes by hand. The task's delegates reach a
 * listener that appends lines to one shared list, so the assertions compare the exact sequence of
 * outputs. Fields must be set before activation, because the task receives them when it is
 * created.
 */
#include "VantrelAbilityTask_PlaySyncedMontages.h"
#include "VantrelGameplayAbilityBase.h"
#include "CharacterBaseAttributeSet.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffect.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimNotify.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Core/Paths.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// The list is static and outlives each test, so SetUp empties it. A test that activates twice
// clears it in between to judge the second run alone.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> Lines;
    return Lines;
}

// Notes what a task tells it as "Output name".
class USyncedTestListener : public UObject
{
    QS_CLASS(USyncedTestListener, UObject)
public:
    void Completed(FName) { Heard().push_back("Completed"); }
    void Interrupted(FName) { Heard().push_back("Interrupted"); }
    void Cancelled(FName) { Heard().push_back("Cancelled"); }
    void Begin(FName Notify) { Heard().push_back("Begin " + Notify.ToString()); }
    void End(FName Notify) { Heard().push_back("End " + Notify.ToString()); }
    // Binds one handler to each of the task's five outputs. It has to run before
    // ReadyForActivation, because an output can be broadcast during that call.
    void Listen(UVantrelAbilityTask_PlaySyncedMontages& Task)
    {
        using D = TScriptDelegate<void(FName)>;
        Task.OnCompleted.Add(D::Create(this, FName("Completed"), &USyncedTestListener::Completed));
        Task.OnInterrupted.Add(D::Create(this, FName("Interrupted"), &USyncedTestListener::Interrupted));
        Task.OnCancelled.Add(D::Create(this, FName("Cancelled"), &USyncedTestListener::Cancelled));
        Task.OnNotifyBegin.Add(D::Create(this, FName("Begin"), &USyncedTestListener::Begin));
        Task.OnNotifyEnd.Add(D::Create(this, FName("End"), &USyncedTestListener::End));
    }
};

// Plays its pair on activation with the test's settings.
class USyncedTestAbility : public UVantrelGameplayAbilityBase
{
    QS_CLASS(USyncedTestAbility, UVantrelGameplayAbilityBase)
public:
    // Creates a new task from the current fields, binds a new listener and starts the task last.
    // Nothing here ends the ability when the task finishes, so a test ends or cancels it before
    // activating again.
    void ActivateAbility(FGameplayAbilitySpecHandle, const FGameplayAbilityActorInfo*, const FGameplayEventData*) override
    {
        Task = UVantrelAbilityTask_PlaySyncedMontages::PlaySyncedMontages(this, FName("Synced"), OwnerMontage, Target, TargetMontage, 1.0f, bStop, Sync);
        Listener = NewObject<USyncedTestListener>(this);
        Listener->Listen(*Task);
        Task->ReadyForActivation();
    }
    // These fields are read at activation. Grant returns the instance that later activations run
    // on, so writing them between two activations changes the next run.
    UAnimMontage* OwnerMontage = nullptr;
    UAnimMontage* TargetMontage = nullptr;
    ACharacter* Target = nullptr;
    bool bStop = true;
    EBoneSyncType Sync = EBoneSyncType::None;
    // Replaced by each activation, so after a second one the tests see the newer task and its
    // listener.
    UVantrelAbilityTask_PlaySyncedMontages* Task = nullptr;
    USyncedTestListener* Listener = nullptr;
};

// Takes 10 from stamina, which an owner without stamina cannot pay.
class USyncedTestCostEffect : public UGameplayEffect
{
    QS_CLASS(USyncedTestCostEffect, UGameplayEffect)
public:
    USyncedTestCostEffect()
    {
        Modifiers.push_back({UCharacterBaseAttributeSet::GetStaminaAttribute(), EGameplayModOp::AddBase, FGameplayEffectModifierMagnitude(FScalableFloat(-10.0f))});
    }
};

class ASyncedTestCharacter : public ACharacter, public IAbilitySystemInterface
{
    QS_CLASS(ASyncedTestCharacter, ACharacter)
public:
    ASyncedTestCharacter() { AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem"); }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};
} // namespace

// The registrations stand outside the unnamed namespace, after the classes they name. The
// character's registration also declares its ability system interface.
QS_IMPLEMENT_CLASS(USyncedTestListener, "VantrelAbilitySystemTests")
QS_IMPLEMENT_CLASS(USyncedTestAbility, "VantrelAbilitySystemTests")
QS_IMPLEMENT_CLASS(USyncedTestCostEffect, "VantrelAbilitySystemTests")
QS_IMPLEMENT_CLASS(ASyncedTestCharacter, "VantrelAbilitySystemTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })

namespace
{
class SyncedMontagesTest : public testing::Test
{
protected:
    // The order matters: the content root must be set before Spawn loads the mesh asset, Grant
    // needs the owner's ability system, and the montages need their characters as outers.
    void SetUp() override
    {
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
        World = NewObject<UWorld>();
        World->InitWorld(nullptr, nullptr);
        World->BeginPlay();
        Heard().clear();
        Owner = Spawn(FVector(0, 0, 100));
        Target = Spawn(FVector(300, 0, 100));
        Ability = Grant();
        Ability->Target = Target;
        Ability->OwnerMontage = MakeMontage(Owner);
        Ability->TargetMontage = MakeMontage(Target);
    }
    // The world is cleaned up while its objects still exist, and the objects are destroyed after
    // that.
    void TearDown() override
    {
        World->CleanupWorld();
        DestroyAllObjects();
        FAssetRegistry::Get().ClearContentRoot();
    }
    // The actor info is initialised last, when the mesh already has its asset and its anim
    // instance.
    ASyncedTestCharacter* Spawn(const FVector& At)
    {
        auto* C = World->SpawnActor<ASyncedTestCharacter>();
        C->SetActorLocation(At);
        auto* Mesh = C->GetMesh();
        Mesh->SetSkinnedAsset(FContentLoader::LoadObject<USkeletalMesh>(FSoftObjectPath("/Game/Animation/SKM_Test")));
        Mesh->SetAnimInstance(NewObject<UAnimInstance>(Mesh));
        C->AbilitySystem->InitAbilityActorInfo(C, C);
        return C;
    }
    // One second, blending out over a quarter second.
    static UAnimMontage* MakeMontage(UObject* Outer)
    {
        auto* Sequence = NewObject<UAnimSequence>(Outer);
        Sequence->SequenceLength = 1.0f;
        auto* Montage = NewObject<UAnimMontage>(Outer);
        Montage->SequenceLength = 1.0f;
        // One segment covers the whole sequence, and the single section names no successor, so the
        // montage plays through once and ends.
        Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 1.0f}}});
        Montage->CompositeSections = {FCompositeSection{FName("A"), 0.0f, NAME_None}};
        Montage->BlendIn.SetBlendTime(0.0f);
        Montage->BlendOut.SetBlendTime(0.25f);
        return Montage;
    }
    // Keeps the handle for Activate and returns the ability's primary instance, which exists as
    // soon as the ability is granted and can therefore be configured before it runs.
    USyncedTestAbility* Grant()
    {
        Handle = Owner->AbilitySystem->GiveAbility(FGameplayAbilitySpec(USyncedTestAbility::StaticClass()));
        return Cast<USyncedTestAbility>(Owner->AbilitySystem->FindAbilitySpecFromHandle(Handle)->GetPrimaryInstance());
    }
    bool Activate() { return Owner->AbilitySystem->TryActivateAbility(Handle); }
    // Advances only the two meshes, a quarter second per frame; the world itself does not tick.
    // Six frames make 1.5 seconds, longer than the one-second montages.
    void Frames(int32 Count)
    {
        for (int32 I = 0; I < Count; ++I)
        {
            Owner->GetMesh()->TickPoseForMovement(0.25f);
            Target->GetMesh()->TickPoseForMovement(0.25f);
        }
    }
    // Looks in one direction only, so the tests ask once for each character.
    static bool Ignores(const ACharacter* C, const AActor* Other)
    {
        const auto& Ignored = C->GetCapsuleComponent()->GetMoveIgnoreActors();
        return std::any_of(Ignored.begin(), Ignored.end(), [&](const auto& A) { return A.Get() == Other; });
    }
    UAnimInstance* Anim(ACharacter* C) const { return C->GetMesh()->GetAnimInstance(); }

    UWorld* World = nullptr;
    ASyncedTestCharacter* Owner = nullptr;
    ASyncedTestCharacter* Target = nullptr;
    USyncedTestAbility* Ability = nullptr;
    FGameplayAbilitySpecHandle Handle;
};

TEST_F(SyncedMontagesTest, WithoutPlacementBothPlayAndTheCharactersIgnoreEachOtherUntilTheOwnerMontageEnds)
{
    ASSERT_TRUE(Activate());
    // Sync is still None, so the target must stay where it was spawned.
    EXPECT_EQ(Target->GetActorLocation(), FVector(300, 0, 100));
    EXPECT_NE(Anim(Owner)->GetActiveInstanceForMontage(Ability->OwnerMontage), nullptr);
    EXPECT_NE(Anim(Target)->GetActiveInstanceForMontage(Ability->TargetMontage), nullptr);
    EXPECT_NE(Ability->Task->OwnerMontageInstanceId, -1);
    EXPECT_TRUE(Ignores(Owner, Target));
    EXPECT_TRUE(Ignores(Target, Owner));
    Frames(6);
    // The match is exact: one completion, with no interruption or cancellation beside it.
    EXPECT_THAT(Heard(), testing::ElementsAre("Completed"));
    EXPECT_FALSE(Ignores(Owner, Target));
    EXPECT_FALSE(Ignores(Target, Owner));
    // The id returns to -1, the value that stands for no running montage instance.
    EXPECT_EQ(Ability->Task->OwnerMontageInstanceId, -1);
}

TEST_F(SyncedMontagesTest, OnlyTheNotifiesOfTheTwoMontagesAreForwarded)
{
    ASSERT_TRUE(Activate());
    FBranchingPointNotifyPayload Payload;
    // The notifies are broadcast by hand, and the id in the payload decides whether the task
    // passes them on. The last id belongs to neither montage, so "Other" must not be heard.
    Payload.MontageInstanceID = Ability->Task->TargetMontageInstanceId;
    Anim(Target)->OnPlayMontageNotifyBegin.Broadcast(FName("Pet"), Payload);
    Payload.MontageInstanceID = Ability->Task->OwnerMontageInstanceId;
    Anim(Owner)->OnPlayMontageNotifyEnd.Broadcast(FName("Grab"), Payload);
    Payload.MontageInstanceID = 12345;
    Anim(Target)->OnPlayMontageNotifyBegin.Broadcast(FName("Other"), Payload);
    EXPECT_THAT(Heard(), testing::ElementsAre("Begin Pet", "End Grab"));
}

TEST_F(SyncedMontagesTest, CancellingStopsTheOwnerMontageOnlyWhenAsked)
{
    ASSERT_TRUE(Activate());
    Ability->CancelAbility();
    EXPECT_THAT(Heard(), testing::ElementsAre("Interrupted"));
    // No frame has passed since the cancel, so the stopped montage is still listed as active while
    // its blend out is pending.
    EXPECT_TRUE(Anim(Owner)->GetActiveInstanceForMontage(Ability->OwnerMontage)->IsStopped());

    Heard().clear();
    Ability->bStop = false;
    ASSERT_TRUE(Activate());
    Ability->CancelAbility();
    // With bStop off, cancelling is silent and the owner's montage plays on, yet the task itself
    // still finishes.
    EXPECT_TRUE(Heard().empty());
    FAnimMontageInstance* Playing = Anim(Owner)->GetActiveInstanceForMontage(Ability->OwnerMontage);
    ASSERT_NE(Playing, nullptr);
    EXPECT_FALSE(Playing->IsStopped());
    EXPECT_TRUE(Ability->Task->IsFinished());
}

TEST_F(SyncedMontagesTest, AnOwnerMontageThatCannotStartCancelsAndMissingPiecesEndSilently)
{
    Ability->OwnerMontage = NewObject<UAnimMontage>(Owner); // no length
    ASSERT_TRUE(Activate());
    EXPECT_THAT(Heard(), testing::ElementsAre("Cancelled"));
    EXPECT_TRUE(Ability->Task->IsFinished());
    // The task has finished but the ability is still active, so it is ended before the next
    // activation.
    Ability->EndAbility();
    Heard().clear();
    // The owner's montage is still the one without length. It gave "Cancelled" with a target
    // present, so the silence now shows that the missing target takes precedence.
    Ability->Target = nullptr;
    ASSERT_TRUE(Activate());
    EXPECT_TRUE(Heard().empty());
    EXPECT_TRUE(Ability->Task->IsFinished());
}

TEST_F(SyncedMontagesTest, InstantPlacementPutsTheTargetWhereTheOwnersBoneWillBe)
{
    // No floor in this world: the capsule's centre stands the half height above the bone.
    Owner->SetActorRotation(FRotator(0, 30, 0));
    // The two yaws differ, so a rotation copied by mistake would show up in the translation-only
    // case.
    Target->SetActorRotation(FRotator(0, -45, 0));
    Ability->Sync = EBoneSyncType::InstantOnlyTranslation;
    ASSERT_TRUE(Activate());
    const FVector Bone = Owner->GetMesh()->GetSocketTransform(FName("root")).GetTranslation();
    const float HalfHeight = Target->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
    EXPECT_TRUE(Target->GetActorLocation().Equals(Bone + FVector(0, 0, HalfHeight), 1e-3));
    EXPECT_NEAR(Target->GetActorRotation().Yaw, -45.0, 1e-3) << "only the translation";
    Ability->EndAbility();

    Ability->Sync = EBoneSyncType::Instant;
    ASSERT_TRUE(Activate());
    // Full placement turns the target to the bone's yaw plus 90 degrees. The comparison does not
    // wrap angles, so a different owner yaw must keep that sum within the range in which the actor
    // reports its yaw.
    EXPECT_NEAR(Target->GetActorRotation().Yaw, Owner->GetMesh()->GetSocketTransform(FName("root")).Rotator().Yaw + 90.0, 1e-3);
}

TEST_F(SyncedMontagesTest, ManualCostHandlingChecksTheCostOnlyWhenSwitchedOn)
{
    // The owner has no stamina to pay this cost.
    Owner->AbilitySystem->AddAttributeSetSubobject(NewObject<UCharacterBaseAttributeSet>(Owner));
    // CheckCost is called directly, without activating. The cost is refused at first, passes once
    // manual handling is on, and is refused again when SetCheckCost(true) turns the check back on.
    Ability->CostGameplayEffectClass = USyncedTestCostEffect::StaticClass();
    EXPECT_FALSE(Ability->CheckCost(Handle, &Owner->AbilitySystem->GetAbilityActorInfo()));
    Ability->bManualCostHandling = true;
    EXPECT_TRUE(Ability->CheckCost(Handle, &Owner->AbilitySystem->GetAbilityActorInfo()));
    Ability->SetCheckCost(true);
    EXPECT_FALSE(Ability->CheckCost(Handle, &Owner->AbilitySystem->GetAbilityActorInfo()));
}
} // namespace
