#pragma once
// Maps are JSON documents under Content/ ("/Game/Maps/Demo" is Content/Maps/Demo.json):
//
//   { "WorldSettings": { "Class": "/Script/Module.MyWorldSettings", ...properties },
//     "Actors": [ { "Class": "PlayerStart", "Name": "Start", "Location": [x, y, z], "Rotation": [pitch, yaw, roll],
//                   "Scale": [x, y, z], "Properties": { ... }, "Components": { "ComponentName": { ... } } } ] }
//
// A component entry with a "Class" adds a component of that class under the name to that actor alone.
// Classes are native class names or paths, or content class paths. Placed actors are made with their
// properties, get PostLoad (their components first) and initialise when the world does; actors of an editor-only
// class are not placed. A document that names a "Class" is an asset, not a map, and is refused as one. The world
// settings' time dilation is clamped to their global range; NaN is refused.
#include "Framework/EngineTypes.h"

#include <memory>

class AActor;
class UClass;
class AWorldSettings;
struct FBox;
class UWorld;

struct FMapDocument
{
    FString PackagePath; // "/Game/Maps/Demo"
    FString MapName;     // "Demo"
    FString FilePath;
    UClass* WorldSettingsClass = nullptr;
    // The names of the map package's objects that are not actors ("Objects": kits' world info and the like).
    std::vector<FString> ObjectNames;
    std::shared_ptr<const void> Json; // the parsed document
};

namespace FMapLoader
{
// The document file of a map path; empty for a path outside /Game/, with "..", or without a document.
FString MapPathToFile(std::string_view MapPath);
// Reads and checks the document; false with a message naming the file and the problem.
bool Read(std::string_view MapPath, FMapDocument& OutMap, FString& OutError);
// Applies the world settings' properties and places the actors.
// Gives the world settings the map's values (before the world's services start).
bool ImportWorldSettings(const FMapDocument& Map, AWorldSettings& Settings, FString& OutError);
// Refuses the map, naming the actor, when a placed actor lies beyond the world's bounds (FMath::WorldMax): its
// place, its primitive components' shapes, and what the checks added here find, all before anything is built from
// them (navigation tiles, collision).
bool PopulateWorld(const FMapDocument& Map, UWorld& World, FString& OutError);
// A check of each placed actor once it has its map values: why it cannot be in the world, or empty. Areas that build
// from placed actors add theirs at start (the navigation: the bounds of what an actor gives its build).
using FPlacedActorCheck = FString (*)(const AActor& Actor);
void AddPlacedActorCheck(FPlacedActorCheck Check);
// "lies beyond the world's bounds of ±2,097,152" after what reaches where ("its geometry reaches 5e+08").
FString DescribeBeyondWorld(std::string_view What, const FBox& Bounds);
} // namespace FMapLoader
