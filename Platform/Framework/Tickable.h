#pragma once
// Objects ticked by the engine every frame without being actors (services, subsystems).
#include "Core/CoreTypes.h"

class UWorld;

enum class ETickableTickType : uint8
{
    Conditional, // asks IsTickable() every frame
    Always,
    Never,
};

class FTickableGameObject
{
public:
    FTickableGameObject();
    virtual ~FTickableGameObject();
    FTickableGameObject(const FTickableGameObject&) = delete;
    FTickableGameObject& operator=(const FTickableGameObject&) = delete;

    virtual void Tick(float DeltaTime) = 0;
    virtual ETickableTickType GetTickableTickType() const { return ETickableTickType::Conditional; }
    virtual bool IsTickable() const { return true; }
    virtual bool IsTickableWhenPaused() const { return false; }
    virtual bool IsTickableInEditor() const { return false; }
    // The world it belongs to (ticked only with that world), or null for none.
    virtual UWorld* GetTickableGameObjectWorld() const { return nullptr; }

    // The engine's frame: ticks every tickable object for the world (and those of no world).
    static void TickObjects(UWorld* World, float DeltaTime, bool bIsPaused);
};
