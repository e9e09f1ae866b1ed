// The humanoid: its meshes as built, its tick requests, its body-type tag, overlays, loading and the save system.
#include "Abilities/AbilitySystemComponent.h"
#include "AllocationCounter.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponentBudgeted.h"
#include "Appearance/AppearanceBase.h"
#include "Appearance/AppearanceComponent.h"
#include "Audio/AudioCharacterFoleyComponent.h"
#include "Characters/HumanoidCharacter.h"
#include "Characters/Meshes/QuillstoneLeaderMeshComponent.h"
#include "Characters/QuillstoneCharacterMovement.h"
#include "EngineTestFixture.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/MaterialInterface.h"
#include "LipSync/JaliAnimationComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraAITags.h"
#include "OstraCharacterMovement.h"
#include "OstraHorse.h"
#include "PresentationDoubles.h"
#include "SaveSystemDouble.h"
#include "Traversal/Ladders/CharacterLadderUserComponent.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The face layers share one group, so linking one replaces another.
class UTestFaceLayers : public UAnimLayerInterface
{
    QS_CLASS(UTestFaceLayers, UAnimLayerInterface)
};
class ITestFaceLayers
{
    QS_INTERFACE(UTestFaceLayers)
};
// Registers ITestFaceLayers for itself, and the cinematic and gameplay layers derive from it. All
// three therefore answer to the same interface, and the linked class alone tells which default was
// chosen.
class UTestLinkedFaceLayer : public UAnimInstance, public ITestFaceLayers
{
    QS_CLASS(UTestLinkedFaceLayer, UAnimInstance)
};
class UTestCinematicFaceLayer : public UTestLinkedFaceLayer
{
    QS_CLASS(UTestCinematicFaceLayer, UTestLinkedFaceLayer)
};
class UTestGameplayFaceLayer : public UTestLinkedFaceLayer
{
    QS_CLASS(UTestGameplayFaceLayer, UTestLinkedFaceLayer)
};

// The asset the next test humanoid's main mesh gets before its begin play.
USkeletalMesh* GNextMainMeshAsset = nullptr;

// Replaces the appearance, decal and cinematic hooks with recorders that don't call the base, so a
// test sees that a hook was reached and with what, without its real work. The three face-layer
// getters each return a different class, so the layer found on the head shows which getter was
// used.
class ATestHumanoid : public AHumanoidCharacter
{
    QS_CLASS(ATestHumanoid, AHumanoidCharacter)
public:
    ATestHumanoid()
    {
        // With no asset set, the mesh keeps what the base constructor gave it. The pointer is read
        // here but not cleared, so humanoids spawned later in the same test get the same asset
        // until it is changed.
        if (GNextMainMeshAsset)
        {
            GetMesh()->SetSkinnedAsset(GNextMainMeshAsset);
        }
    }
    void ApplyAppearanceFromInventory() override { ++AppearancesApplied; }
    int32 AppearancesApplied = 0;
    TSubclassOf<UAnimInstance> GetDefaultLinkedFaceAnimLayer() const override { return UTestLinkedFaceLayer::StaticClass(); }
    TSubclassOf<UAnimInstance> GetDefaultFaceAnimLayer() const override { return UTestCinematicFaceLayer::StaticClass(); }
    TSubclassOf<UAnimInstance> GetDefaultGameplayFaceAnimLayer() const override { return UTestGameplayFaceLayer::StaticClass(); }
    // Keeps only the latest call. The list is copied, so a test can compare its order after the
    // caller's vector is gone.
    void SetSkinnedDecalMeshes(USkeletalMeshComponent* MainMesh, const std::vector<USkinnedMeshComponent*>& AttachedMeshes) override
    {
        DecalMain = MainMesh;
        DecalAttached = AttachedMeshes;
    }
    void RefreshCinematicSetup() override { ++CinematicSetupRefreshes; }
    USkeletalMeshComponent* DecalMain = nullptr;
    std::vector<USkinnedMeshComponent*> DecalAttached;
    int32 CinematicSetupRefreshes = 0;
    // The face layer linked on the head now.
    const UClass* LinkedFaceLayer() const
    {
        // Asks for each class in turn and accepts an instance only if its class is exactly that
        // one. The other two layers derive from UTestLinkedFaceLayer, so without the exact
        // comparison a cinematic or gameplay instance could pass for the default. The answer is
        // null when none of the three is linked.
        for (const UClass* Layer : {UTestLinkedFaceLayer::StaticClass(), UTestCinematicFaceLayer::StaticClass(), UTestGameplayFaceLayer::StaticClass()})
        {
            const UAnimInstance* Linked = HeadMesh->GetLinkedAnimLayerInstanceByClass(Layer);
            if (Linked && Linked->GetClass() == Layer)
                return Layer;
        }
        return nullptr;
    }
};
} // namespace

QS_IMPLEMENT_ABSTRACT_CLASS(UTestFaceLayers, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestLinkedFaceLayer, "QuillstoneTests", [](auto& C) { C.template Interface<ITestFaceLayers>(); })
QS_IMPLEMENT_CLASS(UTestCinematicFaceLayer, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestGameplayFaceLayer, "QuillstoneTests")
QS_IMPLEMENT_CLASS(ATestHumanoid, "QuillstoneTests")

