#pragma once
// The game's viewport: ticked every frame; its show flags decide whether the world is drawn. It holds the toolkit
// widgets shown over the world (the user widgets on the screen, the loading screen), ordered by z-order, which the
// widget layer ticks and lays out every frame after the world (UI/GameViewportSubsystem.h).
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Framework/EngineShowFlags.h"
#include "Object/Object.h"

#include <memory>
#include <vector>

class FViewportWindow;
class SWidget;
class UGameInstance;

// One toolkit widget on the viewport.
struct FViewportWidgetContent
{
    std::shared_ptr<SWidget> Widget;
    // Higher is shown above lower; equal orders keep the order they were added in.
    int32 ZOrder = 0;
};

class UGameViewportClient : public UObject
{
    QS_CLASS(UGameViewportClient, UObject)
public:
    UGameViewportClient();
    ~UGameViewportClient() override;

    virtual void Init(UGameInstance* OwningGameInstance);
    virtual void Tick(float DeltaTime);
    // The window the viewport presents into (1280 x 720, 8-bit BGRA); the engine presents it every frame.
    FViewportWindow* GetWindow() const { return Window.get(); }
    // The viewport's size in pixels (the window's); false, leaving the size as it was, without a window.
    bool GetViewportSize(FVector2D& OutSize) const;
    // Gives the window a new size in pixels (each at least 0) and raises OnViewportResized when it changed.
    void SetViewportSize(int32 SizeX, int32 SizeY);
    TMulticastDelegate<void(FIntPoint NewSize)> OnViewportResized;

    // Shows the widget over the world; a widget shown already takes the new order (it goes above the others of it).
    void AddViewportWidgetContent(std::shared_ptr<SWidget> Content, int32 ZOrder = 0);
    void RemoveViewportWidgetContent(const SWidget* Content);
    void RemoveAllViewportWidgets();
    // The widgets shown, the lowest order first.
    const std::vector<FViewportWidgetContent>& GetViewportWidgetContents() const { return Contents; }
    // Raised when a viewport client starts (Init), so that the layers above can attach to it.
    static TMulticastDelegate<void(UGameViewportClient&)>& OnViewportCreated();
    UWorld* GetWorld() const override { return World; }
    UGameInstance* GetGameInstance() const { return GameInstance; }

    UWorld* World = nullptr;
    FEngineShowFlags EngineShowFlags;
    // Raised at the start of every viewport tick with the frame time.
    TMulticastDelegate<void(float)> OnTick;

private:
    UGameInstance* GameInstance = nullptr;
    std::unique_ptr<FViewportWindow> Window;
    std::vector<FViewportWidgetContent> Contents;
};

// The viewport client of the common UI toolkit.
class UCommonGameViewportClient : public UGameViewportClient
{
    QS_CLASS(UCommonGameViewportClient, UGameViewportClient)
};
