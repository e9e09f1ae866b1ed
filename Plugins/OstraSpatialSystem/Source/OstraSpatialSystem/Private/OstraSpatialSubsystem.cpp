/*
 * Owns the spatial elements and connects them with the configured layers. Initialize fills
 * LayersArray, and an element's membership records name their layers by index into it, so the
 * array's order must not change while elements exist. An element gets its bounds in Register, then
 * joins its layers, and must leave them before it is deleted. Instance gives the query library and
 * RemoveSpatialElement their way in. Tick only rolls the layers' query counters, and the debug
 * draw labels elements of layers that ask for it.
 */
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialLog.h"
#include "Framework/Canvas.h"
#include "Framework/DebugDrawService.h"
#include "Framework/SceneView.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraSpatialElementDefinition.h"
#include "OstraSpatialElementProxyInterface.h"
#include "OstraSpatialSystemConfig.h"
#include "OstraSpatialSystemSettings.h"
#include "OstraSpatialSystemTags.h"

#include <algorithm>
#include <cmath>
#include <limits>

QS_DEFINE_LOG_CATEGORY(LogOstraSpatial, Log);

QS_DEFINE_NATIVE_TAG(TAG_OstraSpatialSystem_Layers_Population_ActorStubs, "OstraSpatialSystem.Layers.Population.ActorStubs", "Layer of the population's actor stubs");
QS_DEFINE_NATIVE_TAG(TAG_OstraSpatialSystem_Layers_Population_ChatAreas, "OstraSpatialSystem.Layers.Population.ChatAreas", "Layer of the population's chat areas");
QS_DEFINE_NATIVE_TAG(TAG_OstraSpatialSystem_Layers_FocusDetectors, "OstraSpatialSystem.Layers.FocusDetectors", "Layer of focus detectors");

QS_IMPLEMENT_CLASS(UOstraSpatialElementProxyInterface, "OstraSpatialSystem")
QS_IMPLEMENT_CLASS(UOstraSpatialSystemSettings, "OstraSpatialSystem", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, Config);
})
QS_IMPLEMENT_STRUCT(FOstraSpatialLayerDef, "OstraSpatialSystem", [](auto& S) {
    QS_PROPERTY(S, Tag);
    QS_PROPERTY(S, Description);
    QS_PROPERTY(S, Layer, EPropertyFlags::Instanced);
    QS_PROPERTY(S, Index, EPropertyFlags::Transient);
})
QS_IMPLEMENT_CLASS(UOstraSpatialSystemConfig, "OstraSpatialSystem", [](auto& C) { QS_PROPERTY(C, Layers); })
QS_IMPLEMENT_CLASS(UOstraSpatialSubsystem, "OstraSpatialSystem", [](auto& C) {
    QS_PROPERTY(C, LayersMap);
    QS_PROPERTY(C, LayersArray);
})

TWeakObjectPtr<UOstraSpatialSubsystem> UOstraSpatialSubsystem::Instance;

namespace
{
// What a membership record's 8-bit layer index and an element's 8-bit membership count can name.
constexpr size_t MaxSpatialLayers = size_t(std::numeric_limits<uint8>::max()) + 1;
// One less than the layer limit: an 8-bit index names 0 to 255, which is 256 layers, but an 8-bit
// count reaches only 255.
constexpr size_t MaxSpatialMemberships = std::numeric_limits<uint8>::max();

// The label of an element in the debug draw: sRGB (122, 255, 255), scale 1.1, centred, with a one-pixel black shadow.
constexpr FColor SpatialDebugLabelColor{122, 255, 255, 255};
constexpr double SpatialDebugMaxDistanceSquared = 400000000.0; // 20000 units
constexpr double SpatialDebugLabelDistanceSquared = 9000000.0; // 3000 units

// A definition that lasts as long as the run: nothing destroys a rooted object or a class default object.
bool OutlivesSpatialElements(const UObject& Definition) { return Definition.HasAnyFlags(EObjectFlags::RootSet) || Definition.IsTemplate(); }
} // namespace

UOstraSpatialSubsystem::UOstraSpatialSubsystem() = default;

UOstraSpatialSubsystem::~UOstraSpatialSubsystem()
{
    // Finds nothing to delete after Deinitialize, which empties the list.
    for (FOstraSpatialElement* Element : Elements)
    {
        delete Element;
    }
}

void UOstraSpatialSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Instance = this;
    Super::Initialize(Collection);
    DebugDrawHandle = UDebugDrawService::Register(FName("TextRender"), FDebugDrawDelegate::CreateUObject(this, &UOstraSpatialSubsystem::DrawDebug));

    Config = GetDefault<UOstraSpatialSystemSettings>()->Config.LoadSynchronous();
    // Without a config the subsystem still runs, but with no layers: FindLayer returns null and
    // elements join nothing.
    if (!Config)
    {
        return;
    }
    // Taken by reference, because the row receives its index and the layer keeps a pointer to it.
    // The config's array must therefore not be reallocated while the layers are in use.
    for (FOstraSpatialLayerDef& Row : Config->Layers)
    {
        if (!Row.Layer)
        {
            QS_LOG(LogOstraSpatial, Warning, "UOstraSpatialSubsystem::Initialize: the row of layer %s has no layer object; skipped", Row.Tag.ToString().c_str());
            continue;
        }
        if (LayersArray.size() >= MaxSpatialLayers)
        {
            QS_LOG(LogOstraSpatial, Warning, "UOstraSpatialSubsystem::Initialize: layer %s is beyond the %zu layers a membership can name; skipped",
                   Row.Tag.ToString().c_str(), MaxSpatialLayers);
            continue;
        }
        // If two rows share a tag, FindLayer returns the later one's layer, while both keep a
        // place in LayersArray.
        LayersMap[Row.Tag.GetTagName()] = Row.Layer;
        // Taken from the array's size, not the row number, so skipped rows leave no gaps: if the
        // second of three rows has no layer, the third gets index 1.
        Row.Index = int32(LayersArray.size());
        LayersArray.push_back(Row.Layer);
        Row.Layer->LayerDef = &Row;
        // Comes last, so that the layer already has its definition and index.
        Row.Layer->InitializeLayer();
    }
}

void UOstraSpatialSubsystem::Deinitialize()
{
    // Goes first, so that no debug draw can walk the elements while they are being deleted.
    UDebugDrawService::Unregister(DebugDrawHandle);
    DebugDrawHandle.Reset();
    // Deletes without leaving the layers one by one. Until ResetLayer below, the layers still
    // refer to freed elements, so nothing may query them in between.
    for (FOstraSpatialElement* Element : Elements)
    {
        delete Element;
    }
    Elements.clear();
    ElementSlots.clear();
    // The copies are given up only after the elements that used them are gone.
    for (const auto& [Element, Definition] : KeptDefinitions)
    {
        Definition->MarkAsGarbage();
    }
    KeptDefinitions.clear();
    for (UOstraSpatialLayer* Layer : LayersArray)
    {
        Layer->ResetLayer();
    }
    LayersArray.clear();
    LayersMap.clear();
    Super::Deinitialize();
}

void UOstraSpatialSubsystem::Tick(float DeltaTime)
{
    const UWorld* World = GetWorld();
    // During a pause the counters keep adding up and aren't rolled.
    if (!World || World->IsPaused())
    {
        return;
    }
    const int32 Second = FMath::TruncToInt32(World->GetTimeSeconds());
    // Rolls once when the whole second changes: ticks at 12.1 and 12.9 both give 12 and only the
    // first acts, then 13.0 rolls again. A frame that spans several seconds still rolls once.
    if (Second == LastTickSecond)
    {
        return;
    }
    for (UOstraSpatialLayer* Layer : LayersArray)
    {
        Layer->NumQueriesLastSecond = Layer->NumQueriesThisSecond;
        Layer->NumQueriesThisSecond = 0;
    }
    LastTickSecond = Second;
}

UOstraSpatialLayer* UOstraSpatialSubsystem::FindLayer(const FGameplayTag& Tag) const { return FindLayer(Tag.GetTagName()); }

UOstraSpatialLayer* UOstraSpatialSubsystem::FindLayer(FName TagName) const
{
    const auto Found = LayersMap.find(TagName);
    return Found != LayersMap.end() ? Found->second : nullptr;
}

FOstraSpatialElement* UOstraSpatialSubsystem::Register(std::unique_ptr<FOstraSpatialElement> Element)
{
    // Must come before the element joins a layer, since the grid picks its cell from Bounds. It
    // also means that whatever ComputeBounds reads must be set by now.
    Element->Bounds = Element->ComputeBounds();
    FOstraSpatialElement* Registered = Element.release();
    // The size before push_back is the position the element is about to take.
    ElementSlots[Registered] = Elements.size();
    Elements.push_back(Registered);
    return Registered;
}

// The subsystem owns the returned element; the caller hands it back through RemoveElement and must
// not delete it.
FOstraSpatialElement* UOstraSpatialSubsystem::AddProxyElement(IOstraSpatialElementProxyInterface* Proxy, const FGameplayTagContainer& LayerTags)
{
    if (!Proxy)
    {
        return nullptr;
    }
    FOstraSpatialElement* Element = Register(std::make_unique<FOstraSpatialElement_Proxy>(Proxy));
    AddElementToLayers(*Element, LayerTags);
    return Element;
}