namespace
{
// Gives each test its own world with a save system and a cinematic subsystem the test can drive by
// hand. Tests raise events or fill in participants on these doubles, then look at what the
// humanoid did.
class HumanoidTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles are installed before the base fixture sets up and uninstalled after it has
        // torn down, so they are in place for as long as anything the base fixture builds. The
        // first list holds the doubles and the second, in the same order, the types they stand in
        // for.
        FServiceDoubles::Install({UTestSaveSystem::StaticClass(), UTestCinematics::StaticClass()}, {USaveSystemInterface::StaticClass(), UCinematicSubsystem::StaticClass()});
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        // The pointer is global and outlives the test, while the asset was created in this test's
        // world. Left set, it would give the next test's humanoids a mesh from a world that is
        // gone.
        GNextMainMeshAsset = nullptr;
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    ATestHumanoid* Spawn() const { return World()->SpawnActor<ATestHumanoid>(); }
    // The cast gives null if the installed save system is not the double. Callers use the result
    // unchecked, so they depend on SetUp having installed it.
    UTestSaveSystem* Saves() const { return Cast<UTestSaveSystem>(GetSaveSystem()); }
    UTestCinematics* Cinematics() const { return World()->GetSubsystem<UTestCinematics>(); }
    // A humanoid whose head has a face anim instance.
    ATestHumanoid* SpawnWithFace() const
    {
        ATestHumanoid* Humanoid = Spawn();
        Humanoid->HeadMesh->SetAnimInstance(NewObject<UAnimInstance>(Humanoid->HeadMesh));
        return Humanoid;
    }
};
} // namespace

TEST_F(HumanoidTest, BuildsItsMeshesWithTheirNamesClassesAndAttachments)
{
    AHumanoidCharacter* Humanoid = Spawn();
    USkeletalMeshComponent* Leader = Humanoid->LeaderMesh;
    ASSERT_NE(Leader, nullptr);
    EXPECT_EQ(Leader, Humanoid->GetMesh());
    EXPECT_EQ(Leader->GetClass(), UQuillstoneLeaderMeshComponent::StaticClass());
    EXPECT_EQ(Leader->GetAttachParent(), Humanoid->GetCapsuleComponent());

    struct FCase
    {
        UActorComponent* Component;
        const char* Name;
        const UClass* Class;
        USceneComponent* Parent; // for the meshes
    };
    // The order of the rows is part of the test, because each component must have been created
    // after the one in the row above. Hair comes before the head although it is attached to it, so
    // creation order and attachment are checked separately. A null parent marks a row that is not
    // a mesh, and the loop skips the attachment check for it.
    const FCase Cases[] = {
        {Humanoid->LadderComponent, "LadderUser", UCharacterLadderUserComponent::StaticClass(), nullptr},
        {Humanoid->AppearanceComponent, "Appearance", UAppearanceComponent::StaticClass(), nullptr},
        {Humanoid->HairMesh, "Hair Mesh", USkeletalMeshComponentBudgeted::StaticClass(), Humanoid->HeadMesh},
        {Humanoid->HeadMesh, "Face Mesh", UQuillstoneLeaderMeshComponent::StaticClass(), Leader},
        {Humanoid->BeardMeshComponent, "Beard", USkeletalMeshComponentBudgeted::StaticClass(), Humanoid->HeadMesh},
        {Humanoid->EyebrowMeshComponent, "Eyebrows", USkeletalMeshComponentBudgeted::StaticClass(), Humanoid->HeadMesh},
        {Humanoid->TorsoMesh, "Torso Mesh", USkeletalMeshComponentBudgeted::StaticClass(), Leader},
        {Humanoid->HandMesh, "Hand Mesh", USkeletalMeshComponentBudgeted::StaticClass(), Leader},
        {Humanoid->LegMesh, "Leg Mesh", USkeletalMeshComponentBudgeted::StaticClass(), Leader},
        {Humanoid->FeetMesh, "Feet Mesh", USkeletalMeshComponentBudgeted::StaticClass(), Leader},
        {Humanoid->JaliAnimation, "JaliAnimation", UJaliAnimationComponent::StaticClass(), nullptr},
        {Humanoid->AudioCharacterFoleyComponent, "AudioCharacterFoleyComponent", UAudioCharacterFoleyComponent::StaticClass(), nullptr},
    };
    // Created in this order, after the bases' components.
    const std::vector<UActorComponent*>& Owned = Humanoid->GetComponents();
    // Turns a component into its index in the actor's list, so creation order can be compared as
    // numbers.
    auto PositionOf = [&](const UActorComponent* Component) { return std::find(Owned.begin(), Owned.end(), Component) - Owned.begin(); };
    for (size_t Index = 0; Index < std::size(Cases); ++Index)
    {
        const FCase& Case = Cases[Index];
        ASSERT_NE(Case.Component, nullptr) << Case.Name;
        EXPECT_EQ(Case.Component->GetName(), Case.Name);
        EXPECT_EQ(Case.Component->GetClass(), Case.Class) << Case.Name;
        // The first row has no predecessor. Later rows need only a higher index than the one
        // before, so other components may stand in between.
        if (Index > 0)
        {
            EXPECT_LT(PositionOf(Cases[Index - 1].Component), PositionOf(Case.Component)) << Case.Name;
        }
        // The ladder, appearance, lip-sync and foley components are not skeletal meshes and stop
        // here. What follows holds for the body part meshes only.
        auto* Mesh = Cast<USkeletalMeshComponent>(Case.Component);
        if (!Mesh)
        {
            continue;
        }
        EXPECT_EQ(Mesh->GetAttachParent(), Case.Parent) << Case.Name;
        EXPECT_TRUE(Mesh->bUseBoundsFromLeaderPoseComponent) << Case.Name;
        EXPECT_TRUE(Mesh->bUseAttachParentBound) << Case.Name;
        EXPECT_FALSE(Mesh->bReceivesDecals) << Case.Name;
        EXPECT_FALSE(Mesh->bAutoActivate) << Case.Name;
        EXPECT_FALSE(Mesh->PrimaryComponentTick.bStartWithTickEnabled) << Case.Name;
        // This must succeed for the head too, whose class is UQuillstoneLeaderMeshComponent, so
        // that class has to stay derived from the budgeted mesh.
        const auto* Budgeted = Cast<USkeletalMeshComponentBudgeted>(Mesh);
        ASSERT_NE(Budgeted, nullptr) << Case.Name;
        EXPECT_TRUE(Budgeted->bAutoRegisterWithBudgetAllocator && Budgeted->bAutoCalculateSignificance && Budgeted->bShouldUseActorRenderedFlag) << Case.Name;
    }
    // The leader: fixed bounds of its own, no decals, on the budget; overlaps after animation only with the variable.
    EXPECT_TRUE(Leader->bComponentUseFixedSkelBounds);
    // The body parts take their bounds from the leader or their attach parent, so these two flags,
    // true on every part above, have to be false on the leader itself.
    EXPECT_FALSE(Leader->bUseBoundsFromLeaderPoseComponent);
    EXPECT_FALSE(Leader->bUseAttachParentBound);
    EXPECT_FALSE(Leader->bReceivesDecals);
    EXPECT_FALSE(Leader->bUpdateOverlapsOnAnimationFinalize);
    EXPECT_TRUE(Cast<USkeletalMeshComponentBudgeted>(Leader)->bAutoCalculateSignificance);
    // Every skeletal mesh was told to keep its kinematic bodies off the pose.
    for (USkeletalMeshComponent* Mesh : Humanoid->GetComponents<USkeletalMeshComponent>())
    {
        EXPECT_EQ(Mesh->LastKinematicBonesUpdate, EKinematicBonesUpdateToPhysics::SkipAllBones) << Mesh->GetName();
    }
}

