#pragma once
// Content classes of a kind of their own: a loader that makes a UClass subclass for its documents (one carrying
// compiled graphs, say) registers it here, as UClass::CreateContentClass does for a plain one.
#include "Object/Class.h"

#include <memory>
#include <vector>

class FProperty;
class UObject;

namespace QSPrivate
{
// Makes the class findable under Path ("/Game/BP/BP_X.BP_X_C") with its own defaults, taking it over. Refused
// (null, with the reason; the class is deleted) when another class has its name.
UClass* RegisterContentClass(std::unique_ptr<UClass> Class, FString Path, FString& OutError);

// One of a content class's default sub-objects (a component, say) whose values its document set, with the
// properties it set. The class's new instances copy them onto their own sub-object of that name, which their
// constructor made with the native values.
struct FSubobjectDefaults
{
    FName Name;
    std::vector<const FProperty*> Properties;
};
void AddSubobjectDefaults(const UClass* Class, FSubobjectDefaults Defaults);
// The sub-object values of Class and its parents, from Template's sub-objects onto Object's of the same names
// and classes.
void CopySubobjectDefaults(const UClass* Class, UObject* Object, const UObject* Template);

// A sub-object a content class adds to each of its instances (a component, say): made right after the native
// constructor, from the template's sub-object of that name, so that it carries the content's values and the
// instance's own values may name it, as they name a sub-object its constructor made.
struct FAddedSubobject
{
    FName Name;
    UClass* Class = nullptr;
    // The sub-object it hangs from (none: the owner's root).
    FName Parent;
};
// How an owner takes the sub-objects its content class adds; the framework answers for actors and components.
struct FAddedSubobjectHost
{
    // Empty when an instance of OwnerClass may take a sub-object of Class; else why not.
    FString (*Check)(const UClass* OwnerClass, const UClass* Class) = nullptr;
    // Subobject joins Owner under Added.Parent; false when the parent names nothing it may hang from.
    bool (*Attach)(UObject* Owner, UObject* Subobject, const FAddedSubobject& Added) = nullptr;
};
void SetAddedSubobjectHost(FAddedSubobjectHost Host);
// The host's answer; "nothing takes added sub-objects" without a host.
FString CheckAddedSubobject(const UClass* OwnerClass, const UClass* Class);
// Creates Added on Object from Template's sub-object of its name (native values without one) and lets the host
// attach it; null when it cannot be made or attached.
UObject* ConstructAddedSubobject(UObject* Object, const FAddedSubobject& Added, const UObject* Template);
void AddAddedSubobject(const UClass* Class, FAddedSubobject Added);
// Every sub-object Class and its content parents add (the topmost parent's first), made on Object, a new object
// of Class just constructed, from Template's (its template or its parent's default object).
void ConstructAddedSubobjects(const UClass* Class, UObject* Object, const UObject* Template);
} // namespace QSPrivate