FOstraSpatialElement* UOstraSpatialSubsystem::AddStandaloneElement(UOstraSpatialElementDefinition* Definition, const FVector& Location, const FInstancedStruct& UserData)
{
    if (!Definition)
    {
        return nullptr;
    }
    if (!Definition->GetShape())
    {
        QS_LOG(LogOstraSpatial, Warning, "UOstraSpatialSubsystem::AddStandaloneElement: definition %s has no shape; no element", Definition->GetPathName().c_str());
        return nullptr;
    }
    UOstraSpatialElementDefinition* Kept = Definition;
    // A definition that might be destroyed before the element is copied, with this subsystem as
    // outer. Later edits of the original then don't reach the element, whereas a rooted or
    // template definition is shared.
    if (!OutlivesSpatialElements(*Definition))
    {
        FObjectCreateParams Params;
        Params.Outer = this;
        Params.Class = Definition->GetClass();
        // Several elements can be made from one definition, and their copies share an outer, so
        // each needs a name of its own.
        Params.Name = MakeUniqueObjectName(this, Definition->GetClass(), Definition->GetFName());
        Params.Template = Definition;
        Kept = Cast<UOstraSpatialElementDefinition>(StaticConstructObject(Params));
        if (!Kept)
        {
            return nullptr;
        }
    }
    std::unique_ptr<FOstraSpatialElement_Standalone> Made;
    // Only elements that come with user data get the type that has a field for it.
    if (UserData.IsValid())
    {
        auto WithData = std::make_unique<FOstraSpatialElement_Standalone_WithUserData>();
        WithData->UserData = UserData;
        Made = std::move(WithData);
    }
    else
    {
        Made = std::make_unique<FOstraSpatialElement_Standalone>();
    }
    // Location and Definition are set before Register, which computes the bounds.
    Made->Location = Location;
    Made->Definition = Kept;
    FOstraSpatialElement* Element = Register(std::move(Made));
    // Only private copies are recorded, because DeleteElement marks whatever it finds here as
    // garbage, and a shared definition must escape that.
    if (Kept != Definition)
    {
        KeptDefinitions[Element] = Kept;
    }
    // Other kinds of definition name no layers here: the element is registered but joins none, so
    // layer queries don't find it.
    if (const auto* Complex = Cast<UOstraSpatialElementDefinition_Complex>(Kept))
    {
        AddElementToLayers(*Element, Complex->Layers);
    }
    return Element;
}

void UOstraSpatialSubsystem::AddElementToLayers(FOstraSpatialElement& Element, const FGameplayTagContainer& LayerTags)
{
    // Memberships are collected first and joined afterwards. Unknown tags and layers that make no
    // record are dropped on the way.
    std::vector<std::pair<UOstraSpatialLayer*, std::unique_ptr<FOstraSpatialLayerMembershipInfo>>> Joined;
    for (const FGameplayTag& Tag : LayerTags)
    {
        UOstraSpatialLayer* Layer = FindLayer(Tag);
        if (!Layer)
        {
            continue;
        }
        std::unique_ptr<FOstraSpatialLayerMembershipInfo> Membership = Layer->CreateMembershipInfo();
        if (!Membership)
        {
            continue;
        }
        // Counts only this call's memberships, which relies on the element having none yet, as is
        // the case for both callers.
        if (Joined.size() >= MaxSpatialMemberships)
        {
            QS_LOG(LogOstraSpatial, Warning, "UOstraSpatialSubsystem::AddElementToLayers: %s joins no more than %zu layers; not layer %s",
                   Element.GetDebugName().c_str(), MaxSpatialMemberships, Tag.ToString().c_str());
            continue;
        }
        // The cast keeps the value because Initialize hands out no index above 255.
        Membership->LayerIndex = uint8(Layer->LayerDef ? Layer->LayerDef->Index : 0);
        Joined.emplace_back(Layer, std::move(Membership));
    }
    Element.Memberships.reserve(Joined.size());
    for (auto& [Layer, Membership] : Joined)
    {
        // The element takes the record before the layer sees it, since the layer writes its cell
        // into that record and later calls read it from there. The record sits behind a pointer,
        // so its address stays the same as the list grows.
        Element.Memberships.push_back(std::move(Membership));
        Layer->AddElement(Element, *Element.Memberships.back());
    }
}

// Doesn't compute the bounds again: the caller must have brought Element.Bounds up to date, or the
// layers keep the old place.
void UOstraSpatialSubsystem::UpdateElementInLayers(FOstraSpatialElement& Element)
{
    for (const auto& Membership : Element.Memberships)
    {
        LayersArray[Membership->LayerIndex]->UpdateElement(Element, *Membership);
    }
}