TEST_F(HumanoidTest, AnswersTheMeshOfEachSingleBodyPartAndNullForCombinations)
{
    AHumanoidCharacter* Humanoid = Spawn();
    // Each part has one bit, from hair at 1 to eyebrows at 128. The value 3 is hair and head
    // together and 255 is all eight, so neither names a single mesh and both answer null, as does
    // 0.
    const std::pair<uint8, USkeletalMeshComponent*> Cases[] = {
        {0, nullptr}, {1, Humanoid->HairMesh}, {2, Humanoid->HeadMesh}, {3, nullptr}, {4, Humanoid->BeardMeshComponent}, {8, Humanoid->TorsoMesh},
        {16, Humanoid->HandMesh}, {32, Humanoid->LegMesh}, {64, Humanoid->FeetMesh}, {128, Humanoid->EyebrowMeshComponent}, {255, nullptr}};
    for (const auto& [Bits, Expected] : Cases)
    {
        // Built from the raw number so that 0 and combined bits can be passed as well as single
        // parts.
        EXPECT_EQ(Humanoid->GetMeshComponentByBodyMeshType(EBodyMeshType(Bits)), Expected) << int32(Bits);
    }
}

TEST_F(HumanoidTest, AHumanoidMountsOnlyWhenNotRidingAndGetsOffOnlyWhileRiding)
{
    AHumanoidCharacter* Humanoid = Spawn();
    auto* Horse = World()->SpawnActor<AOstraHorse>();
    const FOstraHorseRiderDismountInfo Info;
    EXPECT_TRUE(Humanoid->CanMountHorse());
    EXPECT_FALSE(Humanoid->CanDismountHorse(Info));
    // An assertion rather than an expectation, because the checks below mean nothing unless the
    // humanoid is really mounted.
    ASSERT_TRUE(Horse->RiderMount(Humanoid, FOstraHorseRiderMountInfo()));
    EXPECT_FALSE(Humanoid->CanMountHorse());
    EXPECT_TRUE(Horse->CanRiderDismount(Info));
    EXPECT_FALSE(World()->SpawnActor<AOstraHorse>()->RiderMount(Humanoid, FOstraHorseRiderMountInfo())) << "one horse at a time";
    ASSERT_TRUE(Horse->RiderDismount(Info));
    EXPECT_TRUE(Humanoid->CanMountHorse());
    // The movement's own rider state counts as riding too.
    auto* Movement = Cast<UOstraCharacterMovement>(Humanoid->GetCharacterMovement());
    ASSERT_NE(Movement, nullptr);
    // The humanoid has just left its horse and could mount again, so this flag is the only thing
    // that changes. It must turn both answers around by itself, with no horse involved.
    Movement->SetRidingHorse(true);
    EXPECT_FALSE(Humanoid->CanMountHorse());
    EXPECT_TRUE(Humanoid->CanDismountHorse(Info));
}

