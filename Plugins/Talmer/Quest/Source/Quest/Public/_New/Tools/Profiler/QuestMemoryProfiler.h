#pragma once
// The quest system's memory profilers: told when play begins and ends, sketches start and sketch classes are
// loaded and unloaded. The game's profiler records nothing and draws nothing.
#include "Object/Object.h"

class UClass;

class UQuestMemoryBaseProfiler : public UObject
{
    QS_CLASS(UQuestMemoryBaseProfiler, UObject)
public:
    virtual void OnBeginPlay() = 0;
    virtual void OnEndPlay() = 0;
    virtual void OnStartingSketch() = 0;
    virtual void OnLoadedAsset(UClass* SketchClass) = 0;
    virtual void OnUnloadedAsset(UClass* SketchClass) = 0;
    virtual void TickDrawingImGui(float DeltaTime) = 0;
};

class UQuestMemoryDummyProfiler : public UQuestMemoryBaseProfiler
{
    QS_CLASS(UQuestMemoryDummyProfiler, UQuestMemoryBaseProfiler)
public:
    void OnBeginPlay() override {}
    void OnEndPlay() override {}
    void OnStartingSketch() override {}
    void OnLoadedAsset(UClass*) override {}
    void OnUnloadedAsset(UClass*) override {}
    void TickDrawingImGui(float) override {}
};
