#include "AbilityTestTypes.h"
#include "Abilities/AbilityTask_PlayMontageAndWait.h"
#include "Abilities/GameplayAbility.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
std::vector<FString>& MontageLog()
{
    static std::vector<FString> Lines;
    return Lines;
}
} // namespace

// Plays its montage through the task on activation and logs each outcome under its label.
class UMontageCaseAbility : public UGameplayAbility
{
    QS_CLASS(UMontageCaseAbility, UGameplayAbility)
public:
    void ActivateAbility(FGameplayAbilitySpecHandle, const FGameplayAbilityActorInfo*, const FGameplayEventData*) override
    {
        Task = UAbilityTask_PlayMontageAndWait::CreatePlayMontageAndWaitProxy(this, FName("Montage"), Montage, 1.0f, StartSection, bStopWhenAbilityEnds,
                                                                              RootMotionScale);
        auto Record = [this](const char* Outcome) { return [this, Outcome] { MontageLog().push_back(Label + " " + Outcome); }; };
        Task->OnBlendOut.AddLambda(Record("BlendOut"));
        Task->OnCompleted.AddLambda(Record("Completed"));
        Task->OnInterrupted.AddLambda(Record("Interrupted"));
        Task->OnCancelled.AddLambda(Record("Cancelled"));
        Task->ReadyForActivation();
    }

    UAnimMontage* Montage = nullptr;
    FString Label;
    FName StartSection;
    bool bStopWhenAbilityEnds = true;
    float RootMotionScale = 1.0f;
    UAbilityTask_PlayMontageAndWait* Task = nullptr;
};
QS_IMPLEMENT_CLASS(UMontageCaseAbility, "AbilitiesTests")

