// The player character as built: its interfaces, classes, components, attachments and settings, and its definition.
#include "Abilities/AbilitySystemComponent.h"
#include "Appearance/AppearanceBase.h"
#include "Appearance/AppearanceComponent.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponentBudgeted.h"
#include "Abilities/Buffs/BuffContainerComponent.h"
#include "Camera/OstraCameraComponent.h"
#include "CharDevAttributeSet.h"
#include "Audio/AudioCharacterEnvironmentComponent.h"
#include "Audio/AudioPlayerCombatComponent.h"
#include "Characters/Components/FallDamageComponent.h"
#include "Interactable/PlayerInteractableActivatorComponent.h"
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "Characters/Components/QSCharacterClawRideComponent.h"
#include "Characters/Components/QSCharacterShadowstepComponent.h"
#include "Characters/Components/SynchronisedAnimationComponent.h"
#include "Characters/Player/PlayerBlackBox.h"
#include "Characters/Player/PlayerConfigSettings.h"
#include "Characters/Player/QuillstonePlayerDefinition.h"
#include "Characters/QSPlayerMovementComponent.h"
#include "Characters/QuillstoneCharacterSocketConfig.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "CombatFocusComponent.h"
#include "Components/CombatComponentBase.h"
#include "Components/PlayerCombatComponent.h"
#include "Components/OstraAudioPersistencyComponent.h"
#include "EngineTestFixture.h"
#include "Framework/CameraShakeSourceComponent.h"
#include "Framework/SphereComponent.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/WorldPartitionStreamingSourceComponent.h"
#include "GameplayWidgetComponent.h"
#include "UISystem/UIManagerSubsystem.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "UI/UserWidget.h"
#include "Object/ClassRegistration.h"
#include "PlayerAttributeSet.h"
#include "PlayerAttributeSet.h"
#include "VantrelAbilityTags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// An empty class that serves as a marker: the tests only compare its identity. It also stands for
// a class that is no pawn definition.
class UTestFaceLayer : public UAnimInstance
{
    QS_CLASS(UTestFaceLayer, UAnimInstance)
};
// A designer's player definition.
class UTestPlayerDefinition : public UQuillstonePlayerDefinition
{
    QS_CLASS(UTestPlayerDefinition, UQuillstonePlayerDefinition)
public:
    // One class fills all four layers, so a single expected value serves every layer query. The
    // constructor sets the class defaults, and those are what the player's queries read.
    UTestPlayerDefinition()
    {
        DefaultLinkedFaceAnimLayer = UTestFaceLayer::StaticClass();
        DefaultFaceAnimLayer = UTestFaceLayer::StaticClass();
        DefaultGameplayFaceAnimLayer = UTestFaceLayer::StaticClass();
        ControlRigAnimLayer = UTestFaceLayer::StaticClass();
    }
};
// A player whose definition class the test chooses.
class ATestPlayer : public AQuillstonePlayerCharacter
{
    QS_CLASS(ATestPlayer, AQuillstonePlayerCharacter)
public:
    // Only the class is swapped; the queries look at it on each call, so no new player is needed.
    // The declaration below opens SavedMesh to the tests, which set it to put the player into the
    // wolf form.
    void UseDefinition(UClass* Definition) { PawnDefinition = Definition; }
    using AQuillstonePlayerCharacter::SavedMesh;
};
} // namespace

QS_IMPLEMENT_CLASS(UTestFaceLayer, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestPlayerDefinition, "QuillstoneTests")
QS_IMPLEMENT_CLASS(ATestPlayer, "QuillstoneTests")

namespace
{
class PlayerCharacterTest : public FEngineTest
{
protected:
    // Each test spawns its own player, so a test that changes class defaults can do so first.
    ATestPlayer* Spawn() const { return World()->SpawnActor<ATestPlayer>(); }
};
} // namespace

