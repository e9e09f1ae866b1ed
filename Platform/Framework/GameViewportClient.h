#pragma once
// The game's viewport: ticked every frame; its show flags decide whether the world is drawn.
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Object/Object.h"

#include <memory>

class FViewportWindow;
class UGameInstance;

struct FEngineShowFlags
{
    bool Rendering = true;
    void SetRendering(bool bValue) { Rendering = bValue; }
    bool GetRendering() const { return Rendering; }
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
    UWorld* GetWorld() const override { return World; }
    UGameInstance* GetGameInstance() const { return GameInstance; }

    UWorld* World = nullptr;
    FEngineShowFlags EngineShowFlags;
    // Raised at the start of every viewport tick with the frame time.
    TMulticastDelegate<void(float)> OnTick;

private:
    UGameInstance* GameInstance = nullptr;
    std::unique_ptr<FViewportWindow> Window;
};

// The viewport client of the common UI toolkit.
class UCommonGameViewportClient : public UGameViewportClient
{
    QS_CLASS(UCommonGameViewportClient, UGameViewportClient)
};
