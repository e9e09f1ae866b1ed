/*
 * Holds one process-wide controller service that exists only while it is made available, and keeps
 * its list of connected controllers. Controllers can be connected before Init, but they are listed
 * only between Init and Shutdown. Shutdown leaves the list in place, while making the service
 * unavailable destroys it together with the list.
 */
#include "Input/ControllerInputService.h"

#include <algorithm>
#include <memory>

namespace
{
std::unique_ptr<FControllerInputService>& ControllerService()
{
    static std::unique_ptr<FControllerInputService> Service;
    return Service;
}
} // namespace

FControllerInputService* FControllerInputService::Get() { return ControllerService().get(); }

void FControllerInputService::SetAvailable(bool bAvailable)
{
    // Making an existing service available again keeps it and its controllers. Taking it away
    // invalidates pointers obtained from Get, and a service made later numbers its handles from 1
    // again.
    if (bAvailable && !ControllerService())
    {
        ControllerService() = std::make_unique<FControllerInputService>();
    }
    else if (!bAvailable)
    {
        ControllerService().reset();
    }
}

bool FControllerInputService::Init(bool bExplicitlyCallRunFrame)
{
    bInitialized = true;
    bExplicitRunFrame = bExplicitlyCallRunFrame;
    return true;
}

void FControllerInputService::Shutdown() { bInitialized = false; }

int32 FControllerInputService::GetConnectedControllers(std::vector<uint64>& OutHandles) const
{
    // Cleared first, so the caller never keeps handles from an earlier query, even when the
    // service is not initialized.
    OutHandles.clear();
    if (!bInitialized)
    {
        return 0;
    }
    for (const FController& Controller : Controllers)
    {
        OutHandles.push_back(Controller.Handle);
    }
    return int32(OutHandles.size());
}

EControllerInputType FControllerInputService::GetInputTypeForHandle(uint64 Handle) const
{
    const auto Found = std::find_if(Controllers.begin(), Controllers.end(), [&](const FController& Each) { return Each.Handle == Handle; });
    return Found == Controllers.end() ? EControllerInputType::Unknown : Found->Type;
}

uint64 FControllerInputService::ConnectController(EControllerInputType Type)
{
    if (int32(Controllers.size()) >= MaxControllers)
    {
        return 0;
    }
    Controllers.push_back({NextHandle, Type});
    // Handles count up from 1 and are not reused after a disconnect, which leaves 0 free to mean
    // that no place was left.
    return NextHandle++;
}

void FControllerInputService::DisconnectController(uint64 Handle)
{
    std::erase_if(Controllers, [&](const FController& Each) { return Each.Handle == Handle; });
}
