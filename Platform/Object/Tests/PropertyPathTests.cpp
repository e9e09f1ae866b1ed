/*
 * Tests how a path such as Data.List[1].Value is followed through registered structures and
 * objects, and what registered properties report about themselves. FPropertyPath holds the path,
 * and Resolve follows it from a root type and instance to an FPropertyPathResolution. That result
 * either gives access to the leaf or tells at which segment, in which type and why the walk
 * stopped. A successful resolution points into the instance it was resolved against, so that
 * instance must outlive it and keep its storage in place.
 */
#include "Object/ClassRegistration.h"
#include "Object/InstancedStruct.h"
#include "Object/PropertyPath.h"

#include <gtest/gtest.h>

namespace
{
// Holds nothing but two numbers, which is why it counts as plain old data. The tests initialize it
// by position, so the order of Value and Weight matters.
struct FPathLeaf
{
    QS_STRUCT(FPathLeaf)
    int32 Value = 0;
    double Weight = 0.0;
};

// Its fields differ in how a path may go on from them: Inner by name, List and Fixed by index,
// Held through whatever structure it contains. Plain and Lookup cannot be entered.
struct FPathData
{
    QS_STRUCT(FPathData)
    FPathLeaf Inner;
    std::vector<FPathLeaf> List;
    std::array<FPathLeaf, 3> Fixed;
    FInstancedStruct Held;
    UObject* Plain = nullptr;
    std::map<FName, int32> Lookup;
};

// Adds a level above FPathData, so that Data is segment 0 and failures inside it are reported at
// segment 1 rather than at the root.
struct FPathFixture
{
    QS_STRUCT(FPathFixture)
    FPathData Data;
};

class UPathSubObject : public UObject
{
    QS_CLASS(UPathSubObject, UObject)
public:
    FPathLeaf Leaf;
};

class UPathOwner : public UObject
{
    QS_CLASS(UPathOwner, UObject)
public:
    UPathSubObject* Sub = nullptr;
    // The braces zero both elements. The import test relies on this when it expects {4, 0} after
    // loading a single value.
    std::array<int32, 2> Pair{};
};
} // namespace

QS_IMPLEMENT_STRUCT(FPathLeaf, "PlatformObjectTests", [](auto& S) {
    QS_PROPERTY(S, Value);
    QS_PROPERTY(S, Weight);
})
QS_IMPLEMENT_STRUCT(FPathData, "PlatformObjectTests", [](auto& S) {
    QS_PROPERTY(S, Inner);
    QS_PROPERTY(S, List);
    QS_PROPERTY(S, Fixed);
    QS_PROPERTY(S, Held);
    QS_PROPERTY(S, Plain);
    QS_PROPERTY(S, Lookup);
})
QS_IMPLEMENT_STRUCT(FPathFixture, "PlatformObjectTests", [](auto& S) { QS_PROPERTY(S, Data); })
QS_IMPLEMENT_CLASS(UPathSubObject, "PlatformObjectTests", [](auto& C) { QS_PROPERTY(C, Leaf); })
QS_IMPLEMENT_CLASS(UPathOwner, "PlatformObjectTests", [](auto& C) {
    // The Instanced flag makes this an InstancedObject property, which a path may enter.
    // FPathData::Plain is registered without it and is refused.
    QS_PROPERTY(C, Sub, EPropertyFlags::Instanced);
    QS_PROPERTY(C, Pair);
})

