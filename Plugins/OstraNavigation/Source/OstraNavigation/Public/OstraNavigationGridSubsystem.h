#pragma once
// Knows the world's one navigation voxel grid, once it has begun play (or was found by a chunk).
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

class AOstraNavigationVoxelGrid;

class UOstraNavigationGridSubsystem : public UWorldSubsystem
{
    QS_CLASS(UOstraNavigationGridSubsystem, UWorldSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // Keeps the grid and tells the listeners; nothing for null or the grid already kept.
    void RegisterGrid(AOstraNavigationVoxelGrid* Grid);

    TMulticastDelegate<void(AOstraNavigationVoxelGrid*)> OnGridRegistered;
    TWeakObjectPtr<AOstraNavigationVoxelGrid> RegisteredGrid;
};
