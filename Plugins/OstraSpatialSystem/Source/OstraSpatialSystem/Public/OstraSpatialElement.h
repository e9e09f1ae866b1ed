#pragma once
// The records of the spatial index: an element with its box and its memberships (one per layer it is in), and the
// kinds of elements: standalone ones at a fixed place with a definition, the copies queries hand out, and proxies
// that read everything from the live object behind them.
#include "Core/Box.h"
#include "Core/Math.h"
#include "Object/InstancedStruct.h"
#include "Object/WeakObjectPtr.h"

#include <memory>
#include <vector>

class AActor;
class IOstraSpatialElementProxyInterface;
class UObject;
class UOstraSpatialElementDefinition;
class FGameplayTagContainer;

// What ties an element to one layer: the layer's position in the subsystem's layer list. Layers that place their
// elements keep more (a derived record); the element owns its records.
struct FOstraSpatialLayerMembershipInfo
{
    QS_STRUCT(FOstraSpatialLayerMembershipInfo)
    virtual ~FOstraSpatialLayerMembershipInfo() = default;
    uint8 LayerIndex = 0;
};

// The hash-grid layer's record: the cell the element sits in (Level -1: the spill list).
struct FOstraSpatialLayerMembershipInfo_HierarchicalHashGrid2D : FOstraSpatialLayerMembershipInfo
{
    QS_DERIVED_STRUCT(FOstraSpatialLayerMembershipInfo_HierarchicalHashGrid2D, FOstraSpatialLayerMembershipInfo)
    int32 X = 0;
    int32 Y = 0;
    int32 Level = -1;
    // The grid's handle of that cell, so that a move within it, or to a cell under the same top-level cell, reaches
    // the layer's entry without a lookup.
    const void* Cell = nullptr;
};

struct FOstraSpatialElement
{
    QS_STRUCT(FOstraSpatialElement)
    FOstraSpatialElement() = default;
    // A copy carries the box but no memberships: they belong to the registered record.
    FOstraSpatialElement(const FOstraSpatialElement& Other) : Bounds(Other.Bounds) {}
    FOstraSpatialElement& operator=(const FOstraSpatialElement& Other)
    {
        Bounds = Other.Bounds;
        return *this;
    }
    virtual ~FOstraSpatialElement() = default;

    virtual FVector GetLocation() const { return FVector::ZeroVector(); }
    // Half the size of the element's box.
    virtual FVector GetExtent() const { return FVector(1.0, 1.0, 1.0); }
    // Null when the element has no tags.
    virtual const FGameplayTagContainer* GetTags() const { return nullptr; }
    virtual AActor* GetActor() const { return nullptr; }
    virtual const FInstancedStruct& GetUserData() const;
    virtual UOstraSpatialElementDefinition* GetDefinition() const { return nullptr; }
    virtual bool IsProxy() const { return false; }
    virtual FString GetDebugName() const { return "FOstraSpatialElement"; }
    virtual const UScriptStruct* GetScriptStruct() const { return StaticStruct(); }
    // The object behind a proxy; null for other kinds.
    virtual UObject* GetProxyObject() const { return nullptr; }

    // Recomputes Bounds from the location and extent and lets each layer of the element place it again; without a
    // running spatial subsystem that holds the element, only the box changes.
    void UpdateBounds();
    // Location +- extent, valid.
    FBox ComputeBounds() const;

    int32 GetNumMemberships() const { return int32(Memberships.size()); }
    FOstraSpatialLayerMembershipInfo* GetMembership(int32 Index) const { return Memberships[size_t(Index)].get(); }

    // The box of the element as registered or last updated; invalid until the subsystem sets it.
    FBox Bounds;

private:
    friend class UOstraSpatialSubsystem;
    // One record per layer, in the order the layers were named at registration; fixed once registered (at most 255).
    std::vector<std::unique_ptr<FOstraSpatialLayerMembershipInfo>> Memberships;
};

// An element at a fixed place, described by its definition (what an impostor leaves behind).
struct FOstraSpatialElement_Standalone : FOstraSpatialElement
{
    QS_DERIVED_STRUCT(FOstraSpatialElement_Standalone, FOstraSpatialElement)
    FVector GetLocation() const override { return Location; }
    // The definition's shape; without a definition (or one without a shape), half the box.
    FVector GetExtent() const override;
    const FGameplayTagContainer* GetTags() const override;
    UOstraSpatialElementDefinition* GetDefinition() const override { return Definition; }
    // The actor's name, else the definition class's, else the kind's.
    FString GetDebugName() const override;
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }

    FVector Location;
    UOstraSpatialElementDefinition* Definition = nullptr;
};

struct FOstraSpatialElement_Standalone_WithUserData : FOstraSpatialElement_Standalone
{
    QS_DERIVED_STRUCT(FOstraSpatialElement_Standalone_WithUserData, FOstraSpatialElement_Standalone)
    const FInstancedStruct& GetUserData() const override { return UserData; }
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }

    // A copy of what the registration carried.
    FInstancedStruct UserData;
};

// What a query hands out: a copy of a found element's definition, location and actor, without memberships and with
// an invalid box. The actor stops resolving once it is destroyed.
struct FOstraSpatialElement_QueryResult : FOstraSpatialElement_Standalone
{
    QS_DERIVED_STRUCT(FOstraSpatialElement_QueryResult, FOstraSpatialElement_Standalone)
    FOstraSpatialElement_QueryResult() = default;
    explicit FOstraSpatialElement_QueryResult(const FOstraSpatialElement& Found);
    AActor* GetActor() const override { return Actor.Get(); }
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }

    TWeakObjectPtr<AActor> Actor;
};

// An element that stands for a live object: every answer is read from it when asked.
struct FOstraSpatialElement_Proxy : FOstraSpatialElement
{
    QS_DERIVED_STRUCT(FOstraSpatialElement_Proxy, FOstraSpatialElement)
    FOstraSpatialElement_Proxy() = default;
    explicit FOstraSpatialElement_Proxy(IOstraSpatialElementProxyInterface* InProxy) : Proxy(InProxy) {}
    FVector GetLocation() const override;
    FVector GetExtent() const override;
    const FGameplayTagContainer* GetTags() const override;
    AActor* GetActor() const override;
    UOstraSpatialElementDefinition* GetDefinition() const override;
    bool IsProxy() const override { return true; }
    FString GetDebugName() const override;
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    UObject* GetProxyObject() const override;

    // Not owned: the object removes its element before it goes.
    IOstraSpatialElementProxyInterface* Proxy = nullptr;
};
