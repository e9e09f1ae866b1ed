// What the subsystem keeps per playback of the active dialogue (cloth and rigid-body registrations), how it puts the
// participants back when the playback ends, and what it tells the loading screen and the console.
#include "Animation/AnimInstance.h"
#include "Animation/AnimNode_RigidBody.h"
#include "Animation/ChaosClothComponent.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Core/ConsoleManager.h"
#include "Framework/Controller.h"
#include "Framework/GameInstance.h"
#include "LoadingScreenWaiter.h"
#include "Object/ClassRegistration.h"
#include "OstraLoadingSystem.h"
#include "Settings/CinematicSettings.h"
#include "TestSupport/EngineTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// Adds no fields of its own. Its value is its type: a search that compares the node's struct for
// equality with FAnimNode_RigidBody would miss it, while one that accepts derived structs finds
// it.
struct FHairRigidBody : FAnimNode_RigidBody
{
    QS_DERIVED_STRUCT(FHairRigidBody, FAnimNode_RigidBody)
};
// The layer groups the two layer classes fill.
class UHairLayers : public UAnimLayerInterface
{
    QS_CLASS(UHairLayers, UAnimLayerInterface)
};
// A separate interface from IFaceLayers, so that UHairAnimInstance and UStillAnimInstance fill
// different groups. The registration test links both to one mesh and expects the hair instance to
// be still there after the second link.
class IHairLayers
{
    QS_INTERFACE(UHairLayers)
};
class UFaceLayers : public UAnimLayerInterface
{
    QS_CLASS(UFaceLayers, UAnimLayerInterface)
};
class IFaceLayers
{
    QS_INTERFACE(UFaceLayers)
};
// Anim classes with bodies to simulate (the node itself, or a node derived from it), and one without.
class URigidBodyAnimInstance : public UAnimInstance
{
    QS_CLASS(URigidBodyAnimInstance, UAnimInstance)
public:
    FAnimNode_RigidBody Dynamics;
};
class UHairAnimInstance : public UAnimInstance, public IHairLayers
{
    QS_CLASS(UHairAnimInstance, UAnimInstance)
public:
    // Held as the derived type and registered with QS_PROPERTY further down, so reflection can see
    // it. The expected list in the registration test counts on this node being recognised.
    FHairRigidBody Hair;
};
// The negative case, used in two places: as a linked layer on the body and as the main instance of
// the cape. In neither place may it show up among the tracked rigid-body instances.
class UStillAnimInstance : public UAnimInstance, public IFaceLayers
{
    QS_CLASS(UStillAnimInstance, UAnimInstance)
};

// Answers the world transforms of the slots it is given.
class ASlottedMovieSet : public ADialogueMovieSet
{
    QS_CLASS(ASlottedMovieSet, ADialogueMovieSet)
public:
    // Filled directly by the test and searched from front to back, so with a duplicate identifier
    // the first pair wins.
    std::vector<std::pair<FGuid, FTransform>> Slots;
    bool GetSlotWorldTransform(const FGuid& SlotGuid, FTransform& OutTransform) const override
    {
        for (const auto& [Guid, Transform] : Slots)
        {
            if (Guid == SlotGuid)
            {
                OutTransform = Transform;
                return true;
            }
        }
        // An identifier that is not listed leaves OutTransform unwritten, so a caller has to look
        // at the result before using the transform.
        return false;
    }
};

// Loads while told to.
class UTestLoadingWork : public UObject, public ILoadingProviderInterface
{
    QS_CLASS(UTestLoadingWork, UObject)
public:
    // Never turns false, so a provider of this type goes on asking for the loading screen until it
    // is taken out with RemoveLoadingProvider.
    bool IsLoading() const override { return true; }
};

