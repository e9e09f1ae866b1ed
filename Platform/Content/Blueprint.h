#pragma once
// A content class: the document "/Game/BP/BP_X" declares the class "/Game/BP/BP_X.BP_X_C", which derives
// from a native class or another content class and has its own property defaults:
//
//   {"Class": "Blueprint", "ParentClass": "/Script/Quillstone.QuillstoneGameModeBase", "Defaults": {"MaxPlayers": 2}}
//
// The document's asset is this object; its class resolves through TSoftClassPtr, UClass::FindClass and
// class properties, and new instances start from its defaults. The class is findable while this asset is
// loaded.
#include "Object/Object.h"

class UBlueprint : public UObject
{
    QS_CLASS(UBlueprint, UObject)
public:
    // The class the document declares ("BP_X_C").
    UClass* GeneratedClass = nullptr;
    UClass* ParentClass = nullptr;

    void BeginDestroy() override;
};
