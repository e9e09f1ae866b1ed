#pragma once
// The widget layer's side of every game viewport: it makes the UI application (SlateApplication.h) when the engine
// starts and ends it with the engine. Each frame, after the world and also while the game is paused (at the start of
// the viewport's tick, with the platform clock's real delta), the application ticks, then every content of the
// viewport that is a widget ticks (FWidgetLayout::Tick), then each is laid out over the whole viewport at its DPI scale, lowest z-order
// first. A resize takes effect at the next frame.
#include "Framework/Subsystems.h"

class UGameViewportClient;

class UGameViewportSubsystem : public UEngineSubsystem
{
    QS_CLASS(UGameViewportSubsystem, UEngineSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // One frame of the viewport's widgets.
    static void TickViewport(UGameViewportClient& Viewport, float DeltaTime);

private:
    void Attach(UGameViewportClient& Viewport);

    FDelegateHandle CreatedHandle;
};