void UOstraSpatialSubsystem::RemoveElement(FOstraSpatialElement* Element)
{
    // Looks up the address without reading the element, so null or a pointer that is no longer
    // registered simply returns.
    const auto Slot = ElementSlots.find(Element);
    if (Slot == ElementSlots.end())
    {
        return;
    }
    // The layers go first, as they need both the element and its records to find their entries.
    for (const auto& Membership : Element->Memberships)
    {
        LayersArray[Membership->LayerIndex]->RemoveElement(*Element, *Membership);
    }
    // Copied out because erasing the slot invalidates the iterator.
    const size_t Index = Slot->second;
    ElementSlots.erase(Slot);
    // Fills the gap with the last element instead of shifting the rest. Removing B from A, B, C, D
    // moves D to index 1 and sets its slot to 1, so the order isn't kept. For the last element
    // itself this is skipped, since it would put the slot just erased back into the map.
    if (Index + 1 != Elements.size())
    {
        Elements[Index] = Elements.back();
        ElementSlots[Elements[Index]] = Index;
    }
    Elements.pop_back();
    DeleteElement(Element);
}

void UOstraSpatialSubsystem::DeleteElement(FOstraSpatialElement* Element)
{
    // The copy was made for this one element, so it is given up with it. Elements with a shared
    // definition have no entry here.
    if (const auto Kept = KeptDefinitions.find(Element); Kept != KeptDefinitions.end())
    {
        Kept->second->MarkAsGarbage();
        KeptDefinitions.erase(Kept);
    }
    delete Element;
}

void RemoveSpatialElement(FOstraSpatialElement* Element)
{
    // Does nothing once the subsystem no longer exists, so it can be called late in shutdown.
    if (UOstraSpatialSubsystem* Spatial = UOstraSpatialSubsystem::Instance.Get())
    {
        Spatial->RemoveElement(Element);
    }
}

void UOstraSpatialSubsystem::DrawDebug(UCanvas* Canvas, APlayerController* Controller)
{
    const auto Drawn = [this](const FOstraSpatialElement& Element) {
        // One drawn layer is enough, and the element is labelled once even if several of its
        // layers are drawn.
        for (const auto& Membership : Element.Memberships)
        {
            if (LayersArray[Membership->LayerIndex]->bDebugDraw)
            {
                return true;
            }
        }
        return false;
    };
    // Leaves before walking the elements when no layer is drawn, which also covers an empty layer
    // list.
    if (!Canvas || std::none_of(LayersArray.begin(), LayersArray.end(), [](const UOstraSpatialLayer* Layer) { return Layer->bDebugDraw; }))
    {
        return;
    }
    for (const FOstraSpatialElement* Element : Elements)
    {
        if (Drawn(*Element))
        {
            DrawElement(*Canvas, *Element);
        }
    }
}

void UOstraSpatialSubsystem::DrawElement(UCanvas& Canvas, const FOstraSpatialElement& Element) const
{
    const FSceneView* View = Canvas.SceneView;
    if (!View)
    {
        return;
    }
    const FVector Location = Element.GetLocation();
    // Half the box's diagonal, the radius of a sphere that encloses it: half sizes 30, 40 and 0
    // give 50.
    const double Radius = Element.GetExtent().Size();
    const FVector Offset = Location - View->ViewLocation;
    const FVector Forward = View->ViewRotation.Quaternion().RotateVector(FVector::ForwardVector());
    const double DistanceSquared = Offset.SizeSquared();
    // Drops elements whose middle lies behind the camera, that are too far away or outside the
    // view. Distances are compared squared to spare the root: at 4000 units, 16,000,000 exceeds
    // the label limit of 9,000,000, so nothing is drawn.
    if (Forward.Dot(Offset) < 0.0 || DistanceSquared > SpatialDebugMaxDistanceSquared || !View->ViewFrustum.IntersectSphere(Location, Radius) ||
        DistanceSquared > SpatialDebugLabelDistanceSquared)
    {
        return;
    }
    // Projected only after the checks above, so a point behind the camera never gets here.
    const FVector Screen = Canvas.Project(Location);
    FCanvasTextItem Label;
    Label.Text = Element.GetDebugName();
    Label.Position = FVector2D(Screen.X, Screen.Y);
    Label.Font = FName("SmallFont");
    Label.Color = SpatialDebugLabelColor;
    Label.Scale = FVector2D(1.1, 1.1);
    Label.bCentreX = true;
    Label.EnableShadow(FColor{0, 0, 0, 255}, FVector2D(1.0, 1.0));
    Canvas.DrawItem(Label);
}
