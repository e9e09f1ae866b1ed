/*
 * Turns a map document into placed actors, with one FMapDocument passed between the steps. Read
 * resolves the path, parses the JSON and checks its top-level shape; ImportWorldSettings copies
 * the settings' values, and PopulateWorld spawns the actors in one pass and gives them their
 * values in a second. Both later steps reach the JSON through Doc, so they need a document that
 * Read accepted. A step stops at the first problem and returns false with a message. Checks added
 * with AddPlacedActorCheck sit in one static list, which PopulateWorld consults for each actor it
 * places.
 */
#include "Framework/MapLoader.h"
#include "Framework/Actor.h"
#include "Framework/PrimitiveComponent.h"
#include "Core/Box.h"
#include "Framework/World.h"
#include "Framework/WorldSettings.h"
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Core/CustomVersion.h"
#include "Core/Paths.h"
#include "Core/StringUtils.h"
#include "Core/VectorText.h"
#include "Object/Property.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

namespace
{
// FMapDocument holds its JSON as a pointer to const void, so the header need not name the JSON
// type. The cast back is valid because Read stores an FJson there; Map.Json must not be null here.
const FJson& Doc(const FMapDocument& Map) { return *static_cast<const FJson*>(Map.Json.get()); }

UClass* ResolveClass(const FString& Name) { return FContentLoader::ResolveClass(Name); }

// Out is written only after all three elements have passed, so on false it keeps its old value:
// [1, 2] and [1, 2, "3"] both leave it alone.
bool ReadVector(const FJson& Json, FVector& Out)
{
    if (!Json.is_array() || Json.size() != 3)
    {
        return false;
    }
    for (const FJson& V : Json)
    {
        if (!V.is_number() || QSPropertyText::FloatValueProblem(V.get<double>()))
        {
            return false;
        }
    }
    Out = FVector(Json[0].get<double>(), Json[1].get<double>(), Json[2].get<double>());
    return true;
}

std::vector<FMapLoader::FPlacedActorCheck>& PlacedActorChecks()
{
    // Built on the first call, so a check can be added during static initialisation, whatever
    // order the source files are initialised in.
    static std::vector<FMapLoader::FPlacedActorCheck> Checks;
    return Checks;
}

// The actor's place and its primitive components' shapes within the world's bounds, then the added checks.
FString CheckPlacedActor(const AActor& Actor)
{
    const FVector Location = Actor.GetActorLocation();
    if (!FMath::IsWithinWorld(Location))
    {
        // A box with the same point as both corners lets a single place use the message made for
        // shapes.
        return FMapLoader::DescribeBeyondWorld("its place", FBox(Location, Location));
    }
    for (const UActorComponent* Component : Actor.GetComponents())
    {
        if (const auto* Primitive = Cast<UPrimitiveComponent>(Component))
        {
            const FBox Bounds = Primitive->CalcWorldBounds();
            // Invalid bounds are passed over, as they describe no shape. For a valid box the two
            // extreme corners are enough: everything else in it lies between them.
            if (Bounds.bIsValid && (!FMath::IsWithinWorld(Bounds.Min) || !FMath::IsWithinWorld(Bounds.Max)))
            {
                return FMapLoader::DescribeBeyondWorld("the shapes of " + Primitive->GetName(), Bounds);
            }
        }
    }
    // Checks run in the order they were added, and the first one that answers with text decides
    // the message.
    for (const FMapLoader::FPlacedActorCheck Check : PlacedActorChecks())
    {
        FString Problem = Check(Actor);
        if (!Problem.empty())
        {
            return Problem;
        }
    }
    return FString();
}
} // namespace

void FMapLoader::AddPlacedActorCheck(FPlacedActorCheck Check)
{
    // Adding the same function twice keeps one entry. Null is dropped here because
    // CheckPlacedActor calls each entry without testing it.
    if (Check && std::find(PlacedActorChecks().begin(), PlacedActorChecks().end(), Check) == PlacedActorChecks().end())
    {
        PlacedActorChecks().push_back(Check);
    }
}

FString FMapLoader::DescribeBeyondWorld(std::string_view What, const FBox& Bounds)
{
    // Magnitudes are compared but the sign is kept, so the message shows which side was crossed:
    // with Min.X at -3000000 and the other coordinates nearer zero, it reads "reaches -3e+06". Of
    // two equal magnitudes the first one met stays.
    double Farthest = 0.0;
    for (const double Coordinate : {Bounds.Min.X, Bounds.Min.Y, Bounds.Min.Z, Bounds.Max.X, Bounds.Max.Y, Bounds.Max.Z})
    {
        // NaN is beyond any bound: it is the answer once met.
        if (!(std::abs(Coordinate) <= std::abs(Farthest)))
        {
            Farthest = Coordinate;
        }
        if (std::isnan(Coordinate))
        {
            break;
        }
    }
    // A string_view need not end in a null character, so its length is passed as the precision.
    return QS::Printf("%.*s reaches %g, beyond %s", int(What.size()), What.data(), Farthest, WorldBoundsText().c_str());
}