TEST_F(HumanoidTest, TheMostTickingRequestWinsAndGarmentsTickMontagesWithoutRequests)
{
    AHumanoidCharacter* Humanoid = Spawn();
    // The garment is put straight into the appearance component's slot map, without applying an
    // appearance. The humanoid has to find it there when it passes on the tick option.
    auto* Garment = Cast<USkinnedMeshComponent>(Humanoid->AddComponentByClass(USkeletalMeshComponentBudgeted::StaticClass()));
    Humanoid->AppearanceComponent->SpawnedGarmentMeshComponents[EAppearanceSlot::Torso].SpawnedMeshComponent = Garment;
    using E = EVisibilityBasedAnimTickOption;
    struct FStep
    {
        const char* What;
        std::function<void()> Do;
        E Expected;
        E ExpectedGarment;
    };
    // The steps build on each other, so their order matters. Combat asks for montages and bones,
    // then death adds a stronger request and wins. Resetting "Death", the category HandleDeath
    // files its request under, brings Combat's option back because that request was still held.
    // Once Combat is reset too, the body falls back to OnlyTickPoseWhenRendered, while the garment
    // falls back to OnlyTickMontagesWhenNotRendered.
    const FStep Steps[] = {
        {"a second category asks for montages and bones", [&] { Humanoid->RequestVisAnimTick(FName("Combat"), E::OnlyTickMontagesAndRefreshBonesWhenPlayingMontages); },
         E::OnlyTickMontagesAndRefreshBonesWhenPlayingMontages, E::OnlyTickMontagesAndRefreshBonesWhenPlayingMontages},
        {"death asks for everything", [&] { Humanoid->HandleDeath(); }, E::AlwaysTickPoseAndRefreshBones, E::AlwaysTickPoseAndRefreshBones},
        {"death reset", [&] { Humanoid->ResetVisAnimTick(FName("Death")); }, E::OnlyTickMontagesAndRefreshBonesWhenPlayingMontages,
         E::OnlyTickMontagesAndRefreshBonesWhenPlayingMontages},
        {"no requests", [&] { Humanoid->ResetVisAnimTick(FName("Combat")); }, E::OnlyTickPoseWhenRendered, E::OnlyTickMontagesWhenNotRendered},
    };
    for (const FStep& Step : Steps)
    {
        Step.Do();
        EXPECT_EQ(Humanoid->GetCurrentVisAnimTickOption(), Step.Expected) << Step.What;
        for (USkeletalMeshComponent* Mesh : {Humanoid->LeaderMesh, Humanoid->HairMesh, Humanoid->HeadMesh, Humanoid->FeetMesh})
        {
            EXPECT_EQ(Mesh->VisibilityBasedAnimTickOption, Step.Expected) << Step.What << ": " << Mesh->GetName();
        }
        EXPECT_EQ(Garment->VisibilityBasedAnimTickOption, Step.ExpectedGarment) << Step.What;
    }
}

TEST_F(HumanoidTest, RequestsThatComeAndGoReuseTheirEntriesForOtherCategoriesAndAllocateNothing)
{
    AHumanoidCharacter* Humanoid = Spawn();
    using E = EVisibilityBasedAnimTickOption;
    // Holds two requests at once, then drops both, so each round needs two entries and ends with
    // none in force. The last reset names a category that is already gone.
    const auto Round = [Humanoid](FName First, FName Second) {
        Humanoid->RequestVisAnimTick(First, E::AlwaysTickPose);
        Humanoid->RequestVisAnimTick(Second, E::OnlyTickMontagesWhenNotRendered);
        Humanoid->ResetVisAnimTick(First);
        Humanoid->ResetVisAnimTick(Second);
        Humanoid->ResetVisAnimTick(First); // not there: changes nothing
    };
    // The names are made before counting starts, since entering a new name in the name table can
    // itself allocate.
    const FName ActionPoint("ActionPoint"), Crowd("Crowd"), Combat("Combat"), Spline("Spline");
    // A first round outside the counted scope lets the two entries be allocated once. From then on
    // two is the most ever needed at one time.
    Round(ActionPoint, Crowd);

    const QSAllocationCounter::FScope Scope;
    for (int32 Repeat = 0; Repeat < 3; ++Repeat)
    {
        Round(ActionPoint, Crowd);
        // Different categories from the warm-up round, so the entries have to be reused whatever
        // name they held before.
        Round(Combat, Spline);
    }
    EXPECT_EQ(Scope.ThisThread(), 0u);

    // A kept entry takes the new category and option.
    Humanoid->RequestVisAnimTick(FName("Quest"), E::OnlyTickMontagesAndRefreshBonesWhenPlayingMontages);
    // The exact comparison shows that entries kept for reuse don't appear as requests, as only
    // Quest is listed. It stands after the count is read because building the expected map
    // allocates.
    EXPECT_EQ(Humanoid->GetVisAnimTickRequests(), (std::map<FName, E>{{FName("Quest"), E::OnlyTickMontagesAndRefreshBonesWhenPlayingMontages}}));
    EXPECT_EQ(Humanoid->LeaderMesh->VisibilityBasedAnimTickOption, E::OnlyTickMontagesAndRefreshBonesWhenPlayingMontages);
}

