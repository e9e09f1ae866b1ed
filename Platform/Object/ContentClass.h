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
} // namespace QSPrivate
