/*
 * Keeps the paperdoll render target square and sized to suit the game viewport. Initialize loads
 * the target from the UI settings and binds to the viewport, or waits for one to be created. From
 * then on each resize event goes through ComputeTextureSize, and the target is reallocated when
 * the result differs from its current size.
 */
#include "UISystem/PaperdollManagementSystem.h"
#include "UISystem/UIConsoleVariables.h"
#include "UISystem/VantrelUISettings.h"
#include "Framework/Engine.h"
#include "Framework/GameViewportClient.h"
#include "Framework/TextureRenderTarget2D.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPaperdollManagementSystem, "VantrelUI", [](auto& C) { QS_PROPERTY(C, PaperdollRenderTarget); })

namespace
{
constexpr int32 PaperdollFallbackSize = 2048;
constexpr int32 PaperdollSmallScreenSize = 1024;
} // namespace

void UPaperdollManagementSystem::Initialize(FSubsystemCollectionBase& Collection)
{
    UGameInstanceSubsystem::Initialize(Collection);
    PaperdollRenderTarget = GetDefault<UVantrelUISettings>()->PaperdollRenderTarget.LoadSynchronous();
    if (GEngine && GEngine->GameViewport)
    {
        BindViewport(*GEngine->GameViewport);
    }
    else
    {
        ViewportCreatedHandle = UGameViewportClient::OnViewportCreated().AddScopedWeakLambda(this, [this](UGameViewportClient& Viewport) {
            // The first viewport created is kept; later ones are ignored while it is alive.
            if (!BoundViewport.IsValid())
            {
                BindViewport(Viewport);
            }
        });
    }
}

void UPaperdollManagementSystem::Deinitialize()
{
    ViewportCreatedHandle.Reset();
    ViewportResizedHandle.Reset();
    BoundViewport.Reset();
    PaperdollRenderTarget = nullptr;
    UGameInstanceSubsystem::Deinitialize();
}

void UPaperdollManagementSystem::BindViewport(UGameViewportClient& Viewport)
{
    BoundViewport = &Viewport;
    ViewportResizedHandle = Viewport.OnViewportResized.AddScopedUObject(this, &UPaperdollManagementSystem::HandleViewportResized);
}

int32 UPaperdollManagementSystem::ComputeTextureSize(const FIntPoint* ViewportSize)
{
    // The console variable sets the size and anything below 1 means the 2048 fallback. At or below
    // the height threshold the result is capped at 1024: with a threshold of 1080, a 720-high
    // viewport turns 2048 into 1024 but leaves 512 alone. A null viewport size skips the cap.
    int32 Size = VantrelUIConsoleVariables::MaxPaperdollTextureSize.GetValueOnGameThread();
    if (Size < 1)
    {
        Size = PaperdollFallbackSize;
    }
    if (ViewportSize && ViewportSize->Y <= VantrelUIConsoleVariables::PaperdollTextureSizeScreenHeightThreshold.GetValueOnGameThread() &&
        Size > PaperdollSmallScreenSize)
    {
        Size = PaperdollSmallScreenSize;
    }
    return Size;
}

void UPaperdollManagementSystem::HandleViewportResized(FIntPoint NewSize)
{
    // A viewport with an empty side gives no usable height, so the target keeps its last size.
    if (!PaperdollRenderTarget || NewSize.X <= 0 || NewSize.Y <= 0)
    {
        return;
    }
    const int32 Size = ComputeTextureSize(&NewSize);
    if (PaperdollRenderTarget->SizeX != Size || PaperdollRenderTarget->SizeY != Size)
    {
        PaperdollRenderTarget->InitAutoFormat(Size, Size);
    }
}