// An avatar that walks: a character with its own mesh and movement, and an ability system.
class AMontageTestWalker : public ACharacter, public IAbilitySystemInterface
{
    QS_CLASS(AMontageTestWalker, ACharacter)
public:
    AMontageTestWalker() { AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem"); }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};
QS_IMPLEMENT_CLASS(AMontageTestWalker, "AbilitiesTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })

// A character with the test skeleton's mesh (slot groups DefaultGroup and UpperBody); frames of a quarter second.
class MontageAbilityTest : public AbilityWorldTest
{
public:
    void SetUp() override
    {
        AbilityWorldTest::SetUp();
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
        MontageLog().clear();
        Character = World->SpawnActor<AAbilityTestCharacter>();
        Mesh = Cast<USkeletalMeshComponent>(Character->AddComponentByClass(USkeletalMeshComponent::StaticClass()));
        Mesh->SetSkinnedAsset(FContentLoader::LoadObject<USkeletalMesh>(FSoftObjectPath("/Game/Animation/SKM_Test")));
        Mesh->SetAnimInstance(NewObject<UAnimInstance>(Mesh));
        System().InitAbilityActorInfo(Character, Character);
    }
    void TearDown() override
    {
        AbilityWorldTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
    }
    UAbilitySystemComponent& System() const { return *Character->AbilitySystem; }
    UAnimInstance* Anim() const { return Mesh->GetAnimInstance(); }
    // One second in sections A [0, 0.5) and B [0.5, 1), blending in at once and out over a quarter second.
    UAnimMontage* MakeMontage(FName Slot = FName("DefaultSlot"))
    {
        auto* Sequence = NewObject<UAnimSequence>(Character);
        Sequence->SequenceLength = 1.0f;
        auto* Montage = NewObject<UAnimMontage>(Character);
        Montage->SequenceLength = 1.0f;
        Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{Slot, {FAnimSegment{Sequence, 0.0f, 0.0f, 1.0f}}});
        Montage->CompositeSections = {FCompositeSection{FName("A"), 0.0f, FName("B")}, FCompositeSection{FName("B"), 0.5f, NAME_None}};
        Montage->BlendIn.SetBlendTime(0.0f);
        Montage->BlendOut.SetBlendTime(0.25f);
        return Montage;
    }
    UMontageCaseAbility* Grant(UAnimMontage* Montage, const char* Label) { return Grant(System(), Montage, Label); }
    static UMontageCaseAbility* Grant(UAbilitySystemComponent& On, UAnimMontage* Montage, const char* Label)
    {
        const FGameplayAbilitySpecHandle Handle = On.GiveAbility(FGameplayAbilitySpec(UMontageCaseAbility::StaticClass()));
        auto* Ability = Cast<UMontageCaseAbility>(On.FindAbilitySpecFromHandle(Handle)->GetPrimaryInstance());
        Ability->Montage = Montage;
        Ability->Label = Label;
        return Ability;
    }
    bool Activate(const UGameplayAbility* Ability) { return Activate(System(), Ability); }
    static bool Activate(UAbilitySystemComponent& On, const UGameplayAbility* Ability)
    {
        for (const FGameplayAbilitySpec& Spec : On.GetActivatableAbilities())
        {
            if (Spec.GetPrimaryInstance() == Ability)
            {
                return On.TryActivateAbility(Spec.Handle);
            }
        }
        return false;
    }
    void Frames(int32 Count)
    {
        for (int32 I = 0; I < Count; ++I)
        {
            Mesh->TickPoseForMovement(0.25f);
        }
    }

    AAbilityTestCharacter* Character = nullptr;
    USkeletalMeshComponent* Mesh = nullptr;
};

// Each case plays A's montage, acts after one frame, then runs the montage out; the log after the act and at the
// end, and whether the task was still running after the act.
TEST_F(MontageAbilityTest, PlayMontageAndWaitReportsEachOutcomeOnceAndEndsWhenItsMontageDoes)
{
    struct FCase
    {
        const char* Name;
        std::function<void(MontageAbilityTest&, UMontageCaseAbility& A)> Act;
        std::vector<FString> AfterAct;
        bool bTaskRunsAfterAct;
        std::vector<FString> AtEnd;
    };
    const std::vector<FCase> Cases = {
        {"completed", [](auto&, auto&) {}, {}, true, {"A BlendOut", "A Completed"}},
        // A stop from outside is a blend-out, not an interruption: the end completes the task.
        {"blended out before completion", [](auto& T, auto& A) { T.Anim()->Montage_Stop(0.25f, A.Montage); }, {"A BlendOut"}, true, {"A BlendOut", "A Completed"}},
        {"interrupted by another montage of the same slot group",
         [](auto& T, auto&) { T.Activate(T.Grant(T.MakeMontage(FName("Override")), "B")); },
         {"A Interrupted"},
         false,
         {"A Interrupted", "B BlendOut", "B Completed"}},
        {"another slot group plays alongside", [](auto& T, auto&) { T.Activate(T.Grant(T.MakeMontage(FName("UpperBodySlot")), "B")); }, {}, true,
         {"A BlendOut", "A Completed", "B BlendOut", "B Completed"}},
        // The task stops its montage itself: the blend-out that follows is no outcome.
        {"cancelled with the ability", [](auto&, auto& A) { A.CancelAbility(); }, {"A Interrupted"}, false, {"A Interrupted"}},
        {"ended with the ability", [](auto&, auto& A) { A.EndAbility(); }, {}, false, {}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        MontageLog().clear();
        UMontageCaseAbility* A = Grant(MakeMontage(), "A");
        ASSERT_TRUE(Activate(A));
        Frames(1);
        Case.Act(*this, *A);
        EXPECT_EQ(MontageLog(), Case.AfterAct);
        EXPECT_EQ(A->Task->IsActive(), Case.bTaskRunsAfterAct);
        Frames(6);
        EXPECT_EQ(MontageLog(), Case.AtEnd);
        EXPECT_TRUE(A->Task->IsFinished());
        EXPECT_FALSE(Anim()->IsAnyMontagePlaying());
        EXPECT_EQ(System().GetCurrentMontage(), nullptr);
        EXPECT_EQ(System().GetAnimatingAbility(), nullptr);
        A->EndAbility();
    }
}

TEST_F(MontageAbilityTest, EndingTheAbilityStopsTheMontageOverItsBlendOutUnlessTheTaskKeepsIt)
{
    for (const bool bStop : {true, false})
    {
        SCOPED_TRACE(bStop ? "stops" : "keeps");
        UMontageCaseAbility* A = Grant(MakeMontage(), "A");
        A->bStopWhenAbilityEnds = bStop;
        ASSERT_TRUE(Activate(A));
        Frames(1);
        A->CancelAbility();
        const FAnimMontageInstance* Instance = Anim()->GetInstanceForMontage(A->Montage);
        ASSERT_NE(Instance, nullptr);
        EXPECT_EQ(Instance->IsStopped(), bStop);
        EXPECT_FLOAT_EQ(Instance->GetBlendTime(), bStop ? 0.25f : 0.0f);
        // Either way it stays the component's current montage until it ends.
        EXPECT_EQ(System().GetCurrentMontage(), A->Montage);
        Frames(1);
        EXPECT_EQ(Anim()->Montage_IsActive(A->Montage), !bStop);
        EXPECT_EQ(System().GetCurrentMontage(), bStop ? nullptr : A->Montage);
        Frames(4);
    }
    EXPECT_THAT(MontageLog(), ElementsAre("A Interrupted"));
}

TEST_F(MontageAbilityTest, AMontageThatCannotPlayCancelsTheTaskAtActivation)
{
    auto* NoTracks = NewObject<UAnimMontage>(Character);
    for (UAnimMontage* Montage : {static_cast<UAnimMontage*>(nullptr), NoTracks})
    {
        MontageLog().clear();
        FLogCapture Capture;
        UMontageCaseAbility* A = Grant(Montage, "A");
        ASSERT_TRUE(Activate(A));
        EXPECT_THAT(MontageLog(), ElementsAre("A Cancelled"));
        EXPECT_TRUE(A->Task->IsFinished());
        EXPECT_TRUE(A->IsActive()); // the ability decides what a cancelled montage means
        EXPECT_TRUE(Capture.Contains("PlayMontageAndWait: "));
        EXPECT_EQ(System().GetAnimatingAbility(), nullptr);
        A->EndAbility();
    }

    // An avatar without a mesh plays nothing either.
    auto* Bare = World->SpawnActor<AAbilityTestCharacter>();
    Bare->AbilitySystem->InitAbilityActorInfo(Bare, Bare);
    FLogCapture Capture;
    EXPECT_EQ(Bare->AbilitySystem->PlayMontage(GetMutableDefault<UMontageCaseAbility>(), {}, MakeMontage(), 1.0f), 0.0f);
    EXPECT_TRUE(Capture.Contains("PlayMontage: " + Bare->AbilitySystem->GetPathName() + " was given no avatar with an anim instance"));
}

TEST_F(MontageAbilityTest, TheHookKeepsTheAnimatingAbilityAndItsMontageUntilThatPlayingEnds)
{
    UMontageCaseAbility* A = Grant(nullptr, "A");
    UMontageCaseAbility* B = Grant(nullptr, "B");
    UAnimMontage* First = MakeMontage();
    UAnimMontage* Second = MakeMontage(FName("UpperBodySlot"));

    // From a named section; the answer is the montage's length.
    EXPECT_FLOAT_EQ(System().PlayMontage(A, A->GetCurrentActivationInfo(), First, 1.0f, FName("B")), 1.0f);
    EXPECT_FLOAT_EQ(Anim()->Montage_GetPosition(First), 0.5f);
    EXPECT_EQ(System().GetAnimatingAbility(), A);
    EXPECT_EQ(System().GetCurrentMontage(), First);
    EXPECT_EQ(A->GetCurrentMontage(), First);

    // A replay of the same montage is a new playing: the old one, blending out under the new blend-in, clears
    // nothing when it ends.
    First->BlendIn.SetBlendTime(0.25f);
    System().PlayMontage(A, {}, First, 1.0f);
    EXPECT_FLOAT_EQ(Anim()->Montage_GetPosition(First), 0.0f);
    Frames(1);
    EXPECT_EQ(Anim()->GetMontageInstances().size(), 1u);
    EXPECT_EQ(System().GetAnimatingAbility(), A);
    EXPECT_EQ(System().GetCurrentMontage(), First);

    // Another ability's montage takes the hook; the first montage plays on in its own slot group.
    System().PlayMontage(B, {}, Second, 1.0f);
    EXPECT_EQ(System().GetAnimatingAbility(), B);
    EXPECT_EQ(System().GetCurrentMontage(), Second);
    EXPECT_EQ(A->GetCurrentMontage(), nullptr);
    EXPECT_TRUE(Anim()->Montage_IsPlaying(First));

    // Clearing is the animating ability's alone; the montage plays on.
    System().ClearAnimatingAbility(A);
    EXPECT_EQ(System().GetAnimatingAbility(), B);
    System().ClearAnimatingAbility(B);
    EXPECT_EQ(System().GetCurrentMontage(), nullptr);
    EXPECT_EQ(B->GetCurrentMontage(), nullptr);
    EXPECT_TRUE(Anim()->Montage_IsPlaying(Second));
    System().CurrentMontageStop(); // nothing is current
    EXPECT_TRUE(Anim()->Montage_IsPlaying(Second));

    // The stop blends out over the montage's blend-out, or the given time; the hook lets go when the montage ends.
    System().PlayMontage(B, {}, Second, 1.0f);
    System().CurrentMontageStop();
    EXPECT_FLOAT_EQ(Anim()->GetActiveInstanceForMontage(Second)->GetBlendTime(), 0.25f);
    EXPECT_EQ(System().GetAnimatingAbility(), B);
    Frames(1);
    EXPECT_EQ(System().GetAnimatingAbility(), nullptr);
    EXPECT_EQ(B->GetCurrentMontage(), nullptr);
    System().PlayMontage(B, {}, Second, 1.0f);
    System().CurrentMontageStop(0.0f);
    EXPECT_EQ(System().GetCurrentMontage(), nullptr);

    // Refusals change nothing.
    System().PlayMontage(A, {}, First, 1.0f);
    FLogCapture Capture;
    EXPECT_EQ(System().PlayMontage(nullptr, {}, Second, 1.0f), 0.0f);
    EXPECT_EQ(System().PlayMontage(B, {}, nullptr, 1.0f), 0.0f);
    EXPECT_EQ(System().PlayMontage(B, {}, Second, 0.0f), 0.0f);
    EXPECT_EQ(Capture.Count("PlayMontage: "), 2);
    EXPECT_EQ(System().GetAnimatingAbility(), A);
    EXPECT_EQ(System().GetCurrentMontage(), First);
}

TEST_F(MontageAbilityTest, AnAbilityEndedByItsNextMontagesPlayDoesNotLeaveThatMontagePlaying)
{
    // The first task's interruption ends the ability while the second task's play is still under way.
    UMontageCaseAbility* A = Grant(MakeMontage(), "A");
    ASSERT_TRUE(Activate(A));
    A->Task->OnInterrupted.AddLambda([A] { A->EndAbility(); });
    UAnimMontage* Next = MakeMontage();
    auto* Second = UAbilityTask_PlayMontageAndWait::CreatePlayMontageAndWaitProxy(A, FName("Next"), Next);
    Second->OnInterrupted.AddLambda([] { MontageLog().push_back("Next Interrupted"); });
    Second->ReadyForActivation();
    EXPECT_THAT(MontageLog(), ElementsAre("A Interrupted"));
    EXPECT_FALSE(A->IsActive());
    EXPECT_TRUE(Second->IsFinished());
    EXPECT_FALSE(Anim()->Montage_IsPlaying(Next));
    Frames(1);
    EXPECT_FALSE(Anim()->Montage_IsActive(Next));
}

// On a character avatar the task's translation scale holds while its montage plays and a scale it set goes back to 1
// when the montage blends out or the task stops it; the actor info carries the avatar's mesh and movement.
TEST_F(MontageAbilityTest, PlayMontageAndWaitScalesTheAvatarCharactersRootMotionWhileItsMontagePlays)
{
    EXPECT_EQ(System().GetAbilityActorInfo().MovementComponent.Get(), nullptr); // an avatar that does not move
    auto* Walker = World->SpawnActor<AMontageTestWalker>();
    UAbilitySystemComponent& Walks = *Walker->AbilitySystem;
    Walks.InitAbilityActorInfo(Walker, Walker);
    EXPECT_EQ(Walks.GetAbilityActorInfo().MovementComponent.Get(), Walker->GetCharacterMovement());
    ASSERT_EQ(Walks.GetAbilityActorInfo().SkeletalMeshComponent.Get(), Walker->GetMesh());
    USkeletalMeshComponent* WalkerMesh = Walker->GetMesh();
    WalkerMesh->SetSkinnedAsset(FContentLoader::LoadObject<USkeletalMesh>(FSoftObjectPath("/Game/Animation/SKM_Test")));
    WalkerMesh->SetAnimInstance(NewObject<UAnimInstance>(WalkerMesh));

    struct FCase
    {
        const char* Name;
        float TaskScale;
        std::function<void(UMontageCaseAbility&)> Act; // after the first frame
        float WhilePlaying;
        float AtEnd;
    };
    const std::vector<FCase> Cases = {
        {"blends out by itself", 0.5f, [](auto&) {}, 0.5f, 1.0f},
        {"stopped by the task when the ability is cancelled", 0.0f, [](auto& A) { A.CancelAbility(); }, 0.0f, 1.0f},
        {"the default scale leaves the character's own", 1.0f, [](auto&) {}, 0.3f, 0.3f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Walker->SetAnimRootMotionTranslationScale(0.3f);
        UMontageCaseAbility* A = Grant(Walks, MakeMontage(), "W");
        A->RootMotionScale = Case.TaskScale;
        ASSERT_TRUE(Activate(Walks, A));
        WalkerMesh->TickPoseForMovement(0.25f);
        EXPECT_FLOAT_EQ(Walker->GetAnimRootMotionTranslationScale(), Case.WhilePlaying);
        Case.Act(*A);
        for (int32 Frame = 0; Frame < 6; ++Frame)
            WalkerMesh->TickPoseForMovement(0.25f);
        EXPECT_FALSE(WalkerMesh->GetAnimInstance()->IsAnyMontagePlaying());
        EXPECT_FLOAT_EQ(Walker->GetAnimRootMotionTranslationScale(), Case.AtEnd);
        A->EndAbility();
    }
}
