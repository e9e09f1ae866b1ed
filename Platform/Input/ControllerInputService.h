#pragma once
// The stand-in of the platform's controller service (the store's controller layer, present only when the game runs
// under that store): it starts and shuts down, and lists the connected controllers (up to 16) with the kind of each.
// It is absent (Get answers null) unless made available; tests and tools connect controllers.
#include "Core/CoreTypes.h"

#include <vector>

// The kinds of controller the service tells apart (its own numbers).
enum class EControllerInputType : int32
{
    Unknown = 0,
    GenericGamepad = 4,
    PS4Controller = 5,
    SwitchProController = 10,
    PS3Controller = 12,
    PS5Controller = 13,
};

class FControllerInputService
{
public:
    static constexpr int32 MaxControllers = 16;

    // The service, or null when the game does not run under it.
    static FControllerInputService* Get();
    static void SetAvailable(bool bAvailable);

    // With bExplicitlyCallRunFrame the game would pump the service itself (it records the choice).
    bool Init(bool bExplicitlyCallRunFrame);
    void Shutdown();
    bool IsInitialized() const { return bInitialized; }
    bool CallsRunFrameExplicitly() const { return bExplicitRunFrame; }

    // The handles of the connected controllers, at most MaxControllers; nothing before Init.
    int32 GetConnectedControllers(std::vector<uint64>& OutHandles) const;
    // Unknown for a handle that names no connected controller.
    EControllerInputType GetInputTypeForHandle(uint64 Handle) const;

    // The controllers' side: connecting answers the new handle (0 when 16 are connected already).
    uint64 ConnectController(EControllerInputType Type);
    void DisconnectController(uint64 Handle);

private:
    struct FController
    {
        uint64 Handle = 0;
        EControllerInputType Type = EControllerInputType::Unknown;
    };
    std::vector<FController> Controllers;
    uint64 NextHandle = 1;
    bool bInitialized = false;
    bool bExplicitRunFrame = false;
};