TEST_F(PlayerCharacterTest, ImplementsItsSixteenInterfacesInOrder)
{
    // The order counts as well as the content: the comparison below goes element by element.
    const std::vector<const UClass*> Expected = {
        USheathedWeaponHolder::StaticClass(),         UPlayerCombatComponentProvider::StaticClass(),
        UQuillstoneInventoryProvider::StaticClass(),  UQuillstoneWoundContainerProvider::StaticClass(),
        UQuillstoneBuffContainerProvider::StaticClass(), UQuillstoneAudioBoneVelocities::StaticClass(),
        UDebugCheatProvider::StaticClass(),           UCharacterVampireStateProvider::StaticClass(),
        UCombatComponentGetterInterface::StaticClass(), UCharacterReactionDialoguePlayer::StaticClass(),
        UCharacterDevelopmentPawn::StaticClass(),     UCharacterStateProvider::StaticClass(),
        UFocusModeInterface::StaticClass(),           UTorchUser::StaticClass(),
        UQuillstoneWorldBorderProvider::StaticClass(), UOstraPreTeleportHandlerInterface::StaticClass()};
    std::vector<const UClass*> Declared;
    for (const auto& Interface : AQuillstonePlayerCharacter::StaticClass()->GetOwnInterfaces())
    {
        Declared.push_back(Interface.Class);
    }
    // The fade's input limit follows the sixteen.
    ASSERT_EQ(Declared.size(), Expected.size() + 1);
    // The size assertion above must come first: with fewer entries, the end of this range would
    // lie past the end of the list.
    EXPECT_EQ(std::vector<const UClass*>(Declared.begin(), Declared.begin() + Expected.size()), Expected);
    EXPECT_EQ(Declared.back(), UInputLimitingInterface::StaticClass());
}

TEST_F(PlayerCharacterTest, ItsWorldSpaceCombatWidgetsHideWhileTheUIManagerHoldsGameplayWidgetsBack)
{
    ATestPlayer* Player = Spawn();
    // The manager belongs to a local player, not to the world or the game instance, so it is
    // reached through the first player.
    auto* Manager = GameInstance()->GetFirstGamePlayer()->GetSubsystem<UUIManagerSubsystem>();
    ASSERT_NE(Manager, nullptr);
    const std::vector<UGameplayWidgetComponent*> Widgets = {Player->CombatTargetIndicator, Player->CombatOpponentBar, Player->CombatHelperBar,
                                                            Player->CombatHelperIndicator, Player->AttackWarningIndicator};
    for (UGameplayWidgetComponent* Widget : Widgets)
    {
        // A widget component has something to show only once its class is set and its widget
        // created. The check that follows makes sure that each one starts visible, so that the
        // later false comes from the manager.
        Widget->SetWidgetClass(UUserWidget::StaticClass());
        Widget->InitWidget();
        EXPECT_TRUE(Widget->IsWidgetVisible()) << Widget->GetName();
    }
    // An investigation holds gameplay widgets back.
    Manager->SetShowGameplayWidgets(false);
    for (UGameplayWidgetComponent* Widget : Widgets)
    {
        // No widget has been touched since it was shown; the manager's switch alone changes the
        // answer.
        EXPECT_FALSE(Widget->IsWidgetVisible()) << Widget->GetName();
    }
    // Lifts the hold again, so the manager is left as it was found.
    Manager->SetShowGameplayWidgets(true);
}

