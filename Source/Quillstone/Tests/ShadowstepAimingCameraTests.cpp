// The shadowstep's aiming camera: one mode per aim, chosen by the owner's tags.
#include "Camera/OstraCameraComponent.h"
#include "Camera/OstraCameraModeTPP.h"
#include "Characters/Components/QSCharacterShadowstepComponent.h"
#include "EngineTestFixture.h"
#include "Framework/Character.h"

namespace
{
// Turns the aiming camera on twice and off once for a freshly spawned character, then compares the
// camera's mode stack with the handle kept in the shadowstep's camera state. The fixture adds
// nothing to FEngineTest beyond a suite name of its own.
class FShadowstepAimingCameraTest : public FEngineTest
{
};
} // namespace

TEST_F(FShadowstepAimingCameraTest, EnablingTwiceLeavesOneAimingModeAndDisablingPopsIt)
{
    auto* Character = World()->SpawnActor<ACharacter>();
    auto* Camera = Cast<UOstraCameraComponent>(Character->AddComponentByClass(UOstraCameraComponent::StaticClass()));
    auto* Shadowstep = Cast<UQSCharacterShadowstepComponent>(Character->AddComponentByClass(UQSCharacterShadowstepComponent::StaticClass()));
    FOstraCameraModeSelector Aiming;
    Aiming.DefaultMode = UOstraCameraModeTPP::StaticClass();
    Shadowstep->UpdateAimingCameraMode(true, Aiming);
    const FOstraCameraModeHandle First = Shadowstep->GetCameraState().AimingCameraModeHandle;
    Shadowstep->UpdateAimingCameraMode(true, Aiming);
    // No frame is ticked between the calls, so the replaced mode is still on the stack, at index 0
    // below the new one.
    ASSERT_EQ(Camera->CameraModeStack.size(), 2u);
    // The first push is on its way out, the second is the aim.
    EXPECT_EQ(Camera->CameraModeStack[0].Handle.Handle, -1);
    EXPECT_EQ(Camera->CameraModeStack[1].Handle, Shadowstep->GetCameraState().AimingCameraModeHandle);
    EXPECT_NE(First, Shadowstep->GetCameraState().AimingCameraModeHandle);
    Shadowstep->UpdateAimingCameraMode(false, Aiming);
    EXPECT_FALSE(Shadowstep->GetCameraState().AimingCameraModeHandle.IsValid());
    // Turning the aim off clears the handle at once but leaves the entry on the stack while it
    // blends out.
    EXPECT_EQ(Camera->CameraModeStack[1].CameraMode->GetState(), ECameraModeState::BlendingOut);
}
