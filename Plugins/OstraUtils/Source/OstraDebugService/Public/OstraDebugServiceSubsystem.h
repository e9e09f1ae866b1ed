#pragma once
// The on-screen debugging service: systems register draw handlers (called with the draw pass's FOstraDebugCanvas)
// under named categories or in an always-drawn list. It keeps its registry and never draws. Categories are created
// only by the extensions a development build adds (AddExtension); the game adds none, so in the game no category
// exists, an add to a category answers an empty handle, and nothing ever invokes the always-drawn list. The AI calls
// these on every agent; tests hand the handlers a canvas themselves.
#include "OstraDebugServiceTypes.h"
#include "Core/Name.h"
#include "Framework/Subsystems.h"
#include "Framework/Tickable.h"
#include "Object/WeakObjectPtr.h"

#include <map>
#include <vector>

class UOstraDebugServiceSubsystem;

// Base of the extensions that the AI, navigation and road modules give the service: an extension registers its
// categories when the service initialises it and lets go of what it registered when the service deinitialises it.
// The base registers nothing.
class UOstraDebugServiceExtension : public UObject
{
    QS_CLASS(UOstraDebugServiceExtension, UObject)
public:
    virtual void Initialize() {}
    virtual void Deinitialize() {}

    // The service that hosts the extension; set before Initialize.
    TWeakObjectPtr<UOstraDebugServiceSubsystem> DebugService;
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
    // Deinitialises the extensions, newest first, and lets go of the categories' console variables.
    void Deinitialize() override;

    // Creates an extension of the class (owned by the service), keeps it in Extensions and initialises it; none for a
    // class that is missing, abstract or no extension.
    UOstraDebugServiceExtension* AddExtension(const UClass* ExtensionClass);
    // Creates the category, or gives an existing one its switch and toggle anew. With a console variable (which must
    // outlive the service) the category is on while the variable is above 0, from now on and at each change of it;
    // without one it stays as it is until SetCategoryEnabled switches it.
    void RegisterCategory(FName Category, IConsoleVariable* Switch, FOstraDebugServiceToggle OnToggled);
    // Switches the category with the words the user gave it. When it went on or off its toggle runs; when that or its
    // words changed its state callbacks are told. Nothing for a category that does not exist.
    void SetCategoryEnabled(FName Category, bool bEnabled, std::vector<FString> Words = {});

    // Onto the category's draw callbacks; an empty handle when there is no such category.
    FDelegateHandle AddDrawCallback(FName Category, FOstraDebugServiceDrawHandler Callback);
    // Onto the category's object registrations (its state callbacks); an empty handle when there is no such category.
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
