#pragma once
// A player on this machine: its controller and its per-player services.
#include "Framework/InputCoreTypes.h"
#include "Framework/PlatformUserId.h"
#include "Framework/SceneView.h"
#include "Framework/Subsystems.h"

#include <memory>

class APlayerController;
class UGameInstance;
class UGameViewportClient;

class ULocalPlayer : public UObject
{
    QS_CLASS(ULocalPlayer, UObject)
public:
    ULocalPlayer();
    ~ULocalPlayer() override;

    // After the game instance added the player: starts the local-player subsystems.
    virtual void PlayerAdded(UGameViewportClient* InViewportClient, FPlatformUserId InUserId);
    virtual void PlayerRemoved();

    // The engine's view computation of this player for the frame; null when it has no view. Gathers the
    // controller's hidden primitives and raises the world's two post-process hooks (FirstPostProcessHook, then
    // OnBeginPostProcessSettings) for the view it adds.
    virtual FSceneView* CalcSceneView(FSceneViewFamily* ViewFamily, FVector& OutViewLocation, FRotator& OutViewRotation, FViewport* Viewport,
                                      FViewElementDrawer* ViewDrawer = nullptr, int32 StereoViewIndex = -1);

    UGameInstance* GetGameInstance() const;
    UWorld* GetWorld() const override;
    FPlatformUserId GetPlatformUserId() const { return UserId; }
    // The player's place in the game instance's list (0: the primary player), or -1.
    int32 GetIndexInGameInstance() const;
    template <typename T>
    T* GetSubsystem() const
    {
        return Subsystems ? Subsystems->GetSubsystem<T>() : nullptr;
    }
    USubsystem* GetSubsystemBase(const UClass* Class) const { return Subsystems ? Subsystems->GetSubsystem(Class) : nullptr; }

    APlayerController* PlayerController = nullptr;
    UGameViewportClient* ViewportClient = nullptr;
    // Every key event and axis value that this player's devices report, as its player input receives it.
    TMulticastDelegate<void(const FKey&, EInputEvent, float)> OnRawInput;

private:
    FPlatformUserId UserId;
    std::unique_ptr<FSubsystemCollectionBase> Subsystems;
};
