#include "Characters/QSPlayerMovementComponent.h"
#include "Core/ConsoleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQSPlayerMovementComponent, "Quillstone")

namespace
{
int32 ReadInt(const char* Name)
{
    const IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Name);
    return Variable ? Variable->GetInt() : 0;
}
} // namespace

bool UQSPlayerMovementComponent::IsAsyncMovementEnabled() const { return bAsync && ReadInt("ov.movement.async") % 3 != 0 && IsMotionWarpingIdle(); }

bool UQSPlayerMovementComponent::UsesFixedAsyncTimeStep() const
{
    const IConsoleVariable* Step = FConsoleManager::Get().FindVariable("ov.movement.asynctimestep");
    return ReadInt("ov.movement.asyncmode") < 3 && Step && Step->GetFloat() > 0.0f;
}
