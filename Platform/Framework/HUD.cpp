/*
 * Toggles named debug categories on a HUD and has the player's camera manager draw them. The
 * console command finds the first local player's HUD and calls ShowDebug, which edits
 * DebugDisplay; PostRender reads that list each time it runs. The HUD reaches its pawn and camera
 * through its owner, which has to be a player controller.
 */
#include "Framework/HUD.h"
#include "Core/ConsoleManager.h"
#include "Framework/Canvas.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(AHUD, "Engine", [](auto& C) { QS_PROPERTY(C, bShowHUD); })

namespace
{
// The command is registered during static construction, so the lambda looks up the engine, player
// and HUD at each call and does nothing when one is missing.
FAutoConsoleCommand CmdShowDebug("showdebug", "showdebug <category>: toggles a debug display category of the HUD (None: all off).",
                                 FConsoleCommandWithArgs::CreateLambda([](const std::vector<FString>& Args) {
                                     UGameInstance* GameInstance = GEngine ? GEngine->GameInstance : nullptr;
                                     APlayerController* PC = GameInstance ? GameInstance->GetFirstLocalPlayerController() : nullptr;
                                     if (AHUD* HUD = PC ? PC->GetHUD() : nullptr)
                                     {
                                         // A bare "showdebug" counts as None and switches
                                         // everything off.
                                         HUD->ShowDebug(Args.empty() ? FName("None") : FName(Args[0]));
                                     }
                                 }));
} // namespace

APlayerController* AHUD::GetOwningPlayerController() const { return Cast<APlayerController>(GetOwner()); }

APawn* AHUD::GetOwningPawn() const
{
    APlayerController* PC = GetOwningPlayerController();
    return PC ? PC->GetPawn() : nullptr;
}

void AHUD::ShowDebug(FName DebugType)
{
    if (DebugType == FName("None"))
    {
        DebugDisplay.clear();
        return;
    }
    if (const auto Found = std::find(DebugDisplay.begin(), DebugDisplay.end(), DebugType); Found != DebugDisplay.end())
    {
        DebugDisplay.erase(Found);
    }
    else
    {
        DebugDisplay.push_back(DebugType);
    }
}

bool AHUD::ShouldDisplayDebug(FName DebugType) const { return std::find(DebugDisplay.begin(), DebugDisplay.end(), DebugType) != DebugDisplay.end(); }

void AHUD::PostRender()
{
    // With no category on, the canvas is not cleared either and keeps what was drawn last.
    if (DebugDisplay.empty())
    {
        return;
    }
    if (!DebugCanvas)
    {
        DebugCanvas = NewObject<UCanvas>(this);
    }
    // Cleared before the camera is looked up, so a frame without a camera manager leaves an empty
    // canvas instead of stale lines.
    DebugCanvas->DisplayDebugManager.Clear();
    APlayerController* PC = GetOwningPlayerController();
    if (APlayerCameraManager* Camera = PC ? PC->PlayerCameraManager : nullptr)
    {
        const FDebugDisplayInfo Info(DebugDisplay);
        float YL = 0.0f;
        float YPos = 0.0f;
        Camera->DisplayDebug(DebugCanvas, Info, YL, YPos);
    }
}
