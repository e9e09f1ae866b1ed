/*
 * Drives widgets from the viewport's tick and answers size and scale queries about the viewport.
 * Initialize creates the UI application and hooks viewports through Attach, whose binding calls
 * TickViewport each frame. That ticks the application, then the widgets, and lays the widgets out
 * last, so the layout sees what the ticks changed. The library functions at the end supply the
 * screen geometry for that layout.
 */
#include "UI/GameViewportSubsystem.h"
#include "UI/SlateApplication.h"
#include "UI/SlateWidget.h"
#include "UI/Widget.h"
#include "UI/WidgetLayout.h"
#include "UI/WidgetLayoutLibrary.h"
#include "UI/UserInterfaceSettings.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/GameViewportClient.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <memory>
#include <vector>

QS_IMPLEMENT_CLASS(UGameViewportSubsystem, "UMG")
QS_IMPLEMENT_CLASS(UWidgetLayoutLibrary, "UMG")

void UGameViewportSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    FSlateApplication::Create();
    CreatedHandle = UGameViewportClient::OnViewportCreated().AddUObject(this, &UGameViewportSubsystem::Attach);
    // The delegate announces viewports created from now on; one that already exists has to be
    // attached by hand.
    if (GEngine && GEngine->GameViewport)
    {
        Attach(*GEngine->GameViewport);
    }
}

void UGameViewportSubsystem::Deinitialize()
{
    UGameViewportClient::OnViewportCreated().Remove(CreatedHandle);
    FSlateApplication::Shutdown();
}

void UGameViewportSubsystem::Attach(UGameViewportClient& Viewport)
{
    // Dropping an earlier binding first keeps a viewport that is attached twice from ticking its
    // widgets twice per frame.
    Viewport.OnTick.RemoveAll(this);
    // Two lifetimes are guarded: the weak binding covers the subsystem, the weak pointer covers
    // the viewport.
    Viewport.OnTick.AddWeakLambda(this, [Target = TWeakObjectPtr<UGameViewportClient>(&Viewport)](float DeltaTime) {
        if (UGameViewportClient* Live = Target.Get())
        {
            TickViewport(*Live, DeltaTime);
        }
    });
}

void UGameViewportSubsystem::TickViewport(UGameViewportClient& Viewport, float DeltaTime)
{
    // After Deinitialize there is no application left to tick, while the viewport's binding is not
    // removed there.
    if (FSlateApplication::IsInitialized())
    {
        FSlateApplication::Get().Tick();
    }
    // The contents as they stand: a widget's tick may take widgets off the viewport or put others on. The list keeps
    // its room between frames, so that a steady frame allocates nothing; a tick inside a tick takes a list of its own.
    static std::vector<std::shared_ptr<SWidget>> KeptContents;
    static bool bKeptContentsInUse = false;
    std::vector<std::shared_ptr<SWidget>> NestedContents;
    // Only the outermost call takes the kept list and gives it back; a nested call leaves the flag
    // set.
    const bool bUsesKept = !bKeptContentsInUse;
    std::vector<std::shared_ptr<SWidget>>& Contents = bUsesKept ? KeptContents : NestedContents;
    bKeptContentsInUse = true;
    // The shared pointers keep a content alive through the loop even if an earlier widget's tick
    // removes it. It still ticks this frame.
    for (const FViewportWidgetContent& Content : Viewport.GetViewportWidgetContents())
    {
        Contents.push_back(Content.Widget);
    }
    for (const std::shared_ptr<SWidget>& Content : Contents)
    {
        if (UWidget* Widget = Content->GetOwner())
        {
            FWidgetLayout::Tick(*Widget, DeltaTime);
        }
    }
    // Releases the contents but keeps the vector's capacity, and does so before the list is marked
    // free.
    Contents.clear();
    if (bUsesKept)
    {
        bKeptContentsInUse = false;
    }
    const FGeometry Screen = UWidgetLayoutLibrary::GetViewportGeometry(Viewport);
    // Reads the viewport's list anew: a widget added during the ticks is laid out this frame but
    // first ticks in the next, and a removed one is not laid out.
    for (const FViewportWidgetContent& Content : Viewport.GetViewportWidgetContents())
    {
        if (UWidget* Widget = Content.Widget->GetOwner())
        {
            FWidgetLayout::LayOut(*Widget, Screen);
        }
    }
}

namespace
{
// The viewport of the context's own game instance comes first; a null context, or one without a
// world or game viewport, falls back to the engine's.
const UGameViewportClient* ViewportOf(const UObject* WorldContextObject)
{
    const UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    if (const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr; GameInstance && GameInstance->GetGameViewportClient())
    {
        return GameInstance->GetGameViewportClient();
    }
    return GEngine ? GEngine->GameViewport : nullptr;
}
} // namespace

FVector2D UWidgetLayoutLibrary::GetViewportSize(const UObject* WorldContextObject)
{
    FVector2D Size;
    if (const UGameViewportClient* Viewport = ViewportOf(WorldContextObject))
    {
        Viewport->GetViewportSize(Size);
    }
    return Size;
}

float UWidgetLayoutLibrary::GetViewportScale(const UObject* WorldContextObject)
{
    const UGameViewportClient* Viewport = ViewportOf(WorldContextObject);
    // Without a viewport the scale is the one the settings give for a default FIntPoint.
    return Viewport ? GetViewportScale(*Viewport) : GetDefault<UUserInterfaceSettings>()->GetDPIScaleBasedOnSize(FIntPoint());
}

float UWidgetLayoutLibrary::GetViewportScale(const UGameViewportClient& Viewport)
{
    FVector2D Size;
    Viewport.GetViewportSize(Size);
    return GetDefault<UUserInterfaceSettings>()->GetDPIScaleBasedOnSize(FIntPoint{int32(Size.X), int32(Size.Y)});
}

FGeometry UWidgetLayoutLibrary::GetViewportGeometry(const UGameViewportClient& Viewport)
{
    FVector2D Size;
    Viewport.GetViewportSize(Size);
    const float Scale = GetViewportScale(Viewport);
    // Layout units are pixels divided by the scale: 1920 x 1080 at scale 1.5 becomes 1280 x 720. A
    // scale of zero or less leaves the size undivided, which avoids a division by zero.
    return FGeometry{FVector2D(), Scale > 0.0f ? Size * (1.0 / Scale) : Size, Scale};
}