TEST_F(HumanoidTest, TheSkeletonNameGivesTheBodyTypeTag)
{
    struct FCase
    {
        const char* AssetName;
        FGameplayTag Expected; // none: no tag
    };
    // The rows fix how loosely names match. Case is ignored, as "skel_hma_body" is male, and what
    // follows the three-letter code doesn't matter, so "SKEL_HMAlong" is male without an
    // underscore. "SKEL_Horse" shares only the start "SKEL_H" and gets no tag.
    const FCase Cases[] = {
        {"skel_hma_body", TAG_OstraAI_Def_IsMale},
        {"SKEL_HFA_Body_3", TAG_OstraAI_Def_IsFeale},
        {"SKEL_HFA_7", TAG_OstraAI_Def_IsFeale},
        {"SKEL_HMAlong", TAG_OstraAI_Def_IsMale},
        {"SKEL_HKA_Child", TAG_OstraAI_Def_IsKid},
        {"SKEL_Horse", FGameplayTag()},
    };
    for (const FCase& Case : Cases)
    {
        // Has to be set before Spawn, because the test humanoid's constructor reads it. Each case
        // gets a new humanoid, so no tag is left over from the row before.
        GNextMainMeshAsset = NewObject<USkeletalMesh>(World(), nullptr, FName(Case.AssetName));
        AHumanoidCharacter* Humanoid = Spawn();
        for (const FGameplayTag& Tag : {FGameplayTag(TAG_OstraAI_Def_IsMale), FGameplayTag(TAG_OstraAI_Def_IsFeale), FGameplayTag(TAG_OstraAI_Def_IsKid)})
        {
            // All three tags are counted each time, so a wrong extra tag fails as well as a
            // missing one. For "SKEL_Horse" the expected tag is empty and equals none of them, so
            // every count must be 0. A count of 1 also rules out the tag being added twice.
            EXPECT_EQ(Humanoid->AbilitySystemComponent->GetTagCount(Tag), Tag == Case.Expected ? 1 : 0) << Case.AssetName << " " << Tag.ToString();
        }
    }
}

TEST_F(HumanoidTest, TheOverlayLeavesHairBeardAndEyebrowsAndReachesGarmentsOnlyWhenAsked)
{
    AHumanoidCharacter* Humanoid = Spawn();
    auto* Garment = Cast<USkinnedMeshComponent>(Humanoid->AddComponentByClass(USkeletalMeshComponentBudgeted::StaticClass()));
    Humanoid->AppearanceComponent->SpawnedGarmentMeshComponents[EAppearanceSlot::Legs].SpawnedMeshComponent = Garment;
    auto* Glow = NewObject<UMaterialInterface>(World());
    // The second argument decides whether garments are included. The same material is set again
    // with true below, so the garment's change can come only from that argument.
    Humanoid->SetMaterialOverlay(Glow, false);
    for (USkeletalMeshComponent* Mesh : {Humanoid->LeaderMesh, Humanoid->HeadMesh, Humanoid->TorsoMesh, Humanoid->HandMesh, Humanoid->FeetMesh, Humanoid->LegMesh})
    {
        EXPECT_EQ(Mesh->GetOverlayMaterial(), Glow) << Mesh->GetName();
    }
    for (USkeletalMeshComponent* Mesh : {Humanoid->HairMesh, Humanoid->BeardMeshComponent, Humanoid->EyebrowMeshComponent})
    {
        EXPECT_EQ(Mesh->GetOverlayMaterial(), nullptr) << Mesh->GetName();
    }
    EXPECT_EQ(Garment->GetOverlayMaterial(), nullptr);
    Humanoid->SetMaterialOverlay(Glow, true);
    EXPECT_EQ(Garment->GetOverlayMaterial(), Glow);
}

TEST_F(HumanoidTest, LoadingHandsTheStoredAppearanceOverUnlessOneIsAlreadyDeferred)
{
    AHumanoidCharacter* Humanoid = Spawn();
    auto* Stored = NewObject<UAppearanceBase>(World());
    auto* Deferred = NewObject<UAppearanceBase>(World());
    Humanoid->LoadedAppearanceData = Stored;
    Humanoid->AppearanceComponent->DeferredAppearance = Deferred;
    // With an appearance already deferred, loading must touch neither pointer. The stored one
    // stays where it is, so it can still be handed over by a later load.
    Humanoid->PostLoad();
    EXPECT_EQ(Humanoid->LoadedAppearanceData, Stored);
    EXPECT_EQ(Humanoid->AppearanceComponent->DeferredAppearance, Deferred);
    Humanoid->AppearanceComponent->DeferredAppearance = nullptr;
    // With the slot free, the stored appearance is moved rather than shared. LoadedAppearanceData
    // becomes null, so the same data isn't handed over twice.
    Humanoid->PostLoad();
    EXPECT_EQ(Humanoid->LoadedAppearanceData, nullptr);
    EXPECT_EQ(Humanoid->AppearanceComponent->DeferredAppearance, Stored);
}

