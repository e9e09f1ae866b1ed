#pragma once
// The game's viewport: ticked every frame; its show flags decide whether the world is drawn.
#include "Core/Delegate.h"
#include "Object/Object.h"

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
    virtual void Init(UGameInstance* OwningGameInstance);
    virtual void Tick(float DeltaTime);
    UWorld* GetWorld() const override { return World; }
    UGameInstance* GetGameInstance() const { return GameInstance; }

    UWorld* World = nullptr;
    FEngineShowFlags EngineShowFlags;
    // Raised at the start of every viewport tick with the frame time.
    TMulticastDelegate<void(float)> OnTick;

private:
    UGameInstance* GameInstance = nullptr;
};

// The viewport client of the common UI toolkit.
class UCommonGameViewportClient : public UGameViewportClient
{
    QS_CLASS(UCommonGameViewportClient, UGameViewportClient)
};
