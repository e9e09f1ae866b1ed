/*
 * Builds a one-line text of the first player's pawn location and the controller's control
 * rotation, six numbers with four decimals in two bracketed groups. An empty string means there is
 * nothing to show: no world, controller or pawn, or a view point with default location and no
 * rotation.
 */
#include "Debug/DebugViewPointText.h"
#include "Core/StringUtils.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"

#include <cmath>

namespace QuillstoneDebug
{
FString GetViewPointText(const UObject* WorldContextObject)
{
    const UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
    if (!Pawn)
    {
        return FString();
    }
    const USceneComponent* Root = Pawn->GetRootComponent();
    const FVector Location = Root ? Root->GetComponentLocation() : FVector();
    const FRotator Rotation = Controller->GetControlRotation();
    // Whole turns count as no angle, so 720 and -360 pass as zero, while -90 wraps to 270 and does
    // not.
    const auto IsNoAngle = [](double Angle) {
        double Wrapped = std::fmod(Angle, 360.0);
        if (Wrapped < 0.0)
        {
            Wrapped += 360.0;
        }
        return Wrapped == 0.0;
    };
    if (Location == FVector() && IsNoAngle(Rotation.Pitch) && IsNoAngle(Rotation.Yaw) && IsNoAngle(Rotation.Roll))
    {
        return FString();
    }
    return QS::Printf("[%.4f,%.4f,%.4f][%.4f,%.4f,%.4f]", Location.X, Location.Y, Location.Z, Rotation.Pitch, Rotation.Yaw, Rotation.Roll);
}
} // namespace QuillstoneDebug