FString FMapLoader::MapPathToFile(std::string_view MapPath)
{
    std::string_view Path = QS::TrimView(MapPath);
    if (!QS::StartsWith(Path, "/Game/") || Path.find("..") != std::string_view::npos || Path.find('\\') != std::string_view::npos)
    {
        return FString();
    }
    // The search starts at the last slash, so only an object suffix is cut: "/Game/Maps/Demo.Demo"
    // becomes "/Game/Maps/Demo", while a dot in a folder name is left in place.
    const size_t Dot = Path.find('.', Path.rfind('/'));
    if (Dot != std::string_view::npos)
    {
        Path = Path.substr(0, Dot);
    }
    return FAssetRegistry::Get().GetFilename(Path);
}

bool FMapLoader::Read(std::string_view MapPath, FMapDocument& OutMap, FString& OutError)
{
    std::string_view Trimmed = QS::TrimView(MapPath);
    // MapPathToFile makes the same test but answers both cases with an empty string. Testing here
    // first keeps a malformed path and a map that does not exist apart in the error text.
    if (!QS::StartsWith(Trimmed, "/Game/") || Trimmed.find("..") != std::string_view::npos || Trimmed.find('\\') != std::string_view::npos)
    {
        OutError = "not a map path: " + FString(MapPath);
        return false;
    }
    const FString File = MapPathToFile(MapPath);
    if (File.empty())
    {
        OutError = "map not found: " + FString(MapPath);
        return false;
    }
    auto Json = std::make_shared<FJson>();
    FString ReadError;
    // Without a dot, find gives npos and substr returns the whole path, so both spellings of a map
    // path read the same document.
    if (!FContentLoader::ReadDocument(Trimmed.substr(0, Trimmed.find('.', Trimmed.rfind('/'))), *Json, ReadError))
    {
        OutError = "map " + FString(MapPath) + " cannot be read: " + ReadError;
        return false;
    }
    // Asset documents name their class; a map document is the world itself and names none.
    if (auto ClassIt = Json->find("Class"); ClassIt != Json->end())
    {
        OutError = "not a map: " + FString(Trimmed) + " is a document of class " + (ClassIt->is_string() ? ClassIt->get<std::string>() : ClassIt->dump()) +
                   " (" + File + ")";
        return false;
    }
    std::string_view Package = QS::TrimView(MapPath);
    const size_t Dot = Package.find('.', Package.rfind('/'));
    OutMap.PackagePath = FString(Dot == std::string_view::npos ? Package : Package.substr(0, Dot));
    OutMap.MapName = OutMap.PackagePath.substr(OutMap.PackagePath.rfind('/') + 1);
    OutMap.FilePath = File;
    // Cleared because OutMap may hold values from an earlier read; a document without a settings
    // class must leave null here.
    OutMap.WorldSettingsClass = nullptr;
    if (auto It = Json->find("WorldSettings"); It != Json->end())
    {
        if (!It->is_object())
        {
            OutError = File + ": WorldSettings must be an object";
            return false;
        }
        if (auto ClassIt = It->find("Class"); ClassIt != It->end())
        {
            UClass* Class = ClassIt->is_string() ? ResolveClass(ClassIt->get<std::string>()) : nullptr;
            if (!Class || !Class->IsChildOf(AWorldSettings::StaticClass()))
            {
                OutError = File + ": WorldSettings class is not a world settings class: " + ClassIt->dump();
                return false;
            }
            OutMap.WorldSettingsClass = Class;
        }
    }
    // A map without Actors is accepted, and PopulateWorld then succeeds without placing anything.
    // Only the container is checked here; the entries are checked as they are spawned.
    if (auto It = Json->find("Actors"); It != Json->end() && !It->is_array())
    {
        OutError = File + ": Actors must be an array";
        return false;
    }
    OutMap.ObjectNames.clear();
    if (auto It = Json->find("Objects"); It != Json->end())
    {
        // all_of is true for an empty array, so an empty Objects list is valid.
        const bool bValid = It->is_array() && std::all_of(It->begin(), It->end(), [](const auto& Name) { return Name.is_string(); });
        if (!bValid)
        {
            OutError = File + ": Objects must be an array of object names";
            return false;
        }
        for (const auto& Name : *It)
        {
            OutMap.ObjectNames.push_back(Name.template get<std::string>());
        }
    }
    if (auto It = Json->find("CustomVersions"); It != Json->end())
    {
        bool bValid = It->is_object();
        if (bValid)
        {
            for (const auto& [Key, Version] : It->items())
            {
                // Once false, bValid stays false for the remaining entries. PopulateWorld relies
                // on this check when it parses the keys again.
                bValid = bValid && FGuid::Parse(Key).has_value() && Version.is_number_integer();
            }
        }
        if (!bValid)
        {
            OutError = File + ": CustomVersions maps version keys (GUIDs) to whole numbers";
            return false;
        }
    }
    // Stored last, after every check in Read has passed. The earlier fields may already be filled
    // in when Read returns false, so the return value decides whether OutMap can be used.
    OutMap.Json = Json;
    return true;
}