class CinematicPlaybackStateTest : public FEngineTest
{
protected:
    UCinematicSubsystem* Cinematics() const { return World()->GetSubsystem<UCinematicSubsystem>(); }
    // The world's active dialogue (no run: the registrations only read who is bound).
    UCinematicDialogue* MakeActive(EDialoguePlaybackMode Mode = EDialoguePlaybackMode::Cinematic)
    {
        // Sets ActiveDialogue directly instead of starting a dialogue, so the tests call the
        // subsystem's start and finish handlers themselves. A second call replaces the previous
        // dialogue, which is how each case of the slot test gets a new one.
        auto* Dialogue = NewObject<UCinematicDialogue>(World());
        Dialogue->PlaybackMode = Mode;
        Cinematics()->ActiveDialogue = Dialogue;
        return Dialogue;
    }
    // Any registered tag serves as an identity.
    static FGameplayTag Tag(const char* Name) { return FGameplayTag::RequestGameplayTag(FName(Name)); }
    // Varies X alone, so a test can tell where a character ended up from one coordinate. The
    // rotation stays at identity, which the control yaw check of the slot test relies on.
    static FTransform At(double X) { return FTransform(FVector(X, 0, 0)); }
};

using CinematicPlaybackRegistrationTest = CinematicPlaybackStateTest;
} // namespace

