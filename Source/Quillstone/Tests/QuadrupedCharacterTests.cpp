// The quadruped creature's interaction and blood (when it is pettable, what its interactable answers, when its
// blood may be drunk) and the mesh scale a cinematic gives back.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/Pet/QuillstonePetSettings.h"
#include "Animation/SkeletalMeshComponent.h"
#include "ActorStubDoubles.h"
#include "Characters/QuadrupedCharacter.h"
#include "EngineTestFixture.h"
#include "Audio/AudioNPCCombatComponent.h"
#include "Object/ClassRegistration.h"
#include "Framework/Character.h"
#include "Framework/MinimalViewInfo.h"
#include "Framework/PlayerController.h"
#include "Subsystems/CombatSubsystem.h"
#include "GameFrameworkDoubles.h"
#include "NPCCombatComponent.h"
#include "VantrelCharacterTags.h"

#include <gmock/gmock.h>

namespace
{
// Counts the combat component's notifications that reach the character base's hook.
class ACountingQuadruped : public AQuadrupedCharacter
{
    QS_CLASS(ACountingQuadruped, AQuadrupedCharacter)
public:
    // Replaces the hook without calling the base, so a test sees just the number of notifications
    // that arrived.
    void OnNPCCombatNotification() override { ++Notifications; }
    int32 Notifications = 0;
};

class QuadrupedCharacterTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        InstallGameFrameworkDoubles();
        FEngineTest::SetUp();
        // The pet settings are a class default object shared by the whole process, so the entry is
        // set here for the creature type the tests use and cleared again in TearDown.
        GetMutableDefault<UQuillstonePetSettings>()->PerCreaturePetData = {{FName("Dog"), FPetMontageData()}};
        Creature = World()->SpawnActor<AQuadrupedCharacter>();
        // The creature has already been spawned when the component is added, so the pointer is set
        // by hand. The test of the component's wiring spawns its own creature deferred instead.
        Creature->CombatComponent = Cast<UNPCCombatComponent>(Creature->AddComponentByClass(UNPCCombatComponent::StaticClass()));
        // Lets the blood be drunk from the start, so that the answers of IsDrinkable() turn on the
        // attitude and the dead tag.
        Creature->UpdateBloodDrinkableFlag(true);
    }
    void TearDown() override
    {
        GetMutableDefault<UQuillstonePetSettings>()->PerCreaturePetData.clear();
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    void AddTag(const FGameplayTag& Tag) { Creature->GetAbilitySystemComponent()->AddLooseGameplayTag(Tag); }

    AQuadrupedCharacter* Creature = nullptr;
};

TEST_F(QuadrupedCharacterTest, APetIsInteractableUnlessVanishedAndAnotherCreatureKeepsItsComponentsState)
{
    ASSERT_NE(Creature->InteractableComponent, nullptr);
    EXPECT_EQ(Creature->InteractableComponent->InteractableType, EInteractableType::Quest);
    // A state the pet rules don't produce in this test, which makes it easy to tell when the
    // component's own value is passed through.
    Creature->InteractableComponent->InteractableState = EInteractableState::Visible;

    EXPECT_EQ(Creature->InteractableComponent->GetInteractionState(), EInteractableState::Visible) << "no pet type";
    // The name matches the entry SetUp put into the pet settings. The component's state stays
    // Visible, yet the answer changes to Interactable.
    Creature->SetCreatureType("Dog");
    EXPECT_TRUE(Creature->CanBePetted());
    EXPECT_EQ(Creature->InteractableComponent->GetInteractionState(), EInteractableState::Interactable);
    EXPECT_EQ(Creature->InteractableComponent->GetPrompt().GetKey(), "PetInteractionPrompt");
    // The creature is still a dog, so the vanished tag has to win over the pet rule.
    AddTag(TAG_Character_State_Vanished);
    EXPECT_EQ(Creature->InteractableComponent->GetInteractionState(), EInteractableState::Disabled);
}

TEST_F(QuadrupedCharacterTest, ItsCombatComponentGetsTheDifficultyAndNotifiesTheCharacterUntilEndPlay)
{
    auto* Deferred = World()->SpawnActorDeferred<ACountingQuadruped>(ACountingQuadruped::StaticClass(), FTransform());
    // Added before spawning finishes, so that the character finds the component itself and binds
    // to its notification; the assertion on CombatComponent checks that.
    auto* Combat = Cast<UNPCCombatComponent>(Deferred->AddComponentByClass(UNPCCombatComponent::StaticClass()));
    Deferred->FinishSpawning(FTransform());
    ASSERT_EQ(Deferred->CombatComponent, Combat);
    EXPECT_EQ(Deferred->AudioNPCCombatComponent->GetInventoryComponent(), Deferred->InventoryComponent);
    // The difficulty is expected exactly when the world has a combat subsystem, so the check holds
    // with or without one.
    EXPECT_EQ(Combat->AppliedActionDifficulty.has_value(), World()->GetSubsystem<UCombatSubsystem>() != nullptr);
    Combat->OnNPCCombatNotification.Broadcast();
    EXPECT_EQ(Deferred->Notifications, 1);
    Deferred->Destroy();
    EXPECT_FALSE(Combat->OnNPCCombatNotification.IsBound());
}

