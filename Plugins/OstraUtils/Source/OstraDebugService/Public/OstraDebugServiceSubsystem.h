#pragma once
// The on-screen debugging service: systems register draw handlers (called with the draw pass's FOstraDebugCanvas)
// under named categories or in an always-drawn list. It keeps its registry and never draws: no category is ever
// created, so an add to a category answers an empty handle, and nothing ever invokes the always-drawn list. The AI
// calls these on every agent; tests hand the handlers a canvas themselves.
#include "OstraDebugServiceTypes.h"
#include "Core/Name.h"
#include "Framework/Subsystems.h"
#include "Framework/Tickable.h"

#include <map>
#include <vector>

// Base of the extensions that the AI, navigation and road modules give the service.
class UOstraDebugServiceExtension : public UObject
{
    QS_CLASS(UOstraDebugServiceExtension, UObject)
};

class UOstraDebugServiceInterface : public UInterface
{
    QS_CLASS(UOstraDebugServiceInterface, UInterface)
};

class UOstraDebugServiceSubsystem : public UWorldSubsystem, public FTickableGameObject
{
    QS_CLASS(UOstraDebugServiceSubsystem, UWorldSubsystem)
public:
    // The world's service; null for a null world or one without it.
    static UOstraDebugServiceSubsystem* GetDebugServiceSubsystem(const UWorld* World);

    void Initialize(FSubsystemCollectionBase& Collection) override { bIsInitialized = true; }

    // Onto the category's draw callbacks; an empty handle when there is no such category.
    FDelegateHandle AddDrawCallback(FName Category, FOstraDebugServiceDrawHandler Callback);
    // Onto the category's object registrations; an empty handle when there is no such category.
    FDelegateHandle AddToCategory(FName Category, FOstraDebugServiceDrawDelegate Callback);
    // From the category's draw callbacks or object registrations; nothing when the category or the handle is missing.
    void RemoveFromCategory(FName Category, FDelegateHandle Handle);
    // The category's record; a shared empty one (off, no words) when there is no such category.
    const FOstraDebugServiceCategory& FindCategory(FName Category) const;
    FDelegateHandle AddAlwaysDrawn(FOstraDebugServiceDrawHandler Callback);
    void RemoveAlwaysDrawn(FDelegateHandle Handle);

    bool IsAlwaysDrawnBound() const { return AlwaysDrawn.IsBound(); }

    void Tick(float DeltaTime) override {}
    ETickableTickType GetTickableTickType() const override { return ETickableTickType::Never; }
    bool IsTickable() const override { return false; }

    std::vector<UOstraDebugServiceExtension*> Extensions;

private:
    std::map<FName, FOstraDebugServiceCategory> Categories;
    FOstraDebugServiceDrawHandlers AlwaysDrawn;
    // Only destroyed with the service.
    FOstraDebugServiceDraw Retained;
    bool bIsInitialized = false;
};