TEST_F(PlayerCharacterTest, BuildsItsComponentsInOrderUnderTheirNamesAndClasses)
{
    ATestPlayer* Player = Spawn();
    EXPECT_EQ(Player->GetCharacterMovement()->GetClass(), UQSPlayerMovementComponent::StaticClass());
    // Two getters, one object: the typed one must not hand out a separate component.
    EXPECT_EQ(Player->GetQSPlayerMovementComponent(), Player->GetCharacterMovement());
    // Stops the test here if the set is missing, because the next lines dereference it.
    ASSERT_NE(Player->CharacterAttributeSet, nullptr);
    EXPECT_EQ(Player->CharacterAttributeSet->GetClass(), UPlayerAttributeSet::StaticClass());
    EXPECT_EQ(Player->CharacterAttributeSet->GetName(), "CharacterAttributeSet");

    // One expected subobject: the pointer the player holds, the name it must have been created
    // under, and its exact class.
    struct FCase
    {
        UObject* Object;
        const char* Name;
        const UClass* Class;
    };
    // The rows also give the order in which the components must have been created, so a row can't
    // be moved freely. Object names often differ from the member's, some with spaces in them; the
    // name is checked as written here.
    const FCase Cases[] = {
        {Player->MovementAttributeSet, "MovementAttributeSet", UPlayerMovementAttributeSet::StaticClass()},
        {Player->CombatComponent, "CombatComponent", UPlayerCombatComponent::StaticClass()},
        {Player->CharDevAttributeSet, "CharDevAttributeSet", UCharDevAttributeSet::StaticClass()},
        {Player->CombatTargetIndicator, "GlobalCombatTargetIndicator", UGameplayWidgetComponent::StaticClass()},
        {Player->CombatOpponentBar, "GlobalCombatHealthBar", UGameplayWidgetComponent::StaticClass()},
        {Player->CombatHelperBar, "HelperCombatHealthBar", UGameplayWidgetComponent::StaticClass()},
        {Player->CombatHelperIndicator, "HelperCombatIndicator", UGameplayWidgetComponent::StaticClass()},
        {Player->AttackWarningIndicator, "GlobalAttackWarningIndicator", UGameplayWidgetComponent::StaticClass()},
        {Player->CombatFocusComponent, "Combat Focus", UCombatFocusComponent::StaticClass()},
        {Player->FastTravelSkeletal, "FastTravelSkeletal", USkeletalMeshComponent::StaticClass()},
        {Player->BlackBox, "BlackBox", UPlayerBlackBox::StaticClass()},
        {Player->FollowCamera, "FollowCamera", UOstraCameraComponent::StaticClass()},
        {Player->CameraShakeSource, "Camera Shake Source", UCameraShakeSourceComponent::StaticClass()},
        {Player->SheathedWeaponMesh, "Sheathed Weapon", UStaticMeshComponent::StaticClass()},
        {Player->ScabbardMesh, "Scabbard", UStaticMeshComponent::StaticClass()},
        {Player->InteractableActivator, "Interactable Activator Component", UPlayerInteractableActivatorComponent::StaticClass()},
        {Player->ClawRideComponent, "Claw Ride Component", UQSCharacterClawRideComponent::StaticClass()},
        {Player->ShadowstepComponent, "Shadowstep Component", UQSCharacterShadowstepComponent::StaticClass()},
        {Player->AntiGravComponent, "AntiGrav Component", UQSCharacterAntiGravComponent::StaticClass()},
        {Player->SynchronisedAnimationComponent, "Synchronised Animation Component", USynchronisedAnimationComponent::StaticClass()},
        {Player->FallDamageComponent, "FallDamageComponent", UFallDamageComponent::StaticClass()},
        {Player->BuffContainerComponent, "Buff Container Component", UBuffContainerComponent::StaticClass()},
        {Player->StreamingSourceComponent, "Streaming Source Component", UWorldPartitionStreamingSourceComponent::StaticClass()},
        {Player->AudioCharacterEnvironmentComponent, "AudioCharacterEnvironment", UAudioCharacterEnvironmentComponent::StaticClass()},
        {Player->AudioPlayerCombatComponent, "AudioPlayerCombatComponent", UAudioPlayerCombatComponent::StaticClass()},
        {Player->AudioPersistencyComponent, "OstraAudioPersistencyComponent", UOstraAudioPersistencyComponent::StaticClass()},
        {Player->HeadHitboxForCrouching, "Head Hitbox For Crouching", USphereComponent::StaticClass()},
    };
    // The components among the actor's, in the order of the table (the attribute sets are not components).
    std::vector<FString> Order;
    // Walks the player's own list and notes the rows it meets. Components not in the table are
    // passed over, so one added between two others does not upset the order.
    for (const UActorComponent* Component : Player->GetComponents())
    {
        for (const FCase& Case : Cases)
        {
            if (Component == Case.Object)
                Order.push_back(Case.Name);
        }
    }
    std::vector<FString> ExpectedOrder;
    for (const FCase& Case : Cases)
    {
        // Fatal, since the checks after it read through the pointer.
        ASSERT_NE(Case.Object, nullptr) << Case.Name;
        EXPECT_EQ(Case.Object->GetName(), Case.Name);
        // Compares the classes themselves, so a derived class would fail as well.
        EXPECT_EQ(Case.Object->GetClass(), Case.Class) << Case.Name;
        EXPECT_EQ(Case.Object->GetOuter(), Player) << Case.Name;
        // The two attribute sets in the table drop out here: 27 rows leave 25 names to find among
        // the components.
        if (Case.Object->IsA(UActorComponent::StaticClass()))
            ExpectedOrder.push_back(Case.Name);
    }
    // Comparing the whole lists also catches a component that the player points to but that is
    // missing from its list.
    EXPECT_EQ(Order, ExpectedOrder);
    // The audio component must already know the player's own inventory once spawning is done.
    EXPECT_EQ(Player->AudioPlayerCombatComponent->GetInventoryComponent(), Player->InventoryComponent);
}

