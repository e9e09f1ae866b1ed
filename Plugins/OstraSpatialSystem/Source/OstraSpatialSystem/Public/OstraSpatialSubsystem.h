#pragma once
// The spatial index of a game world: elements, each with an axis-aligned box, registered in layers named by gameplay
// tags; a layer answers which of its elements lie within a distance of a point (UOstraSpatialLayer). The layers are
// the rows of the configuration asset that UOstraSpatialSystemSettings names, made at the subsystem's start.
//
// Proxy elements stand for a live object (IOstraSpatialElementProxyInterface) that answers location, extent, tags,
// actor and definition whenever asked; only the box is stored, refreshed when the owner calls UpdateBounds.
// Standalone elements hold a fixed location and a definition (what an element component leaves when it replaces
// its actor by an impostor).
//
// Contract:
// - Instance is the most recently initialised subsystem (stops resolving once it is destroyed); callers without
//   a world at hand reach the index through it, and do nothing or answer none when it does not resolve.
// - An element pointer a registration returns stays valid until RemoveElement or Deinitialize; the subsystem owns
//   it. Memberships are fixed at registration. Removing an element the subsystem does not hold reads nothing.
// - A standalone element's definition lives as long as the element: one that nothing else keeps for the run
//   (neither rooted nor a class default object, such as an element component's inline definition) is copied into
//   the subsystem, which owns the copy until the element goes.
// - Everything runs on the game thread; nothing here locks.
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"
#include "OstraSpatialElement.h"
#include "OstraSpatialLayer.h"

#include <map>
#include <unordered_map>
#include <vector>

class APlayerController;
class UCanvas;
class UOstraSpatialElementDefinition;
class UOstraSpatialSystemConfig;
class FGameplayTag;
class FGameplayTagContainer;

class UOstraSpatialSubsystem : public UTickableWorldSubsystem
{
    QS_CLASS(UOstraSpatialSubsystem, UTickableWorldSubsystem)
public:
    UOstraSpatialSubsystem();
    ~UOstraSpatialSubsystem() override;

    static TWeakObjectPtr<UOstraSpatialSubsystem> Instance;

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    // Moves each layer's query count to its last-second count at every new whole second of world time (not while
    // the world is paused).
    void Tick(float DeltaTime) override;

    // The layer of the tag (of the later row when two rows name it); none when no row does.
    UOstraSpatialLayer* FindLayer(const FGameplayTag& Tag) const;
    UOstraSpatialLayer* FindLayer(FName TagName) const;

    // Registers the object as a proxy element in every layer the tags name (layers once per listing); a tag that
    // names no layer is skipped. Never none for a proxy; none without one.
    FOstraSpatialElement* AddProxyElement(IOstraSpatialElementProxyInterface* Proxy, const FGameplayTagContainer& LayerTags);
    // A standalone element at the location; it joins the definition's Layers when the definition is a complex one.
    // None, with a warning naming the definition, for a definition whose Shape holds no shape; none for no
    // definition.
    FOstraSpatialElement* AddStandaloneElement(UOstraSpatialElementDefinition* Definition, const FVector& Location, const FInstancedStruct& UserData = FInstancedStruct());
    // Takes the element out of its layers and deletes it; nothing for an element the subsystem does not hold.
    void RemoveElement(FOstraSpatialElement* Element);
    bool HoldsElement(const FOstraSpatialElement* Element) const { return ElementSlots.count(Element) > 0; }

    // Labels the elements of the layers whose bDebugDraw is set; registered under the show flag "TextRender".
    void DrawDebug(UCanvas* Canvas, APlayerController* Controller);

    // The layers in configuration order (membership records index it).
    const std::vector<UOstraSpatialLayer*>& GetLayers() const { return LayersArray; }
    // Every registered element, in registration order until a removal moves the last one into the gap.
    const std::vector<FOstraSpatialElement*>& GetElements() const { return Elements; }

    // The layer's tag name to its layer.
    std::map<FName, UOstraSpatialLayer*> LayersMap;
    std::vector<UOstraSpatialLayer*> LayersArray;

private:
    friend struct FOstraSpatialElement;
    // Joins the element to every layer the tags name that takes it.
    void AddElementToLayers(FOstraSpatialElement& Element, const FGameplayTagContainer& LayerTags);
    void UpdateElementInLayers(FOstraSpatialElement& Element);
    FOstraSpatialElement* Register(std::unique_ptr<FOstraSpatialElement> Element);
    void DeleteElement(FOstraSpatialElement* Element);
    void DrawElement(UCanvas& Canvas, const FOstraSpatialElement& Element) const;

    std::vector<FOstraSpatialElement*> Elements;
    // Each element's position in Elements.
    std::unordered_map<const FOstraSpatialElement*, size_t> ElementSlots;
    // The copies of definitions the subsystem keeps for the standalone elements that use them.
    std::unordered_map<const FOstraSpatialElement*, UOstraSpatialElementDefinition*> KeptDefinitions;
    // The loaded configuration, whose rows the layers point at.
    UOstraSpatialSystemConfig* Config = nullptr;
    FDelegateHandle DebugDrawHandle;
    int32 LastTickSecond = 0;
};

// Removes the element from UOstraSpatialSubsystem::Instance; nothing when it does not resolve.
void RemoveSpatialElement(FOstraSpatialElement* Element);
