#pragma once
// Owns the render target the paperdoll (the player's character in the menus) is drawn into, and keeps it square and
// sized to the screen: "ov.UI.MaxPaperdollTextureSize" (below 1 counts as 2048), clamped to 1024 on screens no higher
// than "ov.UI.PaperdollTextureSizeScreenHeightThreshold". The size is chosen at every viewport resize (not at
// start-up); a resize to the size it has, a viewport of zero size, or no configured render target changes nothing.
// Game thread only.
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Framework/Subsystems.h"

class UGameViewportClient;
class UTextureRenderTarget2D;

class UPaperdollManagementSystem : public UGameInstanceSubsystem
{
    QS_CLASS(UPaperdollManagementSystem, UGameInstanceSubsystem)
public:
    // Loads the UI settings' PaperdollRenderTarget (kept only when it is a 2D render target) and follows the game
    // viewport's resizes.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // The edge for a viewport of that size (none: no viewport), by the rule above.
    static int32 ComputeTextureSize(const FIntPoint* ViewportSize);

    // Read by the screens' widget scripts; null without a configured render target.
    UTextureRenderTarget2D* PaperdollRenderTarget = nullptr;

private:
    void BindViewport(UGameViewportClient& Viewport);
    void HandleViewportResized(FIntPoint NewSize);

    TWeakObjectPtr<UGameViewportClient> BoundViewport;
    FScopedDelegateBinding ViewportResizedHandle;
    FScopedDelegateBinding ViewportCreatedHandle;
};