namespace
{
// List gets two elements, so index 1 is its last valid one. Held is left empty on purpose, for the
// case that expects InvalidInstancedStruct.
FPathFixture MakePathFixture()
{
    FPathFixture Fixture;
    Fixture.Data.Inner.Value = 7;
    Fixture.Data.List = {{1, 0.5}, {2, 1.5}};
    Fixture.Data.Fixed[2].Value = 9;
    return Fixture;
}

TEST(PropertyPathTest, ResolvesOrTellsTheFailureApart)
{
    // Segment counts from 0, and Owner is the type that declares the property at that segment.
    // Index and Count are set for range failures alone; a valid index such as List[1] still leaves
    // INDEX_NONE and 0.
    struct FCase
    {
        const char* Path;
        EPropertyPathResult Result;
        int32 Segment;
        FString Owner;
        int32 Index;
        int32 Count;
        FString LeafText;
    };
    // Data.List[3] finds Data in PathFixture as segment 0 and List in PathData as segment 1, then
    // compares index 3 with 2 elements. Malformed paths report segment 0 and the root type, even
    // "Data..X", whose first name exists.
    const FCase Cases[] = {
        {"Data.Inner.Value", EPropertyPathResult::Success, 2, "PathLeaf", INDEX_NONE, 0, "7"},
        {"Data.List[1].Value", EPropertyPathResult::Success, 2, "PathLeaf", INDEX_NONE, 0, "2"},
        {"Data.List[1]", EPropertyPathResult::Success, 1, "PathData", INDEX_NONE, 0, "(Value=2,Weight=1.5)"},
        {"Data.Fixed[2].Value", EPropertyPathResult::Success, 2, "PathLeaf", INDEX_NONE, 0, "9"},
        {"Data.List", EPropertyPathResult::Success, 1, "PathData", INDEX_NONE, 0, "((Value=1,Weight=0.5),(Value=2,Weight=1.5))"},
        {"Data.List[3]", EPropertyPathResult::IndexOutOfRange, 1, "PathData", 3, 2, ""},
        {"Data.Fixed[3].Value", EPropertyPathResult::StaticIndexOutOfRange, 1, "PathData", 3, 3, ""},
        {"Data.Held.Value", EPropertyPathResult::InvalidInstancedStruct, 1, "PathData", INDEX_NONE, 0, ""},
        {"Data.Plain.Name", EPropertyPathResult::UnsupportedIndirection, 1, "PathData", INDEX_NONE, 0, ""},
        {"Data.Lookup[0]", EPropertyPathResult::UnsupportedIndirection, 1, "PathData", INDEX_NONE, 0, ""},
        {"Data.Inner[0]", EPropertyPathResult::UnsupportedIndirection, 1, "PathData", INDEX_NONE, 0, ""},
        {"Data.Missing.Value", EPropertyPathResult::PropertyNotFound, 1, "PathData", INDEX_NONE, 0, ""},
        {"Data..X", EPropertyPathResult::Malformed, 0, "PathFixture", INDEX_NONE, 0, ""},
        {"Data[", EPropertyPathResult::Malformed, 0, "PathFixture", INDEX_NONE, 0, ""},
        {"Data[x]", EPropertyPathResult::Malformed, 0, "PathFixture", INDEX_NONE, 0, ""},
        {"Data.", EPropertyPathResult::Malformed, 0, "PathFixture", INDEX_NONE, 0, ""},
        {"", EPropertyPathResult::Malformed, 0, "PathFixture", INDEX_NONE, 0, ""},
    };
    FPathFixture Fixture = MakePathFixture();
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Path);
        const FPropertyPathResolution Resolved = FPropertyPath(Case.Path).Resolve(FPathFixture::StaticStruct(), &Fixture);
        EXPECT_EQ(Resolved.Result, Case.Result) << Resolved.Describe(Case.Path);
        EXPECT_EQ(Resolved.SegmentIndex, Case.Segment);
        EXPECT_EQ(Resolved.OwnerTypeName, Case.Owner);
        EXPECT_EQ(Resolved.Index, Case.Index);
        EXPECT_EQ(Resolved.Count, Case.Count);
        // Asking a failed resolution for its text is allowed and gives an empty string.
        EXPECT_EQ(Resolved.GetValueAsText(), Case.LeafText);
    }
    // The refused indirection names the type it would not enter.
    EXPECT_EQ(FPropertyPath("Data.Plain.Name").Resolve(FPathFixture::StaticStruct(), &Fixture).TypeName, "UObject*");
    EXPECT_EQ(FPropertyPath("Data.List[3]").Resolve(FPathFixture::StaticStruct(), &Fixture).Describe("Data.List[3]"),
              "Data.List[3]: IndexOutOfRange at segment 1 of PathData (index 3 of 2)");
}

TEST(PropertyPathTest, EntersHeldStructuresAndInstancedSubObjects)
{
    FPathFixture Fixture;
    Fixture.Data.Held = FInstancedStruct::Make(FPathLeaf{4, 2.0});
    const FPropertyPathResolution Held = FPropertyPath("Data.Held.Weight").Resolve(FPathFixture::StaticStruct(), &Fixture);
    ASSERT_TRUE(Held.IsValid());
    // Compares addresses, not values, to prove that the path reaches the held structure itself and
    // not a copy of it.
    EXPECT_EQ(Held.GetValuePtr<double>(), &Fixture.Data.Held.GetMutable<FPathLeaf>().Weight);

    UPathOwner* Owner = NewObject<UPathOwner>();
    // Has to run while Sub is still null: an empty instanced pointer is told apart from a property
    // that does not exist.
    EXPECT_EQ(FPropertyPath("Sub.Leaf.Value").Resolve(Owner).Result, EPropertyPathResult::InvalidInstancedObject);
    Owner->Sub = NewObject<UPathSubObject>(Owner);
    const FPropertyPathResolution Sub = FPropertyPath("Sub.Leaf.Value").Resolve(Owner);
    ASSERT_TRUE(Sub.IsValid());
    EXPECT_EQ(Sub.GetValuePtr<int32>(), &Owner->Sub->Leaf.Value);
    EXPECT_EQ(FPropertyPath("Pair[1]").Resolve(Owner).GetValuePtr<int32>(), &Owner->Pair[1]);
    Owner->MarkAsGarbage();
}

