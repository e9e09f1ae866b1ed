/*
 * Turns the JSON document of a content class into a class that can have instances.
 * ImportBlueprint, registered with the content loader during static initialization, hands the
 * document to ImportContentClass, which checks its shape, resolves the parent, registers the new
 * class and then fills its default object. Added components come first, then the class's own
 * values, then those of its sub-objects, because later steps may name what earlier ones made. Once
 * the class is registered, each failure unregisters it before returning. On success the UBlueprint
 * holds the class and unregisters it in BeginDestroy.
 */
#include "Content/Blueprint.h"
#include "Content/ContentLoader.h"
#include "Object/ClassRegistration.h"
#include "Object/ContentClass.h"
#include "Core/StringUtils.h"

#include <nlohmann/json.hpp>

#include <algorithm>

QS_IMPLEMENT_CLASS(UBlueprint, "Engine")

void UBlueprint::BeginDestroy()
{
    // The class goes with its document's package: loading the document again makes it anew, with
    // defaults that refer to the assets loaded then.
    QSPrivate::UnregisterContentClass(GeneratedClass);
    UObject::BeginDestroy();
}

namespace
{
// Returns false in every case, so an importer can store its message and leave in one statement.
bool Fail(FPropertyImportContext& Context, FString Error)
{
    Context.Error = std::move(Error);
    return false;
}

// Each named sub-object of the default object takes its values, and the class keeps which properties they set.
bool ImportSubobjectDefaults(UClass& Class, UObject& Defaults, const FJson& Subobjects, FPropertyImportContext& Context)
{
    for (const auto& [SubobjectName, Values] : Subobjects.items())
    {
        // Searches directly in the default object, so it finds inherited sub-objects as well as
        // components that ImportAddedComponents has just made. An unknown name is an error;
        // nothing is created here.
        UObject* Subobject = StaticFindObject(nullptr, &Defaults, FName(SubobjectName));
        if (!Subobject)
        {
            return Fail(Context, "Subobjects: " + Class.GetName() + " has no sub-object " + SubobjectName);
        }
        if (!Values.is_object())
        {
            return Fail(Context, "Subobjects: " + SubobjectName + " is an object of property values");
        }
        // A context of its own, so that its error can be given the sub-object's name before it
        // reaches the caller's Context.
        FPropertyImportContext SubobjectContext;
        SubobjectContext.Outer = Subobject;
        if (!ImportPropertiesFromJson(Subobject->GetClass(), Subobject, Values, SubobjectContext))
        {
            return Fail(Context, "Subobjects: " + SubobjectName + ": " + SubobjectContext.Error);
        }
        // Recorded only after the values were imported, and it holds the properties that the
        // document names, not their values; those stay in the default object's sub-object.
        QSPrivate::FSubobjectDefaults Set{FName(SubobjectName), {}};
        for (const auto& [PropertyName, Value] : Values.items())
        {
            // An inline object stays the default object's own, as plain copying leaves it.
            if (const FProperty* Property = Subobject->GetClass()->FindPropertyByName(FName(PropertyName)); Property && !Property->HasAnyFlags(EPropertyFlags::Instanced))
            {
                Set.Properties.push_back(Property);
            }
        }
        QSPrivate::AddSubobjectDefaults(&Class, std::move(Set));
    }
    return true;
}
// Each added component is made on the default object in the document's order (so one may hang from one listed
// before it) with its values; the class's instances then make theirs from it.
bool ImportAddedComponents(UClass& Class, UObject& Defaults, const FJson& Components, FPropertyImportContext& Context)
{
    for (const FJson& Entry : Components)
    {
        // An entry that is no object gets its own end iterator, so the next test refuses it
        // together with one whose name is missing, no string or empty.
        const auto NameIt = Entry.is_object() ? Entry.find("Name") : Entry.end();
        if (NameIt == Entry.end() || !NameIt->is_string() || NameIt->get_ref<const std::string&>().empty())
        {
            return Fail(Context, "Components: each entry names its component (\"Name\")");
        }
        const FString& Name = NameIt->get_ref<const std::string&>();
        const FString Where = "Components: " + Name + ": ";
        for (const auto& [Member, Value] : Entry.items())
        {
            // Refused instead of ignored, so that a property value written beside "Name" is
            // reported and not silently lost.
            if (Member != "Name" && Member != "Class" && Member != "Parent" && Member != "Properties")
            {
                return Fail(Context, Where + "no member " + Member + " (its property values go in \"Properties\")");
            }
        }
        const auto ClassIt = Entry.find("Class");
        if (ClassIt == Entry.end() || !ClassIt->is_string())
        {
            return Fail(Context, Where + "names its \"Class\"");
        }
        FString ChainError;
        // Goes before ResolveClass because it gives a reason when a content class in the chain
        // fails to load, where ResolveClass gives only null.
        if (!FContentLoader::LoadClassChain(ClassIt->get<std::string>(), ChainError))
        {
            return Fail(Context, Where + ChainError);
        }
        UClass* ComponentClass = FContentLoader::ResolveClass(ClassIt->get<std::string>());
        if (!ComponentClass)
        {
            return Fail(Context, Where + "unknown class " + ClassIt->get<std::string>());
        }
        // The check returns the reason for a refusal; an empty string lets the class through.
        if (const FString Refusal = QSPrivate::CheckAddedSubobject(&Class, ComponentClass); !Refusal.empty())
        {
            return Fail(Context, Where + Refusal);
        }
        // Components are made as the list is read, so this catches a repeated name in the list as
        // well as a clash with an inherited sub-object.
        if (StaticFindObject(nullptr, &Defaults, FName(Name)))
        {
            return Fail(Context, Where + Class.GetName() + " has a sub-object of that name already");
        }
        const auto ParentIt = Entry.find("Parent");
        if (ParentIt != Entry.end() && !ParentIt->is_string())
        {
            return Fail(Context, Where + "\"Parent\" names the component it hangs from");
        }
        const auto PropertiesIt = Entry.find("Properties");
        if (PropertiesIt != Entry.end() && !PropertiesIt->is_object())
        {
            return Fail(Context, Where + "\"Properties\" is an object of property values");
        }
        // Without "Parent" the name stays None. The later checks of "Parent" and "Properties" have
        // passed by now, so nothing is constructed for an entry of the wrong shape.
        QSPrivate::FAddedSubobject Added{FName(Name), ComponentClass, ParentIt != Entry.end() ? FName(ParentIt->get<std::string>()) : FName()};
        UObject* Component = QSPrivate::ConstructAddedSubobject(&Defaults, Added, nullptr);
        if (!Component)
        {
            // With a "Parent" given, the failure is reported as a missing parent, which is also
            // what a component listed before its parent gets.
            return Fail(Context, Where + (ParentIt != Entry.end() ? "no scene component " + ParentIt->get<std::string>() + " to hang from" : "cannot make a " + ComponentClass->GetName()));
        }
        if (PropertiesIt != Entry.end())
        {
            FPropertyImportContext ComponentContext;
            ComponentContext.Outer = Component;
            if (!ImportPropertiesFromJson(ComponentClass, Component, *PropertiesIt, ComponentContext))
            {
                return Fail(Context, Where + ComponentContext.Error);
            }
        }
        // The class learns of the component only after its values were imported. Added is moved
        // from here, so it must not be used below.
        QSPrivate::AddAddedSubobject(&Class, std::move(Added));
    }
    return true;
}
} // namespace

