#pragma once
// Implemented by queriers that tell the path finding of the road navigation mesh how they want to travel.
#include "Object/Object.h"
#include "OstraRoadsUnifiedNavigationTypes.h"

class UOstraRoadsUnifiedNavigationRequestProviderInterface : public UInterface
{
    QS_CLASS(UOstraRoadsUnifiedNavigationRequestProviderInterface, UInterface)
};

class IOstraRoadsUnifiedNavigationRequestProviderInterface
{
    QS_INTERFACE(UOstraRoadsUnifiedNavigationRequestProviderInterface)
public:
    virtual ~IOstraRoadsUnifiedNavigationRequestProviderInterface() = default;
    virtual UObject* _getUObject() const = 0;
    // The request; any thread that runs the query may ask.
    virtual FOstraRoadsUnifiedNavigationRequest GetUnifiedNavigationRequest() const = 0;
    // The object the request speaks for; null for none.
    virtual UObject* GetUnifiedNavigationRequestOwner() const = 0;
};

// The parts a provider may build its request from (not reflected).
class IOstraRoadsUnifiedNavigationRequestSource
{
public:
    virtual ~IOstraRoadsUnifiedNavigationRequestSource() = default;
    virtual FOstraRoadsUnifiedNavigationProfile GetNavigationProfile() const = 0;
    virtual uint8 GetAvailabilityFlags() const = 0;
    virtual FOstraRoadsUnifiedRoadOptions GetRoadOptions() const = 0;
};

namespace OstraRoadsUnified
{
// The default request with the source's profile, availability flags and road options.
FOstraRoadsUnifiedNavigationRequest MakeRequestFromSource(const IOstraRoadsUnifiedNavigationRequestSource& Source);
} // namespace OstraRoadsUnified