TEST(PropertyPathTest, WritesOnlyValuesOfTheLeafsType)
{
    FPathFixture Fixture = MakePathFixture();
    // This one resolution serves all the writes below. It points at an element of List, so growing
    // or replacing the vector in between would leave it dangling.
    const FPropertyPathResolution Leaf = FPropertyPath("Data.List[0].Value").Resolve(FPathFixture::StaticStruct(), &Fixture);
    // SetValue does not convert: a double is refused for an int32 leaf, although a property bag
    // would accept 3.0 for an Int32 property.
    EXPECT_FALSE(Leaf.SetValue(3.0));
    EXPECT_EQ(Fixture.Data.List[0].Value, 1);
    EXPECT_TRUE(Leaf.SetValue(int32(11)));
    EXPECT_EQ(Fixture.Data.List[0].Value, 11);
    EXPECT_EQ(Leaf.GetValuePtr<double>(), nullptr);

    FPropertyImportContext Context;
    EXPECT_TRUE(Leaf.SetValueFromText("12", Context));
    EXPECT_EQ(Fixture.Data.List[0].Value, 12);
    // Text that is not a number is refused and the earlier 12 stays.
    EXPECT_FALSE(Leaf.SetValueFromText("twelve", Context));
    EXPECT_EQ(Fixture.Data.List[0].Value, 12);

    // A path may end at a whole structure, which is then written as one value.
    const FPropertyPathResolution Whole = FPropertyPath("Data.Inner").Resolve(FPathFixture::StaticStruct(), &Fixture);
    EXPECT_TRUE(Whole.SetValue(FPathLeaf{5, 0.25}));
    EXPECT_EQ(Fixture.Data.Inner.Value, 5);
    EXPECT_EQ(FPropertyPath("Data.List[0].Value").ToString(), "Data.List[0].Value");
}

TEST(PropertyRegistryTest, AnswersKindsOffsetsAndSizesForWalkers)
{
    const UStruct* Data = FPathData::StaticStruct();
    struct FCase
    {
        const char* Name;
        EPropertyKind Kind;
        // For a fixed array this is the size of one element, with Dim giving the number of
        // elements. A vector or map counts as a single value, so its size is that of the container
        // object and Dim is 1.
        size_t ElementSize;
        int32 Dim;
    };
    const FCase Cases[] = {
        {"Inner", EPropertyKind::Struct, sizeof(FPathLeaf), 1},
        {"List", EPropertyKind::DynamicArray, sizeof(std::vector<FPathLeaf>), 1},
        {"Fixed", EPropertyKind::FixedArray, sizeof(FPathLeaf), 3},
        {"Held", EPropertyKind::InstancedStruct, sizeof(FInstancedStruct), 1},
        {"Plain", EPropertyKind::Object, sizeof(UObject*), 1},
        {"Lookup", EPropertyKind::Map, sizeof(std::map<FName, int32>), 1},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const FProperty* Property = Data->FindPropertyByName(FName(Case.Name));
        ASSERT_NE(Property, nullptr);
        EXPECT_EQ(Property->GetKind(), Case.Kind);
        EXPECT_EQ(Property->GetElementSize(), Case.ElementSize);
        EXPECT_EQ(Property->GetArrayDim(), Case.Dim);
    }
    const FPathData Sample;
    // Measured on a real instance because offsetof is only guaranteed for standard-layout types.
    EXPECT_EQ(Data->FindPropertyByName(FName("Fixed"))->GetOffset(), size_t(reinterpret_cast<const uint8*>(&Sample.Fixed) - reinterpret_cast<const uint8*>(&Sample)));
    EXPECT_EQ(UPathOwner::StaticClass()->FindPropertyByName(FName("Sub"))->GetKind(), EPropertyKind::InstancedObject);
    EXPECT_EQ(FPathLeaf::StaticStruct()->FindPropertyByName(FName("Value"))->GetKind(), EPropertyKind::PlainData);
    EXPECT_TRUE(FPathLeaf::StaticStruct()->IsPlainOldData());
    EXPECT_FALSE(FPathData::StaticStruct()->IsPlainOldData());

    // A fixed-size array takes up to its size of values from content; the rest keep their defaults.
    UPathOwner* Owner = NewObject<UPathOwner>();
    FPropertyImportContext Context;
    const FProperty* Pair = UPathOwner::StaticClass()->FindPropertyByName(FName("Pair"));
    EXPECT_TRUE(ImportJsonText(Pair->GetType(), "[4]", Pair->ContainerPtrToValuePtr(Owner), Context));
    EXPECT_EQ(Owner->Pair, (std::array<int32, 2>{4, 0}));
    // Three values do not fit two elements. The import fails as a whole, and the export below
    // still shows [4,0], so nothing was written.
    EXPECT_FALSE(ImportJsonText(Pair->GetType(), "[1, 2, 3]", Pair->ContainerPtrToValuePtr(Owner), Context));
    EXPECT_EQ(ExportJsonText(Pair->GetType(), Pair->ContainerPtrToValuePtr(Owner)), "[4,0]");
    Owner->MarkAsGarbage();
}
} // namespace