TEST_F(HumanoidTest, TheAppearanceFromTheInventoryWaitsForTheSaveSystemEveryTimeItIsReadyUntilEndPlay)
{
    ATestHumanoid* Waiting = Spawn();
    // The save system has not reported ready yet, so begin play alone must not apply anything.
    EXPECT_EQ(Waiting->AppearancesApplied, 0);
    Saves()->RaiseSaveSystemReady();
    // The second raise shows that the binding is not used up by the first, which gives the count
    // of 2.
    Saves()->RaiseSaveSystemReady();
    EXPECT_EQ(Waiting->AppearancesApplied, 2);
    // The double stays ready after the raises above. This humanoid gets no event of its own, so
    // its single application comes from finding the system ready when play begins.
    ATestHumanoid* Late = Spawn();
    EXPECT_EQ(Late->AppearancesApplied, 1) << "the system was ready at begin play";
    // The humanoid's binding goes with its end of play (the game's services keep or drop theirs on their own).
    EXPECT_TRUE(Saves()->SaveSystemReady.IsBoundToObject(Waiting));
    Waiting->Destroy();
    Saves()->RaiseSaveSystemReady();
    EXPECT_FALSE(Saves()->SaveSystemReady.IsBoundToObject(Waiting));
}

TEST_F(HumanoidTest, AppliedMeshesLinkTheDefaultFaceLayerAndRefreshTheTickOption)
{
    AHumanoidCharacter* Humanoid = Spawn();
    Humanoid->RequestVisAnimTick(FName("Combat"), EVisibilityBasedAnimTickOption::AlwaysTickPose);
    // The request has already given all meshes AlwaysTickPose, so the hair is set to something
    // else by hand, as if a newly applied mesh had brought its own option. The broadcast has to
    // write the requested option over it.
    Humanoid->HairMesh->VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::OnlyTickPoseWhenRendered;
    Humanoid->AppearanceComponent->OnAppearanceUpdated.Broadcast(Humanoid->AppearanceComponent);
    EXPECT_EQ(Humanoid->HairMesh->VisibilityBasedAnimTickOption, EVisibilityBasedAnimTickOption::AlwaysTickPose);
    Humanoid->Destroy();
    EXPECT_FALSE(Humanoid->AppearanceComponent->OnAppearanceUpdated.IsBound()) << "end play removed the bindings";
}

TEST_F(HumanoidTest, CinematicsAndGameplayFacesSwapTheLinkedFaceLayer)
{
    ATestHumanoid* Humanoid = SpawnWithFace();
    // Links the default layer first, so that leaving the cinematic or gameplay face below has
    // something to return to. Each switch off must bring this layer back, not leave the head
    // without one.
    Humanoid->AppearanceComponent->OnAppearanceUpdated.Broadcast(Humanoid->AppearanceComponent);
    EXPECT_EQ(Humanoid->LinkedFaceLayer(), UTestLinkedFaceLayer::StaticClass()) << "applied meshes link the default face layer";
    Humanoid->SetCinematicMode(true);
    EXPECT_TRUE(Humanoid->IsInCinematicMode());
    EXPECT_EQ(Humanoid->LinkedFaceLayer(), UTestCinematicFaceLayer::StaticClass());
    Humanoid->SetCinematicMode(false);
    EXPECT_EQ(Humanoid->LinkedFaceLayer(), UTestLinkedFaceLayer::StaticClass());
    Humanoid->SetGameplayFaceLayerActive(true);
    EXPECT_EQ(Humanoid->LinkedFaceLayer(), UTestGameplayFaceLayer::StaticClass());
    Humanoid->SetGameplayFaceLayerActive(false);
    EXPECT_EQ(Humanoid->LinkedFaceLayer(), UTestLinkedFaceLayer::StaticClass());
    EXPECT_EQ(Humanoid->GetFaceAnimInstance(), Humanoid->HeadMesh->GetAnimInstance());
    // The head holds a plain UAnimInstance, so the general getter finds it while the lip-sync
    // getter answers null.
    EXPECT_EQ(Humanoid->GetFaceAnimInstanceOfClass(), nullptr) << "no lip-sync instance on the head";
    // Without a face instance nothing is linked and nothing fails.
    ATestHumanoid* Faceless = Spawn();
    Faceless->SetCinematicMode(true);
    EXPECT_EQ(Faceless->GetFaceAnimInstance(), nullptr);
}

TEST_F(HumanoidTest, TheLipSyncFaceIsTheHeadInstanceOrItsLinkedInstance)
{
    ATestHumanoid* Humanoid = Spawn();
    // The lip-sync instance sits directly on the head here, so the getter must return that same
    // object.
    Humanoid->HeadMesh->SetAnimInstance(NewObject<UJaliAnimInstance>(Humanoid->HeadMesh));
    EXPECT_EQ(Humanoid->GetFaceAnimInstanceOfClass(), Humanoid->HeadMesh->GetAnimInstance());
}

