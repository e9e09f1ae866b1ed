#pragma once
// A content class: the document "/Game/BP/BP_X" declares the class "/Game/BP/BP_X.BP_X_C", which derives
// from a native class or another content class and has its own property defaults:
//
//   {"Class": "Blueprint", "ParentClass": "/Script/Quillstone.QuillstoneGameModeBase", "Defaults": {"MaxPlayers": 2}}
//
// "Subobjects" sets values of the default object's sub-objects by name (a component a native constructor makes):
//
//   {"Class": "Blueprint", "ParentClass": "/Script/Game.NPC", "Subobjects": {"CharMoveComp": {"MaxSpeed": 300}}}
//
// and each new instance's sub-object of that name takes them. "Components" lists the components the class adds, in
// order, each with its class, the component it hangs from (none: the root) and its property values:
//
//   "Components": [{"Name": "Combat", "Class": "/Script/Game.NPCCombat", "Properties": {"Aggression": 2}},
//                  {"Name": "Lamp", "Class": "/Script/Engine.SceneComponent", "Parent": "Mesh"}]
//
// Every instance makes them right after its native constructor, before its content values are set and before it
// begins play, and owns them as it owns the components its constructor made: registered, ticking and saved by name.
// The document's asset is this object; its class resolves through TSoftClassPtr, UClass::FindClass and
// class properties, and new instances start from its defaults. The class is findable while this asset is
// loaded.
#include "Object/Property.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class UBlueprint : public UObject
{
    QS_CLASS(UBlueprint, UObject)
public:
    // The class the document declares ("BP_X_C").
    UClass* GeneratedClass = nullptr;
    UClass* ParentClass = nullptr;

    void BeginDestroy() override;
};

// What a kind of content class adds to the document of a plain one: the members it reads itself and the class
// object it makes. Its importer reads those members first, then calls ImportContentClass.
struct FContentClassKind
{
    // Document members beside "Class", "ParentClass" and "Defaults".
    std::vector<std::string_view> ExtraMembers;
    // The class named Name deriving from Parent (of Parent's module); unset makes a plain UClass.
    std::function<std::unique_ptr<UClass>(FName Name, UClass* Parent)> MakeClass;
};

// Reads "ParentClass", "Defaults", "Subobjects" and "Components", makes and registers the class and sets the asset's GeneratedClass and
// ParentClass. False with Context.Error set for a document that is wrong; no class stays registered then.
bool ImportContentClass(UBlueprint& Blueprint, const FJson& Document, FPropertyImportContext& Context, const FContentClassKind& Kind);
