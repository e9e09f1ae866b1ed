#pragma once
// Which graph a sub-sketch node runs: another sketch class (its first graph), or a graph embedded in the class of
// the sketch that holds the node, chosen by GUID. The base names none.
#include "Core/Guid.h"
#include "Object/Object.h"
#include "Object/SoftObjectPtr.h"

class UQuestSketch;

class UQuestSketchType : public UObject
{
    QS_CLASS(UQuestSketchType, UObject)
public:
    virtual bool IsAssetSketch() const { return false; }
    virtual bool IsEmbeddedSketch() const { return false; }
    virtual TSoftClassPtr<UQuestSketch> GetSketchClass() const { return {}; }
    virtual FGuid GetGraphGuid() const { return {}; }
};

class UAssetSketchType : public UQuestSketchType
{
    QS_CLASS(UAssetSketchType, UQuestSketchType)
public:
    bool IsAssetSketch() const override { return true; }
    TSoftClassPtr<UQuestSketch> GetSketchClass() const override { return SketchClass; }

    TSoftClassPtr<UQuestSketch> SketchClass;
};

class UEmbeddedSketchType : public UQuestSketchType
{
    QS_CLASS(UEmbeddedSketchType, UQuestSketchType)
public:
    bool IsEmbeddedSketch() const override { return true; }
    FGuid GetGraphGuid() const override { return GraphGuid; }

    FGuid GraphGuid;
};