TEST_F(HumanoidTest, OnlyABackgroundPlaceInTheCurrentDialogueOverridesTheLevelOfDetail)
{
    AHumanoidCharacter* Humanoid = Spawn();
    // Starts at -1, which is no level of detail, so the final 1 can only have been written by
    // HasOverrideLOD. Having no entry, or one with Main priority, gives false.
    int32 LOD = -1;
    EXPECT_FALSE(Humanoid->HasOverrideLOD(LOD));
    Cinematics()->Participants[Humanoid] = EDialogueActorPriority::Main;
    EXPECT_FALSE(Humanoid->HasOverrideLOD(LOD));
    Cinematics()->Participants[Humanoid] = EDialogueActorPriority::Background;
    EXPECT_TRUE(Humanoid->HasOverrideLOD(LOD));
    EXPECT_EQ(LOD, 1);
}

TEST_F(HumanoidTest, AppliedMeshesTellTheDecalSamplerTheBodyAndGarmentMeshesInOrder)
{
    ATestHumanoid* Humanoid = Spawn();
    auto* Garment = Cast<USkinnedMeshComponent>(Humanoid->AddComponentByClass(USkeletalMeshComponentBudgeted::StaticClass()));
    Humanoid->AppearanceComponent->SpawnedGarmentMeshComponents[EAppearanceSlot::Feet].SpawnedMeshComponent = Garment;
    // The decal sampler is fed by OnAppearanceRefreshed, a different event from the
    // OnAppearanceUpdated that links the face layer.
    Humanoid->AppearanceComponent->OnAppearanceRefreshed.Broadcast(Humanoid->AppearanceComponent);
    EXPECT_EQ(Humanoid->DecalMain, Humanoid->LeaderMesh);
    // The vectors are compared element by element, so order and length both count: head and body
    // parts, then hair, eyebrows and beard, then garments. The leader is passed separately as the
    // main mesh and must not appear in the list.
    const std::vector<USkinnedMeshComponent*> Expected = {Humanoid->HeadMesh, Humanoid->TorsoMesh, Humanoid->HandMesh, Humanoid->LegMesh, Humanoid->FeetMesh,
                                                          Humanoid->HairMesh, Humanoid->EyebrowMeshComponent, Humanoid->BeardMeshComponent, Garment};
    EXPECT_EQ(Humanoid->DecalAttached, Expected);
}

TEST_F(HumanoidTest, GarmentChangesRefreshTheSceneOnlyWhileTheCharacterIsInACinematic)
{
    ATestHumanoid* Humanoid = Spawn();
    UAppearanceComponent* Appearance = Humanoid->AppearanceComponent;
    // The same two events are sent before and after the humanoid becomes a participant, so being
    // in the cinematic is the only difference between the two halves.
    Appearance->OnGarmentComponentsChanged.Broadcast(Appearance);
    Appearance->OnGarmentsUpdated.Broadcast(Appearance);
    EXPECT_TRUE(Cinematics()->Refreshes.empty());
    EXPECT_EQ(Humanoid->CinematicSetupRefreshes, 0);
    Cinematics()->Participants[Humanoid] = EDialogueActorPriority::Main;
    Appearance->OnGarmentComponentsChanged.Broadcast(Appearance);
    Appearance->OnGarmentsUpdated.Broadcast(Appearance);
    // Across both events there must be one cloth refresh and then one rigid body refresh, both for
    // this character, and a single setup refresh.
    const std::vector<std::pair<FString, const ACharacter*>> Expected = {{"cloth", Humanoid}, {"rigid bodies", Humanoid}};
    EXPECT_EQ(Cinematics()->Refreshes, Expected);
    EXPECT_EQ(Humanoid->CinematicSetupRefreshes, 1);
}