// Shared by the kinds of content class: Kind may allow further top-level members and may supply
// its own way to make the class. Everything up to the unregistering of the earlier class only
// checks and loads, so a document refused before that point leaves the class registered under its
// path in place.
bool ImportContentClass(UBlueprint& Blueprint, const FJson& Document, FPropertyImportContext& Context, const FContentClassKind& Kind)
{
    UObject* Asset = &Blueprint;
    for (const auto& [Member, Value] : Document.items())
    {
        // Members that Kind lists in ExtraMembers are let through but not read here.
        if (Member != "Class" && Member != "ParentClass" && Member != "Defaults" && Member != "Subobjects" && Member != "Components" &&
            std::find(Kind.ExtraMembers.begin(), Kind.ExtraMembers.end(), Member) == Kind.ExtraMembers.end())
        {
            return Fail(Context, "a content class has no member " + Member + " (its properties go in \"Defaults\")");
        }
    }
    const auto ParentIt = Document.find("ParentClass");
    if (ParentIt == Document.end() || !ParentIt->is_string())
    {
        return Fail(Context, "a content class names its \"ParentClass\"");
    }
    FString ChainError;
    if (!FContentLoader::LoadClassChain(ParentIt->get<std::string>(), ChainError))
    {
        return Fail(Context, ChainError);
    }
    UClass* Parent = FContentLoader::ResolveClass(ParentIt->get<std::string>());
    if (!Parent)
    {
        return Fail(Context, "unknown parent class " + ParentIt->get<std::string>());
    }
    // Counts content classes only, starting at 1 for the class being made. With two content
    // classes above it and then native ones, the length is 3; a length equal to the limit is still
    // accepted.
    int32 ChainLength = 1;
    for (const UClass* Above = Parent; Above; Above = Above->GetSuperClass())
    {
        ChainLength += Above->HasAnyClassFlags(EClassFlags::Native) ? 0 : 1;
    }
    if (ChainLength > FContentLoader::MaxClassChain)
    {
        return Fail(Context, QS::Printf("its chain of content classes is deeper than %d", FContentLoader::MaxClassChain));
    }
    // Checked before anything is registered, because the new class needs a default object and an
    // abstract parent could not give it one.
    if (Parent->HasAnyClassFlags(EClassFlags::Interface) || !Parent->GetFactory())
    {
        return Fail(Context, "parent class " + Parent->GetName() + " cannot have instances");
    }
    const auto DefaultsIt = Document.find("Defaults");
    if (DefaultsIt != Document.end() && !DefaultsIt->is_object())
    {
        return Fail(Context, "\"Defaults\" is an object of property values");
    }

    const auto SubobjectsIt = Document.find("Subobjects");
    if (SubobjectsIt != Document.end() && !SubobjectsIt->is_object())
    {
        return Fail(Context, "\"Subobjects\" is an object of sub-object names and their property values");
    }

    const auto ComponentsIt = Document.find("Components");
    if (ComponentsIt != Document.end() && !ComponentsIt->is_array())
    {
        return Fail(Context, "\"Components\" is a list of the components the class adds");
    }

    // The asset "BP_X" in the package "/Game/BP/BP_X" gives the class "BP_X_C" with the path
    // "/Game/BP/BP_X.BP_X_C".
    const FString Name = Asset->GetName() + "_C";
    const FString Path = Asset->GetOuter()->GetName() + "." + Name;
    // The parent's defaults (configuration included) exist before the new class copies them.
    Parent->GetDefaultObject();
    // A class left from an earlier import of this document gives up the path before the new one
    // takes it. From here on a failure does not bring it back.
    QSPrivate::UnregisterContentClass(QSPrivate::FindContentClass(Path));
    FString ClassError;
    // Both ways register the class under Path and report through ClassError, so the code below
    // need not know which one made it.
    UClass* Class = Kind.MakeClass ? QSPrivate::RegisterContentClass(Kind.MakeClass(FName(Name), Parent), Path, ClassError)
                                   : UClass::CreateContentClass(Parent, FName(Name), Path, ClassError);
    if (!Class)
    {
        return Fail(Context, ClassError);
    }
    UObject* Defaults = Class->GetDefaultObject();
    if (!Defaults)
    {
        // GeneratedClass is not set until the very end, so BeginDestroy would not clean up after a
        // failed import; each failure path has to unregister the class itself.
        QSPrivate::UnregisterContentClass(Class);
        return Fail(Context, "cannot make the defaults of " + Name);
    }
    // The added components exist before any value is set: the class's values and its sub-object values may name them.
    if (ComponentsIt != Document.end() && !ImportAddedComponents(*Class, *Defaults, *ComponentsIt, Context))
    {
        // Context already holds the error from ImportAddedComponents, so it is passed on
        // unchanged.
        QSPrivate::UnregisterContentClass(Class);
        return false;
    }
    if (DefaultsIt != Document.end())
    {
        FPropertyImportContext DefaultsContext;
        DefaultsContext.Outer = Defaults;
        if (!ImportPropertiesFromJson(Class, Defaults, *DefaultsIt, DefaultsContext))
        {
            QSPrivate::UnregisterContentClass(Class);
            return Fail(Context, "Defaults: " + DefaultsContext.Error);
        }
    }
    // Comes last, so "Subobjects" may also set values on the components added above.
    if (SubobjectsIt != Document.end() && !ImportSubobjectDefaults(*Class, *Defaults, *SubobjectsIt, Context))
    {
        QSPrivate::UnregisterContentClass(Class);
        return false;
    }
    // Runs once all values are in place, so the objects see their final state and not a
    // half-filled one.
    FContentLoader::PostLoadObjects(Defaults);
    // Stored only on success; from here the blueprint is answerable for unregistering the class.
    Blueprint.GeneratedClass = Class;
    Blueprint.ParentClass = Parent;
    return true;
}

namespace
{
bool ImportBlueprint(UObject* Asset, const FJson& Document, FPropertyImportContext& Context)
{
    // The cast relies on the registration below, which ties this importer to UBlueprint's class.
    return ImportContentClass(*static_cast<UBlueprint*>(Asset), Document, Context, FContentClassKind());
}

// The comma expression makes the registration run as part of initializing this constant, before
// main code asks for a blueprint; the value itself is not used.
[[maybe_unused]] const bool GBlueprintImporterRegistered = (FContentLoader::RegisterDocumentImporter(UBlueprint::StaticClass(), &ImportBlueprint), true);
} // namespace