TEST_F(PlayerCharacterTest, ItsMovementMayBeHeldOnTheNavigationMeshOnlyWhileWalkingOrFalling)
{
    UQSPlayerMovementComponent* Movement = Spawn()->GetQSPlayerMovementComponent();
    ASSERT_NE(Movement, nullptr);
    // The mode is set on the same movement component each time, so the answer has to follow the
    // current mode and can't be settled once at creation.
    for (const auto& [Mode, bMay] : {std::pair{EMovementMode::MOVE_Walking, true}, std::pair{EMovementMode::MOVE_Falling, true},
                                     std::pair{EMovementMode::MOVE_Flying, false}, std::pair{EMovementMode::MOVE_Swimming, false},
                                     std::pair{EMovementMode::MOVE_None, false}})
    {
        Movement->SetMovementMode(Mode);
        EXPECT_EQ(Movement->CanLockToNavMesh(), bMay) << int(Mode);
    }
}

TEST_F(PlayerCharacterTest, SetsItsAttachmentsTagsCreatureTypeAndAudioFlags)
{
    ATestPlayer* Player = Spawn();
    USkeletalMeshComponent* Mesh = Player->GetMesh();
    // Fatal because the attachments below are compared with this mesh; with null on both sides
    // they could agree while nothing was attached.
    ASSERT_NE(Mesh, nullptr);
    // After the components are initialised the stowed weapon and scabbard hang at their sockets, empty.
    EXPECT_EQ(Player->SheathedWeaponMesh->GetAttachParent(), Mesh);
    // The weapon and its scabbard use two different sockets of the same mesh, and it is easy to
    // swap them: 02 is the weapon's, 01 the scabbard's.
    EXPECT_EQ(Player->SheathedWeaponMesh->GetAttachSocketName(), FName("bram_sword_02"));
    EXPECT_EQ(Player->ScabbardMesh->GetAttachParent(), Mesh);
    EXPECT_EQ(Player->ScabbardMesh->GetAttachSocketName(), FName("bram_sword_01"));
    // No offset and unit scale, so the socket alone decides where the weapon hangs.
    EXPECT_EQ(Player->SheathedWeaponMesh->GetRelativeLocation(), FVector::ZeroVector());
    EXPECT_EQ(Player->SheathedWeaponMesh->GetRelativeTransform().GetScale3D(), FVector(1.0, 1.0, 1.0));
    EXPECT_EQ(Player->SheathedWeaponMesh->GetStaticMesh(), nullptr);
    EXPECT_EQ(Player->ScabbardMesh->GetStaticMesh(), nullptr);
    for (const UStaticMeshComponent* Stowed : {Player->SheathedWeaponMesh, Player->ScabbardMesh})
    {
        // Both are carried along with the player. If they affected navigation, the mesh would be
        // disturbed wherever he goes.
        EXPECT_FALSE(Stowed->bCanEverAffectNavigation);
        EXPECT_FALSE(Stowed->bAffectDistanceFieldLighting);
    }
    EXPECT_EQ(Player->HeadHitboxForCrouching->GetAttachParent(), Mesh);
    EXPECT_EQ(Player->HeadHitboxForCrouching->GetAttachSocketName(), FName("head"));
    EXPECT_FLOAT_EQ(Player->HeadHitboxForCrouching->GetUnscaledSphereRadius(), 20.0f);
    // The sphere is there but takes no part in collision on a newly spawned player.
    EXPECT_EQ(Player->HeadHitboxForCrouching->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_EQ(Player->FastTravelSkeletal->GetAttachParent(), Player->GetRootComponent());
    // The fast travel body is built with the player and stays hidden until it is needed.
    EXPECT_FALSE(Player->FastTravelSkeletal->IsVisible());
    EXPECT_EQ(Player->FollowCamera->GetAttachParent(), Player->GetRootComponent());
    // The camera hangs on the root and must not take the controller's rotation by itself.
    EXPECT_FALSE(Player->FollowCamera->bUsePawnControlRotation);
    EXPECT_EQ(Player->CameraShakeSource->GetAttachParent(), Player->GetRootComponent());
    EXPECT_FALSE(Player->bSwitchCapsuleProfileOnDeath);
    EXPECT_TRUE(Player->bSendSpeedToAudio);
    EXPECT_TRUE(Player->bSendAltitudeToAudio);

    const FGameplayTagContainer& Disabled = Player->GetAbilitiesDisabledInCombatTags();
    // Fatal, because the loop below indexes four tags.
    ASSERT_EQ(Disabled.Num(), 4);
    const FGameplayTag ExpectedTags[] = {TAG_Abilities_ClawRide, TAG_Abilities_FogForm, TAG_Abilities_AntiGrav, TAG_Abilities_AntiGravWallStep};
    for (int32 Index = 0; Index < 4; ++Index)
    {
        // Compared by index, so the order in which the tags were added is fixed too.
        EXPECT_EQ(Disabled.GetByIndex(Index), ExpectedTags[Index]) << Index;
    }
    EXPECT_EQ(Player->GetCreatureType(), FName("Human"));
    // Looks for this one pair and allows other requests beside it.
    EXPECT_THAT(Player->GetVisAnimTickRequests(), testing::Contains(testing::Pair(FName("Player"), EVisibilityBasedAnimTickOption(0))));
    for (const USkeletalMeshComponentBudgeted* Budgeted : Player->GetComponents<USkeletalMeshComponentBudgeted>())
    {
        // With the automatic calculation off, a mesh's significance has to be set by code.
        EXPECT_FALSE(Budgeted->bAutoCalculateSignificance) << Budgeted->GetName();
    }
    // The member exists but a plain spawn leaves it null, so code that uses it has to allow for
    // that.
    EXPECT_EQ(Player->TraversalComponent, nullptr);
}

TEST_F(PlayerCharacterTest, AnswersTheDefinitionQueriesFromAPlayerDefinitionOnly)
{
    ATestPlayer* Player = Spawn();
    // Runs all the layer queries for the definition in use at the moment of the call. The socket
    // config is null in every case, the valid one included, because the test definition names
    // none.
    const auto ExpectAll = [Player](const UClass* Layer, const char* Label) {
        EXPECT_EQ(Player->GetDefaultLinkedFaceAnimLayer().Get(), Layer) << Label;
        EXPECT_EQ(Player->GetDefaultFaceAnimLayer().Get(), Layer) << Label;
        EXPECT_EQ(Player->GetDefaultGameplayFaceAnimLayer().Get(), Layer) << Label;
        EXPECT_EQ(Player->GetControlRigAnimLayer().Get(), Layer) << Label;
        EXPECT_EQ(Player->GetCharacterSocketConfig(), nullptr) << Label;
    };
    // Three ways to have no usable definition follow, ending with a class of another family
    // altogether. Each must give null, not a failed cast or a leftover from the call before.
    ExpectAll(nullptr, "no definition");
    Player->UseDefinition(UPawnDefinitionBase::StaticClass());
    ExpectAll(nullptr, "a pawn definition of another kind");
    Player->UseDefinition(UTestFaceLayer::StaticClass());
    ExpectAll(nullptr, "not a pawn definition");
    Player->UseDefinition(UTestPlayerDefinition::StaticClass());
    // The same player that answered null three times now answers in full, so nothing from the
    // earlier queries was kept.
    ExpectAll(UTestFaceLayer::StaticClass(), "the player's definition");

    // The head's idles are the definition's referenced sequences.
    auto* Idles = GetMutableDefault<UTestPlayerDefinition>();
    // Three separate sequences, so that a getter reading its neighbour's field would be caught.
    const auto Sequence = [this] { return NewObject<UAnimSequence>(World()); };
    UAnimSequence* Face = Sequence();
    UAnimSequence* Overlay = Sequence();
    UAnimSequence* Eyes = Sequence();
    // These writes go to the class's default object, which all users of the class share. The
    // player sees them at once because its queries read from there.
    Idles->DefaultFaceIdle = Face;
    Idles->DefaultFaceIdleOverlay = Overlay;
    Idles->DefaultEyeIdle = Eyes;
    EXPECT_EQ(Player->GetDefaultFaceIdle(), Face);
    EXPECT_EQ(Player->GetDefaultFaceIdleOverlay(), Overlay);
    EXPECT_EQ(Player->GetDefaultEyeIdle(), Eyes);
    // The default object outlives this test while the sequences belong to its world, so the
    // references are cleared before the world goes.
    Idles->DefaultFaceIdle = Idles->DefaultFaceIdleOverlay = Idles->DefaultEyeIdle = TSoftObjectPtr<UAnimSequence>();
    Player->UseDefinition(UPawnDefinitionBase::StaticClass());
    EXPECT_EQ(Player->GetDefaultFaceIdle(), nullptr) << "a pawn definition of another kind";

    const auto* Definition = GetDefault<UTestPlayerDefinition>();
    // Source and target share the same socket tag by default: a look goes from eyes to eyes.
    EXPECT_EQ(Definition->DefaultLookSourceSocketTag.GetTagName(), FName("Character.Socket.EyesOffset"));
    EXPECT_EQ(Definition->DefaultLookTargetSocketTag.GetTagName(), FName("Character.Socket.EyesOffset"));
}

TEST_F(PlayerCharacterTest, TheCombatIndicatorScalesLinearlyBetweenNearAndFar)
{
    // A separate settings object, so the change of the far distance below stays out of the shared
    // defaults.
    UPlayerConfigSettings& Settings = *NewObject<UPlayerConfigSettings>(World());
    struct FCase
    {
        float Distance;
        float Scale;
    };
    // The scale falls from 1 at 300 to 0.3 at 2000 and is held at either end. 1150 is halfway:
    // (1150 - 300) / 1700 is 0.5, and 1 - 0.5 * 0.7 is 0.65.
    for (const FCase& Case : {FCase{100.0f, 1.0f}, FCase{300.0f, 1.0f}, FCase{1150.0f, 0.65f}, FCase{2000.0f, 0.3f}, FCase{5000.0f, 0.3f}})
    {
        EXPECT_NEAR(Settings.GetCombatIndicatorScale(Case.Distance), Case.Scale, 1e-5f) << Case.Distance;
    }
    // Equal distances would divide by zero: the near scale holds everywhere.
    Settings.CombatIndicatorFarDistance = Settings.CombatIndicatorNearDistance;
    // With both distances at 300, even 5000 has to give 1. The test for equal distances must
    // therefore win over the hold at the far end, which would give 0.3.
    for (const float Distance : {0.0f, 300.0f, 5000.0f})
    {
        EXPECT_FLOAT_EQ(Settings.GetCombatIndicatorScale(Distance), 1.0f) << Distance;
    }
}

TEST_F(PlayerCharacterTest, APlayerWithoutItsOwnLookIsHandedTheConfiguredOneAtConstruction)
{
    auto* Configured = NewObject<UAppearanceBase>(World());
    // Has to happen before the spawn, because the player picks up the configured look while it is
    // being built.
    ChangeDefaults<UPlayerConfigSettings>()->DefaultPlayerAppearance = TSoftObjectPtr<UAppearanceBase>(Configured);
    ATestPlayer* Player = Spawn();
    EXPECT_EQ(Player->DefaultAppearance, Configured);
    // The look is handed to the appearance component as its deferred one, so both places must name
    // the same object.
    EXPECT_EQ(Player->FindComponentByClass<UAppearanceComponent>()->DeferredAppearance, Configured);

    auto* Own = NewObject<UAppearanceBase>(World());
    // Deferred spawning leaves a gap between creating the player and finishing it, and the
    // player's own look must be set in that gap. The configured look is still in place, so the two
    // really compete.
    auto* Dressed = World()->SpawnActorDeferred<ATestPlayer>(ATestPlayer::StaticClass(), FTransform());
    Dressed->DefaultAppearance = Own;
    Dressed->FinishSpawning(FTransform());
    EXPECT_EQ(Dressed->FindComponentByClass<UAppearanceComponent>()->DeferredAppearance, Own) << "its own look wins";
}

TEST_F(PlayerCharacterTest, ShowingTheStowedMeshesWaitsWhileTheFastTravelBodyIsShown)
{
    ATestPlayer* Player = Spawn();
    EXPECT_FALSE(Player->IsInWolfForm());
    // Outside the wolf form a request takes effect at once; this is the state the weapon is in
    // when the form begins.
    Player->SetSheathedWeaponVisible(false);
    EXPECT_FALSE(Player->SheathedWeaponMesh->IsVisible());
    // A saved mesh is what marks the wolf form, so setting the pointer is enough and no
    // transformation has to run. Which mesh it is does not matter here.
    Player->SavedMesh = Player->GetMesh();
    EXPECT_TRUE(Player->IsInWolfForm());
    // Requests made during the form leave the components alone, in both directions: the weapon was
    // hidden and stays hidden, the scabbard was visible and stays visible.
    Player->SetSheathedWeaponVisible(true);
    Player->SetScabbardVisible(false);
    EXPECT_FALSE(Player->SheathedWeaponMesh->IsVisible());
    EXPECT_TRUE(Player->ScabbardMesh->IsVisible());
    // Ends the form by hand, so the player is not torn down with a mesh still marked as saved.
    Player->SavedMesh = nullptr;
}