QS_IMPLEMENT_STRUCT(FHairRigidBody, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(URigidBodyAnimInstance, "DialogueSystemTests", [](auto& C) { QS_PROPERTY(C, Dynamics); })
QS_IMPLEMENT_ABSTRACT_CLASS(UHairLayers, "DialogueSystemTests")
QS_IMPLEMENT_ABSTRACT_CLASS(UFaceLayers, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(UHairAnimInstance, "DialogueSystemTests", [](auto& C) {
    // Declares the layer interface to the reflection system as well; the C++ base class alone is
    // not visible there.
    C.template Interface<IHairLayers>();
    QS_PROPERTY(C, Hair);
})
QS_IMPLEMENT_CLASS(UStillAnimInstance, "DialogueSystemTests", [](auto& C) { C.template Interface<IFaceLayers>(); })
QS_IMPLEMENT_CLASS(ASlottedMovieSet, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(UTestLoadingWork, "DialogueSystemTests", [](auto& C) { C.template Interface<ILoadingProviderInterface>(); })

TEST_F(CinematicPlaybackRegistrationTest, TheBoundSpeakersClothAndSimulatingAnimInstancesAreTrackedUntilThePlaybackEnds)
{
    auto* Speaker = World()->SpawnActor<ACinematicCharacter>();
    auto* Bystander = World()->SpawnActor<ACinematicCharacter>();
    // The speaker's body mesh carries active clothing; a second mesh has cloth physics switched off.
    auto* ClothedMesh = NewObject<USkeletalMesh>(GetTransientPackage());
    ClothedMesh->bHasActiveClothing = true;
    // The body meets both conditions: its mesh has active clothing, and its main instance and one
    // of its two linked instances hold a rigid-body node. It should therefore give one cloth entry
    // and two animation entries.
    USkeletalMeshComponent* Body = Speaker->GetMesh();
    Body->SetSkinnedAsset(ClothedMesh);
    Body->SetAnimInstanceClass(URigidBodyAnimInstance::StaticClass());
    Body->LinkAnimClassLayers(UHairAnimInstance::StaticClass());
    Body->LinkAnimClassLayers(UStillAnimInstance::StaticClass());
    auto* Cape = Cast<USkeletalMeshComponent>(Speaker->AddComponentByClass(USkeletalMeshComponent::StaticClass()));
    Cape->SetSkinnedAsset(ClothedMesh);
    // Same clothed mesh as the body, so this switch is what sets the two apart in the cloth check.
    Cape->bDisableClothSimulation = true;
    Cape->SetAnimInstanceClass(UStillAnimInstance::StaticClass());
    auto* Skirt = Cast<UChaosClothComponent>(Speaker->AddComponentByClass(UChaosClothComponent::StaticClass()));
    Skirt->SetSkinnedAsset(NewObject<UChaosClothAsset>(GetTransientPackage()));
    auto* Bare = Cast<UChaosClothComponent>(Speaker->AddComponentByClass(UChaosClothComponent::StaticClass()));
    // The bystander wears the same clothed mesh, so if it is left out, that is because it is not
    // bound and not because it has nothing to simulate.
    Bystander->GetMesh()->SetSkinnedAsset(ClothedMesh);
    (void)Bare;

    // The order matters: the dialogue has to be active and the speaker bound before the start
    // handler runs, because registration takes its characters from the bindings.
    UCinematicDialogue* Dialogue = MakeActive();
    Dialogue->BindSpeakerActor(Speaker, Tag("Dialogue.Idle"));
    Cinematics()->OnCinematicPlaybackStarted(false);

    UCinematicSubsystem* Subsystem = Cinematics();
    std::vector<const USceneComponent*> Cloth;
    for (const auto& [Component, State] : Subsystem->ClothTrackedComponents)
    {
        Cloth.push_back(Component.Get());
        EXPECT_FALSE(State.bWasInView);
    }
    // Compares order as well as content: the body mesh comes before the skirt, which was added
    // later. A change in the order in which components are visited would fail here.
    EXPECT_EQ(Cloth, (std::vector<const USceneComponent*>{Body, Skirt})) << "the bystander is not bound; the cape simulates no cloth; the bare cloth has no asset";
    std::vector<const UClass*> Simulating;
    for (const auto& Weak : Subsystem->RigidBodyAnimInstances)
    {
        Simulating.push_back(Weak.Get()->GetClass());
    }
    EXPECT_EQ(Simulating, (std::vector<const UClass*>{URigidBodyAnimInstance::StaticClass(), UHairAnimInstance::StaticClass()}))
        << "the main instance, then its linked ones: a node derived from the rigid-body node counts";

    // The speaker's mesh changed: its entries are made afresh, once each.
    Subsystem->ClothTrackedComponents.front().second.bWasInView = true;
    // Registering a character again has to replace its entries, not append to them. With two cloth
    // components and two animation instances, both lists stay at 2; appending would make them 4.
    Subsystem->RegisterClothTrackedComponents(Speaker);
    Subsystem->RegisterRigidBodyAnimInstances(Speaker);
    EXPECT_EQ(Subsystem->ClothTrackedComponents.size(), 2u);
    EXPECT_FALSE(Subsystem->ClothTrackedComponents.back().second.bWasInView);
    EXPECT_EQ(Subsystem->RigidBodyAnimInstances.size(), 2u);
    // A character given that the dialogue does not bind only loses what it had.
    Subsystem->RegisterClothTrackedComponents(Bystander);
    EXPECT_EQ(Subsystem->ClothTrackedComponents.size(), 2u);

    // What the cameras, the look-at and the idle notifies kept for this playback goes with it.
    Subsystem->StabilizedFocusTargets[FGameplayTag::RequestGameplayTag(FName("Dialogue.Idle"))];
    // Indexing a map with a missing key inserts a default entry, so this line and the one above
    // are enough to make both maps non-empty before the playback ends.
    Subsystem->StabilizedLookAtTargets[FLookAtTargetID{}];
    Subsystem->IdleTypeOverrides.push_back({});
    Subsystem->IdleTypeOverrides.push_back({});
    // Ends the playback by calling the handler directly. The checks below cover five containers;
    // one left filled would carry its entries into the next playback.
    Subsystem->OnCinematicPlaybackFinished();
    EXPECT_TRUE(Subsystem->ClothTrackedComponents.empty());
    EXPECT_TRUE(Subsystem->RigidBodyAnimInstances.empty());
    EXPECT_TRUE(Subsystem->StabilizedFocusTargets.empty());
    EXPECT_TRUE(Subsystem->StabilizedLookAtTargets.empty());
    EXPECT_TRUE(Subsystem->IdleTypeOverrides.empty());
    EXPECT_GE(Subsystem->IdleTypeOverrides.capacity(), 2u) << "a container that held several keeps its memory";
}

TEST_F(CinematicPlaybackStateTest, AtThePlaybacksEndAMarkedCharacterGoesBackToItsMarkAndTheOthersToTheirSlots)
{
    UCinematicSettings* Settings = UCinematicSettings::Get();
    // The settings object is shared beyond this test, so the old tag is kept here and put back on
    // the last line. The checks in between are EXPECTs, which do not return early and so do not
    // skip the restore.
    const FGameplayTag SavedPlayerTag = Settings->PlayerIdentityTag;
    const FGameplayTag Player = Tag("Dialogue.Idle");
    Settings->PlayerIdentityTag = Player;
    const FGameplayTag Villager = Tag("Dialogue.LookAtTarget");
    const FGameplayTag Guard = Tag("Dialogue.AutoLookAt.Top");
    auto* MovieSet = World()->SpawnActor<ASlottedMovieSet>();
    const FGuid PlayerSlot(0, 0, 1, 1);
    const FGuid VillagerSlot(0, 0, 1, 2);
    // The targets differ from the starting positions 1, 2 and 3 and from the mark at 5, so the
    // final X tells which source moved a character. A villager at 20 would mean that its slot had
    // beaten its mark.
    MovieSet->Slots = {{PlayerSlot, At(10)}, {VillagerSlot, At(20)}};

    struct FCase
    {
        const char* Name;
        EDialoguePlaybackMode Mode;
        bool bTeleport;
        bool bRootOverride;
        double PlayerX;
        double VillagerX;
    };
    // The player reaches 10 in the first row, where the mode is Cinematic, teleporting is asked
    // for and no root override is set. Each later row changes one of these conditions and expects
    // the player to stay at 1. The villager ends at 5 in all four, so going back to a mark depends
    // on none of them.
    for (const FCase& Case : std::vector<FCase>{{"to the slots", EDialoguePlaybackMode::Cinematic, true, false, 10, 5},
                                                {"a cutscene has no slots", EDialoguePlaybackMode::Cutscene, true, false, 1, 5},
                                                {"no teleport asked", EDialoguePlaybackMode::Cinematic, false, false, 1, 5},
                                                {"a staging root moved the scene", EDialoguePlaybackMode::Cinematic, true, true, 1, 5}})
    {
        // New characters for each case, so that a position reached in one does not become the
        // starting point of the next.
        auto* PlayerCharacter = World()->SpawnActor<ACinematicCharacter>();
        auto* VillagerCharacter = World()->SpawnActor<ACinematicCharacter>();
        auto* GuardCharacter = World()->SpawnActor<ACinematicCharacter>();
        auto* Controller = World()->SpawnActor<AController>();
        Controller->Possess(PlayerCharacter);
        // Deliberately unlike the expected result: yaw 40 is neither 0 nor 90 and roll 50 is not
        // 0, so the checks below fail if the handler leaves the control rotation alone.
        Controller->SetControlRotation(FRotator(30, 40, 50));
        PlayerCharacter->SetActorTransform(FTransform(FRotator(0, 90, 0), FVector(1, 0, 0)));
        VillagerCharacter->SetActorTransform(At(2));
        GuardCharacter->SetActorTransform(At(3));

        UCinematicDialogue* Dialogue = MakeActive(Case.Mode);
        Dialogue->DialogueMovieSet = MovieSet;
        Dialogue->bTeleportCharactersToSlotsWhenFinished = Case.bTeleport;
        if (Case.bRootOverride)
        {
            Dialogue->PlaybackRootOverride = MovieSet;
        }
        // Links an identity to its slot through the dialogue's participant list. The tags must
        // equal those given to BindSpeakerActor below, since the tag is what joins an actor to its
        // participant. The guard gets a default identifier, which stands for having no slot.
        for (const auto& [Identity, Slot] : std::vector<std::pair<FGameplayTag, FGuid>>{{Player, PlayerSlot}, {Villager, VillagerSlot}, {Guard, FGuid()}})
        {
            FDialogueSequenceActor Participant;
            Participant.IdentityTag = Identity;
            Participant.Slot.Guid = Slot;
            Dialogue->Spawners.push_back(Participant);
        }
        Dialogue->BindSpeakerActor(PlayerCharacter, Player);
        Dialogue->BindSpeakerActor(VillagerCharacter, Villager);
        Dialogue->BindSpeakerActor(GuardCharacter, Guard);
        // A save-location marker kept where the villager stood.
        Cinematics()->SavedCharacterTransforms[Villager] = At(5);

        Cinematics()->OnCinematicPlaybackFinished();
        EXPECT_DOUBLE_EQ(PlayerCharacter->GetActorLocation().X, Case.PlayerX) << Case.Name;
        EXPECT_DOUBLE_EQ(VillagerCharacter->GetActorLocation().X, Case.VillagerX) << Case.Name << ": the mark wins over the slot";
        EXPECT_DOUBLE_EQ(GuardCharacter->GetActorLocation().X, 3) << Case.Name << ": no slot, no move";
        // Marks serve one playback. One left behind would pull the character back to an old place
        // when the next playback ends.
        EXPECT_TRUE(Cinematics()->SavedCharacterTransforms.empty()) << Case.Name;
        const FRotator Control = Controller->GetControlRotation();
        EXPECT_NEAR(Control.Pitch, UCinematicSettings::Get()->PostDialogueCameraPitch, 1e-6) << Case.Name;
        // The slot transform carries identity rotation, so a player moved to X 10 also turns to
        // yaw 0. In the other cases it keeps the yaw of 90 it was given at X 1. The control yaw
        // therefore has to be taken after the move.
        EXPECT_NEAR(Control.Yaw, Case.PlayerX == 10 ? 0.0 : 90.0, 1e-6) << Case.Name << ": the player looks the way its body faces";
        EXPECT_NEAR(Control.Roll, 0.0, 1e-6) << Case.Name;
    }
    Settings->PlayerIdentityTag = SavedPlayerTag;
}

TEST_F(CinematicPlaybackStateTest, NoLoadingScreenComesUpWhileTheActiveDialogueExecutesItsGraph)
{
    auto* Loading = GameInstance()->GetSubsystem<UOstraLoadingSystem>();
    ASSERT_NE(Loading, nullptr);
    // The game has started: its map-load screen has gone and the main menu's block is off.
    ASSERT_TRUE(WaitOutLoadingScreen(Loop));
    Loading->RemoveMainMenuLoadingScreenBlock();
    UCinematicDialogue* Dialogue = MakeActive();
    for (ECinematicDialoguePhase Phase : {ECinematicDialoguePhase::Starting, ECinematicDialoguePhase::ExecutingGraph, ECinematicDialoguePhase::Finishing})
    {
        Dialogue->Phase = Phase;
        // Checks both directions in one comparison: blocked while the graph executes, and not
        // blocked in the Starting and Finishing phases.
        EXPECT_EQ(Loading->IsLoadingScreenBlocked(), Phase == ECinematicDialoguePhase::ExecutingGraph) << int32(Phase);
    }
    // Work that wants the screen waits for the graph's end.
    Dialogue->Phase = ECinematicDialoguePhase::ExecutingGraph;
    auto* Work = NewObject<UTestLoadingWork>(World());
    Loading->AddLoadingProvider(Work, Work);
    // A tick of zero length makes the system look at its providers again without any time passing,
    // so the state checked next does not depend on a delay.
    Loading->Tick(0.0f);
    EXPECT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::Idle);
    // The dialogue object is still in the ExecutingGraph phase here. The block is lifted because
    // the subsystem no longer points to it, so an abandoned dialogue cannot hold the screen back.
    Cinematics()->ActiveDialogue = nullptr;
    EXPECT_FALSE(Loading->IsLoadingScreenBlocked());
    Loading->Tick(0.0f);
    EXPECT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::Loading);
    // The provider would report loading for ever, so it is taken out before the test ends.
    Loading->RemoveLoadingProvider(Work);
}

TEST_F(CinematicPlaybackStateTest, TheConsoleCommandSkipsEveryResponseLineWhileOn)
{
    EXPECT_TRUE(FConsoleManager::Get().ProcessLine("SkipAllResponses 1"));
    EXPECT_TRUE(UCinematicSubsystem::bSkipAllResponses);
    // The flag is static and outlives this test's world, so switching it off again is also the
    // clean-up for the tests that follow.
    EXPECT_TRUE(FConsoleManager::Get().ProcessLine("SkipAllResponses 0"));
    EXPECT_FALSE(UCinematicSubsystem::bSkipAllResponses);
}
