/*
 * Registers two classes and finds the vibration subsystem of the first local player, going from a
 * context object through its world and game instance; when one of these links is absent, the
 * result is null.
 */
#include "GamepadVibrationSubsystem.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UFeedbackBehavior, "OstraSettings")
QS_IMPLEMENT_ABSTRACT_CLASS(UGamepadVibrationSubsystem, "OstraSettings")

UGamepadVibrationSubsystem* UGamepadVibrationSubsystem::Get(const UObject* Context)
{
    const UWorld* World = Context ? Context->GetWorld() : nullptr;
    const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const ULocalPlayer* Player = GameInstance ? GameInstance->GetFirstGamePlayer() : nullptr;
    return Player ? Player->GetSubsystem<UGamepadVibrationSubsystem>() : nullptr;
}
