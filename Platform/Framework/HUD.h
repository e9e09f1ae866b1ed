#pragma once
// The player's heads-up display actor; it draws nothing here, its subclasses raise their events. The debug
// categories that "showdebug NAME" toggles are drawn on its debug canvas after every frame's views.
#include "Framework/Actor.h"

#include <vector>

class APawn;
class APlayerController;
class UCanvas;

class AHUD : public AActor
{
    QS_CLASS(AHUD, AActor)
public:
    APlayerController* GetOwningPlayerController() const;
    APawn* GetOwningPawn() const;
    bool bShowHUD = true;
    virtual void ShowHUD() { bShowHUD = !bShowHUD; }

    // Switches a debug category on, or off when it is on; "None" switches every category off.
    void ShowDebug(FName DebugType);
    const std::vector<FName>& GetDebugDisplay() const { return DebugDisplay; }
    bool ShouldDisplayDebug(FName DebugType) const;
    // After the frame's views: while a debug category is on, the canvas is cleared and the camera manager draws
    // its debug display on it, so the canvas holds the last frame's lines.
    virtual void PostRender();
    UCanvas* GetDebugCanvas() const { return DebugCanvas; }

private:
    std::vector<FName> DebugDisplay;
    UCanvas* DebugCanvas = nullptr;
};