TEST_F(HumanoidTest, ASpeakersGameplayResponseLinksItsFaceLayerAndMayHoldItsMovement)
{
    struct FCase
    {
        EDialoguePlaybackMode Mode;
        bool bFaceLinked;
        bool bMovementHeld;
    };
    // Only the two gameplay modes link the face layer, and only plain Gameplay also holds
    // movement. Every participant below asks for movement to be blocked, so the false for
    // CinematicGameplay comes from the mode and not from the request.
    const FCase Cases[] = {
        {EDialoguePlaybackMode::Gameplay, true, true},
        {EDialoguePlaybackMode::CinematicGameplay, true, false},
        {EDialoguePlaybackMode::Cinematic, false, false},
        {EDialoguePlaybackMode::Cutscene, false, false},
    };
    for (const FCase& Case : Cases)
    {
        // New actors for every mode, so a layer or movement state from the previous case can't
        // affect the next.
        ATestHumanoid* Speaker = SpawnWithFace();
        ATestHumanoid* Listener = SpawnWithFace();
        auto* Dialogue = NewObject<UTestSpokenDialogue>(World());
        Dialogue->PlaybackMode = Case.Mode;
        const FGameplayTag SpeakerTag = FGameplayTag::RequestGameplayTag(FName("Dialogue.AutoLookAt.Left"));
        const FGameplayTag ListenerTag = FGameplayTag::RequestGameplayTag(FName("Dialogue.AutoLookAt.Right"));
        for (const FGameplayTag& Tag : {SpeakerTag, ListenerTag})
        {
            FDialogueSequenceActor Participant;
            Participant.IdentityTag = Tag;
            Participant.bBlockMovementDuringResponse = true;
            Dialogue->Spawners.push_back(Participant);
        }
        // Each actor is bound under the same tag as its entry in Spawners, which is what connects
        // the actor to its participant settings.
        Dialogue->BindSpeakerActor(Speaker, SpeakerTag);
        Dialogue->BindSpeakerActor(Listener, ListenerTag);
        Dialogue->Speaker = Speaker;
        // Sent after the participants, bindings and speaker are in place, because this broadcast
        // hands the dialogue to its receivers. The line events follow only after that.
        Cinematics()->OnPlaybackStarted.Broadcast(Dialogue, false);
        auto* Movement = Cast<UQuillstoneCharacterMovement>(Speaker->GetCharacterMovement());
        ASSERT_NE(Movement, nullptr);

        Dialogue->OnLineStarted.Broadcast(Dialogue->SpokenLine);
        // Compares two truths, so it fails both when the layer is missing and when it is linked in
        // a mode that shouldn't have it. The layer is the one from GetDefaultFaceAnimLayer, the
        // same that cinematic mode uses, and not the gameplay layer.
        EXPECT_EQ(Speaker->LinkedFaceLayer() == UTestCinematicFaceLayer::StaticClass(), Case.bFaceLinked) << int32(Case.Mode);
        EXPECT_EQ(Movement->bMovementDuringResponseEnabled, !Case.bMovementHeld) << int32(Case.Mode);
        // Only the speaker of the line reacts.
        EXPECT_EQ(Listener->LinkedFaceLayer(), nullptr) << int32(Case.Mode);
        Dialogue->OnLineFinished.Broadcast(Dialogue->SpokenLine);
        // Null and not the default layer, because no appearance event was sent to this humanoid
        // and so nothing was linked before the line.
        EXPECT_EQ(Speaker->LinkedFaceLayer(), nullptr) << int32(Case.Mode);
        EXPECT_TRUE(Movement->bMovementDuringResponseEnabled) << int32(Case.Mode);
    }
}

TEST_F(HumanoidTest, TheCinematicStateGivesBackTheLeaderMeshPlacementAndAnOverriddenCapsuleHeight)
{
    ATestHumanoid* Humanoid = Spawn();
    // Goes through the humanoid's own storing to see that its state type takes part. The state is
    // restored at once, so the rest of the test works on a separate FHumanoidCharacterState.
    Humanoid->StoreCharacterStates(FCinematicModeStateOverrides());
    EXPECT_TRUE(std::ranges::any_of(Humanoid->GetStoredCharacterStates(),
                                    [](const FInstancedStruct& State) { return State.GetScriptStruct() == FHumanoidCharacterState::StaticStruct(); }));
    Humanoid->RestoreCharacterStates();
    Humanoid->LeaderMesh->SetRelativeLocationAndRotation(FVector(0.0, 0.0, -90.0), FRotator(0.0, -90.0, 0.0));
    FHumanoidCharacterState State;
    State.StoreState(Humanoid);
    // No appearance overrides the capsule here.
    EXPECT_FALSE(State.bAppearanceOverridesCapsule);
    // The height is recorded even when no appearance overrides the capsule. The flag decides only
    // whether it is applied later.
    EXPECT_EQ(State.CapsuleHalfHeight, 96.0f);

    Humanoid->LeaderMesh->SetRelativeLocationAndRotation(FVector(5.0, 0.0, 0.0), FRotator());
    Humanoid->GetCapsuleComponent()->SetCapsuleHalfHeight(60.0f);
    // Three different heights make the source clear: 96 was stored, 60 is current and 80 is now in
    // the state. With the flag false, ApplyState puts the mesh back but leaves the capsule at 60.
    State.CapsuleHalfHeight = 80.0f;
    State.ApplyState(Humanoid);
    EXPECT_EQ(Humanoid->LeaderMesh->GetRelativeLocation(), FVector(0.0, 0.0, -90.0));
    // Compared with a small tolerance, since a rotation can come back slightly rounded after
    // conversion.
    EXPECT_TRUE(Humanoid->LeaderMesh->GetRelativeRotation().Equals(FRotator(0.0, -90.0, 0.0), 1e-3));
    EXPECT_EQ(Humanoid->GetCapsuleComponent()->GetUnscaledCapsuleHalfHeight(), 60.0f);

    // An overridden capsule takes the stored height at its current radius.
    State.bAppearanceOverridesCapsule = true;
    State.ApplyState(Humanoid);
    EXPECT_EQ(Humanoid->GetCapsuleComponent()->GetUnscaledCapsuleHalfHeight(), 80.0f);
    // Only the height changes, from 60 to 80, while the radius keeps its 42.
    EXPECT_EQ(Humanoid->GetCapsuleComponent()->GetUnscaledCapsuleRadius(), 42.0f);
}
