// The bone and focus-ability camera modes and the special-camera notify window.
#include "Animation/SkeletalMeshComponent.h"
#include "Camera/BoneCameraMode.h"
#include "Camera/OstraCameraComponent.h"
#include "Camera/VantrelNotifyState_SpecialCamera.h"
#include "EngineTestFixture.h"
#include "Framework/Character.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerController.h"

namespace
{
// The player stands at (100, 200, 100) facing yaw 0 while its controller looks along yaw 30. The
// two differ, so a view's yaw tells which of them a mode follows.
class FSpecialCameraTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Player = World()->SpawnActor<ACharacter>(ACharacter::StaticClass(), FTransform(FVector(100, 200, 100)));
        Camera = Cast<UOstraCameraComponent>(Player->AddComponentByClass(UOstraCameraComponent::StaticClass()));
        GameInstance()->GetFirstLocalPlayerController()->Possess(Player);
        GameInstance()->GetFirstLocalPlayerController()->SetControlRotation(FRotator(0, 30, 0));
    }
    // Steps the camera twice by 0.1 s and returns the second view, which is written over the
    // first. Calling it again goes on from that state instead of starting afresh.
    FMinimalViewInfo Evaluate()
    {
        FMinimalViewInfo View;
        Camera->GetCameraView(0.1f, View);
        Camera->GetCameraView(0.1f, View);
        return View;
    }
    ACharacter* Player = nullptr;
    UOstraCameraComponent* Camera = nullptr;
};

FAnimNotifyEventReference NoEvent() { return FAnimNotifyEventReference(); }
} // namespace

TEST_F(FSpecialCameraTest, ABoneModeWithoutItsBoneIsTheThirdPersonMode)
{
    Camera->PushCameraMode(UOstraCameraModeTPP::StaticClass());
    const FMinimalViewInfo ThirdPerson = Evaluate();
    // Empties the stack so that the third-person mode cannot blend into the bone mode's view; the
    // match below then comes from the bone mode alone.
    Camera->CameraModeStack.clear();
    const FOstraCameraModeHandle Handle = Camera->PushCameraMode(UBoneCameraMode::StaticClass());
    // The push returns only a handle, so the instance is taken from the back of the stack, where
    // the newest mode stands. The bone name must be on it before Evaluate runs.
    auto* Bone = Cast<UBoneCameraMode>(Camera->CameraModeStack.back().CameraMode);
    ASSERT_NE(Bone, nullptr);
    Bone->CameraBoneName = FName("NoSuchBone");
    const FMinimalViewInfo View = Evaluate();
    EXPECT_TRUE(View.Location.Equals(ThirdPerson.Location, 1e-3));
    EXPECT_TRUE(View.Rotation.Equals(ThirdPerson.Rotation, 1e-3));
    EXPECT_TRUE(Handle.IsValid());
}

TEST_F(FSpecialCameraTest, TheFocusAbilityCameraSitsBehindTheCharactersFacing)
{
    Player->SetActorRotation(FRotator(0, 90, 0));
    const FOstraCameraModeHandle Handle = Camera->PushCameraMode(UFocusAbilityCameraMode::StaticClass());
    auto* Mode = Cast<UFocusAbilityCameraMode>(Camera->CameraModeStack.back().CameraMode);
    const FMinimalViewInfo View = Evaluate();
    // Facing +Y: 165 behind is -Y, 50 to the right is -X; the control rotation does not turn it.
    EXPECT_TRUE(View.Location.Equals(FVector(100 - 50, 200 - 165, 150), 1e-3)) << View.Location;
    EXPECT_NEAR(FRotator::NormalizeAxis(View.Rotation.Yaw), 90.0, 1e-3);
    // Without offsets the mode stays 50 to the right but sits 150 behind instead of 165, and 28
    // above the actor's Z of 100 instead of 50.
    Mode->CameraOffsets.clear();
    EXPECT_TRUE(Evaluate().Location.Equals(FVector(100 - 50, 200 - 150, 128), 1e-3));
    EXPECT_TRUE(Handle.IsValid());
}

TEST_F(FSpecialCameraTest, TheNotifyWindowPushesForThePlayerAndEachMeshPopsItsOwnPush)
{
    auto* Notify = NewObject<UVantrelNotifyState_SpecialCamera>(World());
    EXPECT_EQ(Notify->GetNotifyName(), "VantrelNotifyState_SpecialCamera");
    // No camera class is set yet, so the window pushes nothing, and closing it must cope with
    // having no push to pop.
    Notify->NotifyBegin(Player->GetMesh(), nullptr, 1.0f, NoEvent());
    EXPECT_TRUE(Camera->CameraModeStack.empty());
    Notify->NotifyEnd(Player->GetMesh(), nullptr, NoEvent());

    Notify->Camera = UOstraCameraModeTPP::StaticClass();
    EXPECT_EQ(Notify->GetNotifyName(), "Special Camera: OstraCameraModeTPP");
    auto* Enemy = World()->SpawnActor<ACharacter>(ACharacter::StaticClass(), FTransform(FVector(500, 0, 100)));
    // Two meshes open the window at once; each close pops its own push.
    Notify->NotifyBegin(Player->GetMesh(), nullptr, 1.0f, NoEvent());
    Notify->NotifyBegin(Enemy->GetMesh(), nullptr, 1.0f, NoEvent());
    ASSERT_EQ(Camera->CameraModeStack.size(), 2u);
    // The stack keeps push order: index 0 is the player's push, index 1 the enemy's.
    UOstraCameraMode* First = Camera->CameraModeStack[0].CameraMode;
    UOstraCameraMode* Second = Camera->CameraModeStack[1].CameraMode;
    Notify->NotifyEnd(Player->GetMesh(), nullptr, NoEvent());
    EXPECT_EQ(First->GetState(), ECameraModeState::BlendingOut);
    // Popping from the top would have sent Second out first. It is still blending in, so the close
    // found its push by the mesh.
    EXPECT_EQ(Second->GetState(), ECameraModeState::BlendingIn);
    Notify->NotifyEnd(Enemy->GetMesh(), nullptr, NoEvent());
    EXPECT_EQ(Second->GetState(), ECameraModeState::BlendingOut);

    // Only the player's own animation, or never.
    Camera->CameraModeStack.clear();
    Notify->bPlayOnlyIfActorIsPlayer = true;
    Notify->NotifyBegin(Enemy->GetMesh(), nullptr, 1.0f, NoEvent());
    EXPECT_TRUE(Camera->CameraModeStack.empty());
    Notify->NotifyBegin(Player->GetMesh(), nullptr, 1.0f, NoEvent());
    EXPECT_EQ(Camera->CameraModeStack.size(), 1u);
    Notify->NotifyEnd(Player->GetMesh(), nullptr, NoEvent());
    Notify->bPlayOnlyOnLastOpponent = true;
    Notify->NotifyBegin(Player->GetMesh(), nullptr, 1.0f, NoEvent());
    // The closed push is still on the stack, as nothing has evaluated the camera since, so a size
    // of 1 means that this begin added nothing. A new push would make it 2.
    EXPECT_EQ(Camera->CameraModeStack.size(), 1u);
}
