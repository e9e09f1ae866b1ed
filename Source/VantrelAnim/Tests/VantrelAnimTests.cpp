// The game's anim instances: characters animate through the game's main instance, and its layers mirror it.
#include "Animation/SkeletalMeshComponent.h"
#include "EngineTestFixture.h"
#include "Framework/Character.h"
#include "VantrelAnimInstance.h"
#include "VantrelCharacterAnimInstance_AnimLayer.h"
#include "VantrelCinematicAnimInstance_AnimLayer.h"

#include <gmock/gmock.h>

class VantrelAnimTest : public FEngineTest
{
};

TEST_F(VantrelAnimTest, TheGamesClassesSitOnTheLocomotionAndCinematicInstances)
{
    EXPECT_TRUE(UVantrelAnimInstance::StaticClass()->IsChildOf(UOstraCharacterAnimInstance::StaticClass()));
    EXPECT_TRUE(UVantrelCharacterAnimInstance_AnimLayer::StaticClass()->IsChildOf(UOstraCharacterAnimInstance_AnimLayer::StaticClass()));
    EXPECT_TRUE(UVantrelCinematicAnimInstance_AnimLayer::StaticClass()->IsChildOf(UCinematicAnimInstance::StaticClass()));
    EXPECT_EQ(UClass::FindClass("/Script/VantrelAnim.VantrelAnimInstance"), UVantrelAnimInstance::StaticClass());
}

TEST_F(VantrelAnimTest, AMeshOfTheGamesInstanceFindsItAsItsLayersMainInstance)
{
    ACharacter* Character = World()->SpawnActor<ACharacter>();
    Character->GetMesh()->SetAnimInstanceClass(UVantrelAnimInstance::StaticClass());
    auto* Main = Cast<UVantrelAnimInstance>(Character->GetMesh()->GetAnimInstance());
    ASSERT_NE(Main, nullptr);
    auto* Layer = NewObject<UVantrelCharacterAnimInstance_AnimLayer>(Character->GetMesh());
    EXPECT_EQ(Layer->GetMainAnimInstance(), Main);
    Main->Speed = 42.0f;
    Layer->NativeThreadSafeUpdateAnimation(0.1f);
    EXPECT_EQ(Layer->Speed, 42.0f);
}