bool FMapLoader::ImportWorldSettings(const FMapDocument& Map, AWorldSettings& Settings, FString& OutError)
{
    const FJson& Json = Doc(Map);
    const auto It = Json.find("WorldSettings");
    if (It == Json.end())
    {
        return true;
    }
    // A copy, because the document is const and "Class" has to come out: it selects the settings'
    // type, which Read has resolved, and is not one of the properties to import.
    FJson Properties = *It;
    Properties.erase("Class");
    FPropertyImportContext Context;
    Context.Outer = &Settings;
    if (!ImportPropertiesFromJson(Settings.GetClass(), &Settings, Properties, Context))
    {
        OutError = Map.FilePath + ": WorldSettings: " + Context.Error;
        return false;
    }
    // The map's dilation is held within the world's range, as the world holds every dilation it is given.
    Settings.SetTimeDilation(Settings.TimeDilation);
    return true;
}

bool FMapLoader::PopulateWorld(const FMapDocument& Map, UWorld& World, FString& OutError)
{
    const FJson& Json = Doc(Map);
    auto ActorsIt = Json.find("Actors");
    if (ActorsIt == Json.end())
    {
        return true;
    }
    // The placed actors' PostLoad reads the versions the document recorded when it was saved.
    FCustomVersionContainer Versions;
    if (auto It = Json.find("CustomVersions"); It != Json.end())
    {
        for (const auto& [Key, Version] : It->items())
        {
            // The parsed key is dereferenced without a test because Read refuses a document with a
            // key that is not a GUID.
            Versions.SetVersion(*FGuid::Parse(Key), Version.get<int32>());
        }
    }
    // Stays in force until the function returns, so it covers the PostLoadObjects calls in the
    // second loop. Versions is declared before it and therefore outlives it.
    FScopedLoadCustomVersions VersionScope(Versions);
    struct FSpawnedEntry
    {
        AActor* Actor;
        const FJson* Entry;
        FString Where;
    };
    // Carries each actor from the first loop to the second. The Entry pointers lead into the
    // parsed document, which Map keeps alive and nothing here modifies.
    std::vector<FSpawnedEntry> Spawned;
    int32 Index = 0;
    for (const FJson& Entry : *ActorsIt)
    {
        // The index advances for skipped entries too, so it matches the position in the array: the
        // third entry is "actor 2" even when the first was an editor-only actor.
        const FString Where = Map.FilePath + ": actor " + std::to_string(Index++);
        if (!Entry.is_object() || !Entry.contains("Class") || !Entry["Class"].is_string())
        {
            OutError = Where + ": needs a Class";
            return false;
        }
        UClass* Class = ResolveClass(Entry["Class"].get<std::string>());
        if (!Class || !Class->IsChildOf(AActor::StaticClass()))
        {
            OutError = Where + ": unknown actor class " + Entry["Class"].get<std::string>();
            return false;
        }
        // The class default object answers this, so an editor-only actor is never spawned just to
        // be removed.
        if (const auto* Defaults = static_cast<const AActor*>(Class->GetDefaultObject()); Defaults && Defaults->bIsEditorOnlyActor)
        {
            continue; // authoring actors are stripped from the game
        }
        // Made anew for each entry, so a missing Location, Rotation or Scale leaves the
        // transform's default and takes nothing from the previous actor.
        FTransform Transform;
        FVector Vector;
        if (auto It = Entry.find("Location"); It != Entry.end())
        {
            if (!ReadVector(*It, Vector))
            {
                OutError = Where + ": Location is [x, y, z], numbers within a float's range";
                return false;
            }
            Transform.SetLocation(Vector);
        }
        if (auto It = Entry.find("Rotation"); It != Entry.end())
        {
            if (!ReadVector(*It, Vector))
            {
                OutError = Where + ": Rotation is [pitch, yaw, roll], numbers within a float's range";
                return false;
            }
            Transform.SetRotation(FRotator(Vector.X, Vector.Y, Vector.Z).Quaternion());
        }
        if (auto It = Entry.find("Scale"); It != Entry.end())
        {
            if (!ReadVector(*It, Vector))
            {
                OutError = Where + ": Scale is [x, y, z], numbers within a float's range";
                return false;
            }
            Transform.SetScale3D(Vector);
        }
        FActorSpawnParameters Params;
        if (auto It = Entry.find("Name"); It != Entry.end() && It->is_string())
        {
            // Tested on the raw string, before an FName is made from it. A Name that is not a
            // string is ignored, and the actor is spawned without a requested name.
            if (FName::IsTooLong(It->get_ref<const std::string&>()))
            {
                OutError = Where + QS::Printf(": Name is longer than the name limit of %d characters", FName::MaxLength);
                return false;
            }
            Params.Name = FName(It->get<std::string>());
        }
        // The actor has none of its map values yet; they arrive in the second loop, once the whole
        // map has been spawned.
        Params.bDeferConstruction = true;
        Params.bPlacedFromMap = true;
        AActor* Actor = World.SpawnActor(Class, Transform, Params);
        if (!Actor)
        {
            OutError = Where + ": cannot spawn " + Class->GetName();
            return false;
        }
        if (!Actor->GetRootComponent())
        {
            // A placed actor has a place even when its class gives it no component.
            Actor->SetRootComponent(Actor->CreateDefaultSubobject<USceneComponent>("DefaultSceneRoot"));
            // The spawn had no root component to carry the transform, so it is applied again to
            // the new one.
            Actor->GetRootComponent()->SetWorldTransform(Transform);
        }
        Spawned.push_back({Actor, &Entry, Where});
    }
    // Every actor exists before any takes its values, so that one may name another of the map (in either order).
    for (const FSpawnedEntry& Placed : Spawned)
    {
        AActor* Actor = Placed.Actor;
        const FJson& Entry = *Placed.Entry;
        const FString& Where = Placed.Where;
        FPropertyImportContext Context;
        Context.Outer = Actor;
        if (auto It = Entry.find("Properties"); It != Entry.end() && !ImportPropertiesFromJson(Actor->GetClass(), Actor, *It, Context))
        {
            OutError = Where + ": " + Context.Error;
            return false;
        }
        if (auto It = Entry.find("Components"); It != Entry.end())
        {
            if (!It->is_object())
            {
                OutError = Where + ": Components must be an object";
                return false;
            }
            for (const auto& [Name, Properties] : It->items())
            {
                UActorComponent* Component = Actor->FindComponentByName(FName(Name));
                // A copy for the same reason as in ImportWorldSettings: "Class" is erased before
                // the remaining values are imported.
                FJson Values = Properties;
                if (Values.is_object() && Values.contains("Class"))
                {
                    // A component the class does not have, added to this placed actor alone.
                    UClass* ComponentClass = Values["Class"].is_string() ? ResolveClass(Values["Class"].get<std::string>()) : nullptr;
                    // With a "Class" the name must be new to the actor; without one it must
                    // already exist, which the test for a null Component below enforces. The entry
                    // therefore either adds a component or configures one, never both by accident.
                    if (Component || !ComponentClass || !ComponentClass->IsChildOf(UActorComponent::StaticClass()))
                    {
                        OutError = Where + ": component " + Name + (Component ? ": the class has it already" : ": unknown component class " + Values["Class"].dump());
                        return false;
                    }
                    Values.erase("Class");
                    Component = NewObject<UActorComponent>(Actor, ComponentClass, FName(Name));
                    Actor->AddOwnedComponent(Component);
                    if (auto* Scene = Cast<USceneComponent>(Component); Scene && Actor->GetRootComponent())
                    {
                        // Attached before its properties are imported, so the values from the map
                        // are applied to a component that already has its parent.
                        Scene->AttachToComponent(Actor->GetRootComponent(), false);
                    }
                }
                if (!Component)
                {
                    OutError = Where + ": no component " + Name;
                    return false;
                }
                FPropertyImportContext ComponentContext;
                ComponentContext.Outer = Component;
                if (!ImportPropertiesFromJson(Component->GetClass(), Component, Values, ComponentContext))
                {
                    OutError = Where + ": component " + Name + ": " + ComponentContext.Error;
                    return false;
                }
            }
        }
        // A placed actor is loaded content: it and its components see their map values in PostLoad, before it
        // initialises with the world.
        FContentLoader::PostLoadObjects(Actor);
        // Runs after the import and PostLoad, since both can change the place or the shapes that
        // are measured. A refusal ends the load but does not remove the actors spawned so far;
        // that is left to the caller.
        if (const FString Problem = CheckPlacedActor(*Actor); !Problem.empty())
        {
            OutError = Where + " (" + Actor->GetName() + "): " + Problem;
            return false;
        }
    }
    return true;
}
