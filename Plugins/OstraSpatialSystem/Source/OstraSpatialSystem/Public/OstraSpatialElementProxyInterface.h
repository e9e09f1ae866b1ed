#pragma once
// Implemented by objects that stand in for a spatial element: the index reads the element's place, size and
// identity from them every time it asks. The object must remove its element before it goes away.
// GetProxyLocation, GetProxyExtent and GetProxyObject are every implementer's; the rest answer none by default.
#include "Core/Math.h"
#include "Object/Object.h"

class AActor;
class UOstraSpatialElementDefinition;
class FGameplayTagContainer;

class UOstraSpatialElementProxyInterface : public UInterface
{
    QS_CLASS(UOstraSpatialElementProxyInterface, UInterface)
};

class IOstraSpatialElementProxyInterface
{
    QS_INTERFACE(UOstraSpatialElementProxyInterface)
public:
    virtual ~IOstraSpatialElementProxyInterface() = default;
    // World location of the element, and its half size.
    virtual FVector GetProxyLocation() const = 0;
    virtual FVector GetProxyExtent() const = 0;
    // The object that implements the interface, or the object it stands for.
    virtual UObject* GetProxyObject() const = 0;
    // The element's tags; none when it has none.
    virtual const FGameplayTagContainer* GetProxyTags() const { return nullptr; }
    // The actor the element names in query results; none by default.
    virtual AActor* GetProxyActor() const { return nullptr; }
    // The definition query results carry; none by default.
    virtual UOstraSpatialElementDefinition* GetProxyDefinition() const { return nullptr; }
};
