#pragma once
// What every focusable or usable object carries: a scene component that stands for it in the spatial layer of focus
// detectors (through which the player's interactable activator finds it) and that the focus detector system puts
// in and out of focus against the player's focus-mode sphere. Derived components act on entering and leaving focus.
//
// It registers with the world's UFocusDetectorSystem from OnRegister to OnUnregister (game worlds only); a component
// that unregisters while in focus does not leave focus. Game thread only.
#include "Core/Box.h"
#include "Core/Delegate.h"
#include "Core/ScriptDelegate.h"
#include "Framework/SceneComponent.h"
#include "OstraSpatialElementProxyInterface.h"

class UFocusDetectorComponent : public USceneComponent, public IOstraSpatialElementProxyInterface
{
    QS_CLASS(UFocusDetectorComponent, USceneComponent)
public:
    // Half size on every axis of the component's box in the spatial layer, and the smallest half size of its focus
    // bounds (centimetres). A magnitude of at most 1e-8 registers as 1.0.
    float SphereRadius = 32.0f;
    // The owner may move while the game runs, so its focus bounds are refreshed (at most every 0.1 s, after a move of
    // 10 cm or more).
    bool bEverMoves = false;
    // For scripts; each is broadcast after its native twin.
    TScriptMulticastDelegate<void()> OnEnteredFocus;
    TScriptMulticastDelegate<void()> OnLeftFocus;
    TMulticastDelegate<void()> OnEnteredFocusNative;
    TMulticastDelegate<void()> OnLeftFocusNative;
    // In focus, from EnterFocus to LeaveFocus (transient).
    bool bIsInFocus = false;
    // The component's index in the system's entry table; -1 while it is not registered there.
    int32 EntryIndex = -1;

    virtual void EnterFocus();
    virtual void LeaveFocus();
    virtual bool IsInFocus() const { return bIsInFocus; }
    // Movable itself, its owner's root movable (or no root), and bEverMoves.
    virtual bool CanEverMove() const;
    virtual bool IsInteractable() const { return false; }
    // The owner's bounds over all its components, colliding or not, without child actors.
    virtual void GetFocusBounds(FVector& OutOrigin, FVector& OutExtent) const;

    // Stores the value only: the layer box follows at the next transform update, the focus bounds at their refresh.
    void SetSphereRadius(float Radius) { SphereRadius = Radius; }
    // GetFocusBounds with its fallbacks: an origin within 1e-4 of zero on all three axes is the owner's root location
    // (zero without a root), and an extent shorter than SphereRadius is SphereRadius on every axis.
    void ComputeFocusBounds(FVector& OutOrigin, FVector& OutExtent) const;
    // The box of ComputeFocusBounds.
    FBox ComputeFocusBox() const;

    FVector GetProxyLocation() const override { return GetComponentLocation(); }
    FVector GetProxyExtent() const override { return FVector(SphereRadius); }
    UObject* GetProxyObject() const override { return const_cast<UFocusDetectorComponent*>(this); }
    AActor* GetProxyActor() const override { return GetOwner(); }

protected:
    void OnRegister() override;
    void OnUnregister() override;
};
