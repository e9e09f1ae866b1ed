// The characters' main anim instance: the player's mesh animates through the game's instance, and a plain common
// character takes over its instance (and links its default layer) on its first frame.
#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/QuillstoneCommonCharacterBase.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "EngineTestFixture.h"
#include "Object/ClassRegistration.h"
#include "VantrelAnimInstance.h"
#include "VantrelCharacterAnimInstance_AnimLayer.h"

#include <gtest/gtest.h>

namespace
{
class UCommonTestLayerGroup : public UAnimLayerInterface
{
    QS_CLASS(UCommonTestLayerGroup, UAnimLayerInterface)
};
class ICommonTestLayerGroup
{
    QS_INTERFACE(UCommonTestLayerGroup)
};
class UCommonTestLayer : public UVantrelCharacterAnimInstance_AnimLayer, public ICommonTestLayerGroup
{
    QS_CLASS(UCommonTestLayer, UVantrelCharacterAnimInstance_AnimLayer)
};
} // namespace

QS_IMPLEMENT_ABSTRACT_CLASS(UCommonTestLayerGroup, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UCommonTestLayer, "QuillstoneTests", [](auto& C) { C.template Interface<ICommonTestLayerGroup>(); })

class CharacterAnimInstanceTest : public FEngineTest
{
};

TEST_F(CharacterAnimInstanceTest, ThePlayersMeshAnimatesThroughTheGamesInstance)
{
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    ASSERT_NE(Player, nullptr);
    EXPECT_EQ(Player->GetMesh()->GetAnimClass(), UVantrelAnimInstance::StaticClass());
    EXPECT_NE(Cast<UVantrelAnimInstance>(Player->GetMesh()->GetAnimInstance()), nullptr);
}

TEST_F(CharacterAnimInstanceTest, APlainCommonCharacterTakesOverItsInstanceOnItsFirstFrame)
{
    auto* Villager = World()->SpawnActor<AQuillstoneCommonCharacterBase>();
    Villager->SetDefaultMovementAndLayers(nullptr, UCommonTestLayer::StaticClass(), {});
    Villager->GetMesh()->SetAnimInstanceClass(UVantrelAnimInstance::StaticClass());
    auto* Main = Cast<UVantrelAnimInstance>(Villager->GetMesh()->GetAnimInstance());
    ASSERT_NE(Main, nullptr);
    EXPECT_EQ(Villager->GetAnimInstance(), nullptr) << "nothing until it ticks";
    Loop.TickFrames(1);
    EXPECT_EQ(Villager->GetAnimInstance(), Main);
    EXPECT_NE(Main->GetLinkedAnimLayerInstanceByClass(UCommonTestLayer::StaticClass()), nullptr) << "its default layer is linked";
}

TEST_F(CharacterAnimInstanceTest, ThePlayersFocusLayersAreLinkedOnItsMeshWhileTheFocusAbilitiesAskForThem)
{
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    ASSERT_NE(Player, nullptr);
    const UAnimInstance* Main = Player->GetMesh()->GetAnimInstance();
    ASSERT_NE(Main, nullptr);
    Player->SetFocusAnimLayersActive(true);
    EXPECT_EQ(Main->GetLinkedAnimLayerInstanceByClass(UCommonTestLayer::StaticClass()), nullptr) << "no layer class: nothing to link";
    Player->FocusAbilitiesAnimLayer = UCommonTestLayer::StaticClass();
    Player->SetFocusAnimLayersActive(true);
    EXPECT_NE(Main->GetLinkedAnimLayerInstanceByClass(UCommonTestLayer::StaticClass()), nullptr);
    // A cinematic character of the dialogue system switches them through its own virtual.
    static_cast<ACinematicCharacter*>(Player)->SetFocusAnimLayersActive(false);
    EXPECT_EQ(Main->GetLinkedAnimLayerInstanceByClass(UCommonTestLayer::StaticClass()), nullptr);
}
