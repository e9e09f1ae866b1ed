#pragma once
// Behaviour added to the NPCs of entries and rows without changing the population: one live instance of each
// concrete extension class per world, owned by the population system, which waits until every instance reported
// ready. Components, made by the concrete class, handle the stub event (when the stub is given its pawn) and the
// pawn event (after the pawn's set-up) as their selection flags choose. Game thread only.
#include "Core/Delegate.h"
#include "Core/EnumFlags.h"
#include "Object/InstancedStruct.h"
#include "Object/Object.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class FStreamableManager;
class UPopulationExtension;

// The base of each extension's configuration record; entries and rows hold theirs as an instanced struct.
struct FPopulationExtensionConfig
{
    QS_STRUCT(FPopulationExtensionConfig)
    TSubclassOf<UPopulationExtension> ExtensionClass;
};

// What a stub or pawn event is about: its subject, a second object for the handlers, and the entry's or row's
// configuration (null for none).
struct FPopulationExtensionContext
{
    QS_STRUCT(FPopulationExtensionContext)
    TWeakObjectPtr<UObject> Subject;
    TWeakObjectPtr<UObject> Other;
    const FInstancedStruct* Config = nullptr;
};

// The events a component selects.
enum class EPopulationExtensionEvent : uint8
{
    Stub = 0x1,
    Pawn = 0x2,
};
using FPopulationExtensionEvents = TEnumFlags<EPopulationExtensionEvent>;

class UPopulationExtensionComponent : public UObject
{
    QS_CLASS(UPopulationExtensionComponent, UObject)
public:
    // Each component kind handles the events it selects; a kind that selects an event it does not handle does nothing.
    virtual void OnStubEvent(const FPopulationExtensionContext& Context) {}
    virtual void OnPawnEvent(const FPopulationExtensionContext& Context) {}
    bool HandlesStubEvent() const { return Flags.Has(EPopulationExtensionEvent::Stub) || (MoreFlags & 0x3); }
    bool HandlesPawnEvent() const { return Flags.Has(EPopulationExtensionEvent::Pawn) || (MoreFlags & 0xC); }

    FPopulationExtensionEvents Flags;
    // Bits 0-1 also choose the stub event, bits 2-3 the pawn event.
    uint8 MoreFlags = 0;
};

// A trait the stub takes when its pawn is bound (stub event).
class UPopulationExtensionComponent_Trait : public UPopulationExtensionComponent
{
    QS_CLASS(UPopulationExtensionComponent_Trait, UPopulationExtensionComponent)
public:
    UPopulationExtensionComponent_Trait() { Flags.Add(EPopulationExtensionEvent::Stub); }
};

// A behaviour the pawn takes once it is set up (pawn event).
class UPopulationExtensionComponent_Behavior : public UPopulationExtensionComponent
{
    QS_CLASS(UPopulationExtensionComponent_Behavior, UPopulationExtensionComponent)
public:
    UPopulationExtensionComponent_Behavior() { Flags.Add(EPopulationExtensionEvent::Pawn); }
};

class UPopulationExtension : public UObject
{
    QS_CLASS(UPopulationExtension, UObject)
public:
    // Prepares the extension; here it is ready at once. One that loads assets reports ready from the load's end.
    virtual void Initialize(FStreamableManager& StreamableManager) { ReportReady(); }
    // Each component that chooses the event, in order.
    virtual void DispatchStubEvent(const FPopulationExtensionContext& Context);
    virtual void DispatchPawnEvent(const FPopulationExtensionContext& Context);

    // Calls the ready callback the population bound, once.
    void ReportReady();

    TDelegate<bool()> OnReady;
    std::vector<UPopulationExtensionComponent*> Components;

private:
    bool bReported = false;
};