TEST_F(QuadrupedCharacterTest, AsViewTargetSits180UnitsBehindItsHeadOnThePlayerLineAndAsksFor60Degrees)
{
    auto* Player = World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(0, 0, 0)));
    // The camera is placed on the line between two heads, and the player's is found through the
    // possessed character.
    World()->GetFirstPlayerController()->Possess(Player);
    Creature->SetActorLocation(FVector(1000, 0, 0));
    FMinimalViewInfo View;
    View.FOV = 75.0f;
    Creature->CalcCamera(0.0f, View);
    const FVector Head = Creature->GetMesh()->GetSocketTransform("head").GetLocation();
    const FVector PlayerHead = Player->GetMesh()->GetSocketTransform("head").GetLocation();
    // Points from the player's head to the creature's. With level heads at x 0 and x 1000 it is
    // (1, 0, 0), which puts the camera at x 820, on the player's side of the creature. The heads
    // are read from the sockets, so the expectation follows the mesh.
    const FVector Direction = (Head - PlayerHead).GetSafeNormal();
    EXPECT_NEAR(View.Location.X, (Head - Direction * 180.0).X, 1e-3);
    EXPECT_NEAR(View.Location.Y, (Head - Direction * 180.0).Y, 1e-3);
    EXPECT_EQ(View.DesiredFOV, 60.0f);
    // The wish for 60 degrees goes into DesiredFOV, and the field of view passed in stays as it
    // was.
    EXPECT_EQ(View.FOV, 75.0f);
}

TEST_F(QuadrupedCharacterTest, BloodIsDrunkOnlyFromALivingCreatureThatIsNotFriendly)
{
    for (const auto& [Attitude, bDrinkable] : {std::pair{ECharacterAttitude::Hostile, true}, std::pair{ECharacterAttitude::Passive, true},
                                               std::pair{ECharacterAttitude::Friendly, false}})
    {
        Creature->CombatComponent->CurrentAttitude = Attitude;
        EXPECT_EQ(Creature->IsDrinkable(), bDrinkable) << int32(Attitude);
    }
    // Hostile has just answered true above, so the refusal that follows can come only from the
    // dead tag.
    Creature->CombatComponent->CurrentAttitude = ECharacterAttitude::Hostile;
    AddTag(TAG_Character_State_Dead);
    EXPECT_FALSE(Creature->IsDrinkable());
    EXPECT_FALSE(Creature->IsValidFocusTarget());
}

TEST_F(QuadrupedCharacterTest, ACinematicGivesBackTheMeshScaleItFound)
{
    EXPECT_EQ(FQuadrupedCharacterState().MeshRelativeScale, FVector(1, 1, 1));
    Creature->GetMesh()->SetRelativeScale3D(FVector(0.8, 0.8, 0.8));
    // Storing remembers 0.8 and then sets the mesh to 1. The scale of 2 plays a change made during
    // the cinematic; restoring has to bring back 0.8 and neither of the other two.
    Creature->StoreCharacterStates(FCinematicModeStateOverrides());
    EXPECT_EQ(Creature->GetMesh()->GetRelativeTransform().GetScale3D(), FVector(1, 1, 1)) << "a cinematic has the quadruped at its own scale";
    Creature->GetMesh()->SetRelativeScale3D(FVector(2, 2, 2));
    Creature->RestoreCharacterStates();
    EXPECT_EQ(Creature->GetMesh()->GetRelativeTransform().GetScale3D(), FVector(0.8, 0.8, 0.8));
}

TEST_F(QuadrupedCharacterTest, BeginPlayScalesTheMeshUniformlyByItsDrawnBodyScale)
{
    auto* Deferred = World()->SpawnActorDeferred<AQuadrupedCharacter>(AQuadrupedCharacter::StaticClass(), FTransform());
    auto* Stub = NewObject<UTestActorStub>(World());
    Stub->Id = 12;
    UTestStubComponent::AddTo(*Deferred, Stub);
    // Both ends are equal, so the draw can only give 1.5.
    Deferred->SetBodyScaleRange(1.5f, 1.5f);
    Deferred->GetMesh()->SetRelativeScale3D(FVector(2, 3, 4));
    Deferred->FinishSpawning(FTransform());
    // The X scale of 2 times 1.5 gives 3, used on all three axes. Scaling the axes one by one
    // would have given (3, 4.5, 6).
    EXPECT_EQ(Deferred->GetMesh()->GetRelativeTransform().GetScale3D(), FVector(3, 3, 3));
}
} // namespace

// Completes the QS_CLASS declaration above, which gives the class the StaticClass() that the
// deferred spawn passes.
QS_IMPLEMENT_CLASS(ACountingQuadruped, "QuillstoneTests")
