#pragma once
// Small reflected types that the object tests build on.
#include "Object/Object.h"
#include "Object/RecycledObjectMemory.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"
#include "Core/Math.h"
#include "Core/Text.h"

#include <map>
#include <vector>

QS_ENUM(ETestPhase, uint8, None, Day, Night = 5)

struct FTestPair
{
    QS_STRUCT(FTestPair)
    FName Key;
    float Value = 0.0f;
    bool operator==(const FTestPair&) const = default;
};

class UTestMarkerInterface : public UInterface
{
    QS_CLASS(UTestMarkerInterface, UInterface)
};

class ITestMarkerInterface
{
    QS_INTERFACE(UTestMarkerInterface)
    virtual ~ITestMarkerInterface() = default;
    virtual int32 GetMarker() const = 0;
};

class UTestThing : public UObject, public ITestMarkerInterface
{
    QS_CLASS(UTestThing, UObject)
public:
    int32 Count = 3;
    float Scale = 1.5f;
    bool bEnabled = true;
    FString Label = "thing";
    FText Title;
    ETestPhase Phase = ETestPhase::Day;
    FVector Offset;
    std::vector<int32> Numbers;
    std::map<uint8, FText> NamesBySegment;
    std::vector<FTestPair> Pairs;
    UTestThing* Child = nullptr;
    TSoftObjectPtr<UTestThing> SoftRef;
    TSubclassOf<UTestThing> ThingClass;
    int32 DestroyCount = 0;
    int32 GetMarker() const override { return 42; }
};

class UTestDerivedThing : public UTestThing
{
    QS_CLASS(UTestDerivedThing, UTestThing)
public:
    int32 Extra = 0;
};

// Makes its own inline child in its constructor, as an object that always holds one does.
class UTestChildMakingThing : public UTestThing
{
    QS_CLASS(UTestChildMakingThing, UTestThing)
public:
    UTestChildMakingThing() { Child = NewObject<UTestDerivedThing>(this, UTestDerivedThing::StaticClass(), FName("Child")); }
};

// Made and destroyed often: its memory is kept for the next one (at most two blocks).
class UTestRecycledThing : public UObject
{
    QS_CLASS(UTestRecycledThing, UObject)
    QS_RECYCLED_OBJECT_MEMORY(2)
public:
    int32 Value = 1;
};

// Larger than the class whose memory store it inherits.
class UTestLargerRecycledThing : public UTestRecycledThing
{
    QS_CLASS(UTestLargerRecycledThing, UTestRecycledThing)
public:
    double More[4] = {};
};

// A second base with data of its own: its members sit past the first base inside the class that mixes it in.
struct FTestMixin
{
    double Weight = 0.0;
    int32 Tally = 0;
};

class UTestMixedThing : public UTestDerivedThing, public FTestMixin
{
    QS_CLASS(UTestMixedThing, UTestDerivedThing)
public:
    int32 Own = 0;
};

class UTestCounterInterface : public UInterface
{
    QS_CLASS(UTestCounterInterface, UInterface)
};

class ITestCounterInterface
{
    QS_INTERFACE(UTestCounterInterface)
    virtual ~ITestCounterInterface() = default;
    virtual int32 GetCounted() const = 0;
};

// A second interface, declared below the first: its part of the object sits at an address of its own.
class UTestCountingThing : public UTestDerivedThing, public ITestCounterInterface
{
    QS_CLASS(UTestCountingThing, UTestDerivedThing)
public:
    int32 GetCounted() const override { return Count; }
};

struct FTestHeldThing
{
    QS_STRUCT(FTestHeldThing)
    UTestThing* Thing = nullptr;
    int32 Amount = 0;
    bool operator==(const FTestHeldThing&) const = default;
};

// Plain references on a default object, the way a settings class keeps configured assets.
class UTestReferencingThing : public UObject
{
    QS_CLASS(UTestReferencingThing, UObject)
public:
    UTestThing* Single = nullptr;
    std::vector<UTestThing*> Many;
    std::vector<FTestHeldThing> Held;
};

class UTestSettings : public UObject
{
    QS_CLASS(UTestSettings, UObject)
public:
    uint8 SegmentsPer12H = 8;
    float Speed = 50.0f;
    std::map<uint8, FText> DayNames{{0, FText::FromString("Day")}};
    std::vector<FName> Tags;
};

// A configured class and one derived from it, which reads the base's section before its own.
class UTestBaseSettings : public UObject
{
    QS_CLASS(UTestBaseSettings, UObject)
public:
    int32 Width = 1;
    int32 Height = 1;
    // Not configured: a key of its name in the section is not read.
    int32 Depth = 1;
};

class UTestDerivedSettings : public UTestBaseSettings
{
    QS_CLASS(UTestDerivedSettings, UTestBaseSettings)
public:
    int32 Extra = 1;
};
