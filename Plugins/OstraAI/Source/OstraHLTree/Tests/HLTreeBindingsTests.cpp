/*
 * Checks how textual property paths become typed copies and references between reflected
 * structures, and what the module's schema, defaults and index conversions give. Small registered
 * structures supply the leaves, and the helpers Path, Handle and Bindings put them together into
 * unresolved binding tables. One test resolves whole tables through ResolvePaths; the narrower
 * ones call GetPropertyCompatibility, ResolveCopyType and ResolveIndirections directly. Each test
 * builds its own tables and values, so the tests share only the registered types.
 */
#include "OstraHLTreeNodeBase.h"
#include "OstraHLTreePropertyBindings.h"
#include "OstraHLTreeSchema.h"

#include "Core/CustomVersion.h"
#include "Object/ClassRegistration.h"
#include "Object/InstancedStruct.h"

#include <array>
#include <map>

#include <gtest/gtest.h>

struct FHLInner
{
    QS_STRUCT(FHLInner)
    float Value = 0.0f;
};
// Source side of the bindings. The scalars exercise the copy types, and the containers give a path
// different reasons to stop.
struct FHLSource
{
    QS_STRUCT(FHLSource)
    bool bFlag = false;
    float Speed = 0.0f;
    int32 Count = 0;
    std::vector<int32> List;
    // The extent is part of the type, so an index can be refused without a live value; List needs
    // one to know its length.
    std::array<int32, 2> Pair{};
    // Empty by default, so a path has no structure to enter here until a test fills it.
    FInstancedStruct Any;
    std::map<int32, int32> Table;
    FHLInner Inner;
};
// Repeats three names from FHLSource so that a pair can be bound straight (Speed to Speed) or
// crossed (bFlag to Speed).
struct FHLTarget
{
    QS_STRUCT(FHLTarget)
    float Speed = 0.0f;
    bool bFlag = false;
    int32 Count = 0;
    FOstraHLTreeStructRef Ref;
};
// Paths find properties by the names registered here, so renaming a member also means changing the
// strings in the tests.
QS_IMPLEMENT_STRUCT(FHLInner, "OstraHLTreeTests", [](auto& S) { QS_PROPERTY(S, Value); })
QS_IMPLEMENT_STRUCT(FHLSource, "OstraHLTreeTests", [](auto& S) {
    QS_PROPERTY(S, bFlag);
    QS_PROPERTY(S, Speed);
    QS_PROPERTY(S, Count);
    QS_PROPERTY(S, List);
    QS_PROPERTY(S, Pair);
    QS_PROPERTY(S, Any);
    QS_PROPERTY(S, Table);
    QS_PROPERTY(S, Inner);
})
QS_IMPLEMENT_STRUCT(FHLTarget, "OstraHLTreeTests", [](auto& S) {
    QS_PROPERTY(S, Speed);
    QS_PROPERTY(S, bFlag);
    QS_PROPERTY(S, Count);
    QS_PROPERTY(S, Ref);
})

namespace
{
// Builds a path from name and index pairs. An index of -1 means the segment has none: {"Data", -1}
// prints as Data, while {"List", 3} prints as List[3].
FOstraHLTreePropertyPath Path(std::vector<std::pair<const char*, int32>> Segments)
{
    FOstraHLTreePropertyPath Result;
    for (const auto& [Name, Index] : Segments)
        Result.Segments.push_back({FName(Name), Index, nullptr});
    return Result;
}

FOstraHLTreeDataHandle Handle(uint16 Index) { return {EOstraHLTreeDataSourceType::ContextData, Index, {}}; }

// One source structure (handle 0) and one target batch holding the given bindings, source path to target path.
FOstraHLTreePropertyBindings Bindings(std::vector<std::tuple<const char*, const char*, FOstraHLTreeDataHandle>> Pairs)
{
    FOstraHLTreePropertyBindings Result;
    Result.SourceStructs.push_back({FHLSource::StaticStruct(), FName("Source"), Handle(0), EOstraHLTreeBindableStructSource::Context});
    FOstraHLTreePropertyCopyBatch Batch;
    Batch.TargetStruct = {FHLTarget::StaticStruct(), FName("Target"), Handle(1), EOstraHLTreeBindableStructSource::State};
    // The batch spans all the bindings added below, with the end exclusive: five pairs give 0 to
    // 5. The count has to fit in 16 bits.
    Batch.BindingsBegin = 0;
    Batch.BindingsEnd = uint16(Pairs.size());
    Result.CopyBatches.push_back(Batch);
    // Bindings are added in the order of the pairs, which lets a test read PropertyCopies[i] as
    // the outcome of pair i. Each name becomes a one-segment path without an index.
    for (const auto& [From, To, SourceHandle] : Pairs)
        Result.PropertyPathBindings.push_back({Path({{From, -1}}), Path({{To, -1}}), SourceHandle});
    return Result;
}

TEST(HLTreeBindingsTest, CopyTypesFollowTheLeavesAndABrokenBindingLeavesTheOthersResolved)
{
    // The second pair, float to bool, is the one that cannot be copied. It still takes up a slot,
    // so there are five copies and the later indices do not shift.
    FOstraHLTreePropertyBindings Resolved = Bindings({{"bFlag", "Speed", Handle(0)}, {"Speed", "bFlag", Handle(0)}, {"Count", "Count", Handle(0)},
                                                      {"Speed", "Speed", Handle(0)}, {"Count", "Ref", Handle(0)}});
    std::vector<FString> Errors;
    // The two answers differ on purpose: the return value reports that some binding failed, while
    // AreBindingsResolved stays true because a mismatched leaf only disables its own copy.
    EXPECT_FALSE(Resolved.ResolvePaths(&Errors));
    EXPECT_TRUE(Resolved.AreBindingsResolved());
    ASSERT_EQ(Resolved.PropertyCopies.size(), 5u);
    EXPECT_EQ(Resolved.PropertyCopies[0].Type, EOstraHLTreePropertyCopyType::PromoteBoolToFloat);
    EXPECT_EQ(Resolved.PropertyCopies[1].Type, EOstraHLTreePropertyCopyType::None);
    EXPECT_EQ(Resolved.PropertyCopies[2].Type, EOstraHLTreePropertyCopyType::CopyPlain);
    // Four bytes, the size of the int32 leaf.
    EXPECT_EQ(Resolved.PropertyCopies[2].CopySize, 4);
    EXPECT_EQ(Resolved.PropertyCopies[3].Type, EOstraHLTreePropertyCopyType::CopyPlain);
    // Ref's type selects this kind; the same Count bound to an int32 gives CopyPlain above.
    EXPECT_EQ(Resolved.PropertyCopies[4].Type, EOstraHLTreePropertyCopyType::StructReference);
    EXPECT_EQ(Resolved.PropertyCopies[2].SourceStructType, FHLSource::StaticStruct());
    // A type mismatch adds no message, so a caller learns of it from the return value and the None
    // type alone.
    EXPECT_TRUE(Errors.empty());

    // A default handle names no source structure. Unlike the mismatched leaf above, this leaves
    // the whole table unresolved, yet the sound second pair still gets its copy type, so
    // resolution goes on past the failure.
    FOstraHLTreePropertyBindings NoSource = Bindings({{"Count", "Count", FOstraHLTreeDataHandle()}, {"Count", "Count", Handle(0)}});
    EXPECT_FALSE(NoSource.ResolvePaths());
    EXPECT_FALSE(NoSource.AreBindingsResolved());
    EXPECT_EQ(NoSource.PropertyCopies[0].Type, EOstraHLTreePropertyCopyType::None);
    EXPECT_EQ(NoSource.PropertyCopies[1].Type, EOstraHLTreePropertyCopyType::CopyPlain);

    FOstraHLTreePropertyBindings Sound = Bindings({{"Count", "Count", Handle(0)}});
    // A reference path has no target and resolves to an access instead of a copy. It must end at
    // the property inside FHLInner, not at Inner.
    Sound.PropertyReferencePaths.push_back({Path({{"Inner", -1}, {"Value", -1}}), Handle(0)});
    EXPECT_TRUE(Sound.ResolvePaths());
    ASSERT_EQ(Sound.PropertyAccesses.size(), 1u);
    EXPECT_EQ(Sound.PropertyAccesses[0].SourceLeafProperty, FHLInner::StaticStruct()->FindPropertyByName(FName("Value")));
}

TEST(HLTreeBindingsTest, CompatibilityPromotesNumbersAndKeepsEverythingElseApart)
{
    using C = EOstraHLTreePropertyCompatibility;
    // The source type comes first and the target second, and direction matters: bool to double is
    // promotable, float to bool is not. Narrowing double to float is accepted, narrowing int64 to
    // int32 is refused.
    EXPECT_EQ(GetPropertyCompatibility(PropertyTypeOf<int32>(), PropertyTypeOf<int32>()), C::Compatible);
    EXPECT_EQ(GetPropertyCompatibility(PropertyTypeOf<bool>(), PropertyTypeOf<double>()), C::Promotable);
    EXPECT_EQ(GetPropertyCompatibility(PropertyTypeOf<double>(), PropertyTypeOf<float>()), C::Promotable);
    EXPECT_EQ(GetPropertyCompatibility(PropertyTypeOf<float>(), PropertyTypeOf<bool>()), C::Incompatible);
    EXPECT_EQ(GetPropertyCompatibility(PropertyTypeOf<int64>(), PropertyTypeOf<int32>()), C::Incompatible);
    EXPECT_EQ(GetPropertyCompatibility(PropertyTypeOf<FName>(), PropertyTypeOf<FString>()), C::Incompatible);
    EXPECT_EQ(GetPropertyCompatibility(PropertyTypeOf<FHLInner>(), PropertyTypeOf<FHLInner>()), C::Compatible);
    // One object takes all four results in turn, so each check also shows that the call replaced
    // the previous Type.
    FOstraHLTreePropertyCopy Copy;
    EXPECT_TRUE(ResolveCopyType(&PropertyTypeOf<FName>(), nullptr, PropertyTypeOf<FName>(), Copy));
    EXPECT_EQ(Copy.Type, EOstraHLTreePropertyCopyType::CopyName);
    // A source that is a whole structure has no leaf type, so the first argument is null and the
    // second describes it.
    EXPECT_TRUE(ResolveCopyType(nullptr, FHLInner::StaticStruct(), PropertyTypeOf<FHLInner>(), Copy));
    EXPECT_EQ(Copy.Type, EOstraHLTreePropertyCopyType::CopyStruct);
    EXPECT_TRUE(ResolveCopyType(&PropertyTypeOf<std::array<int32, 2>>(), nullptr, PropertyTypeOf<std::array<int32, 2>>(), Copy));
    EXPECT_EQ(Copy.Type, EOstraHLTreePropertyCopyType::CopyFixedArray);
    EXPECT_TRUE(ResolveCopyType(&PropertyTypeOf<FString>(), nullptr, PropertyTypeOf<FString>(), Copy));
    EXPECT_EQ(Copy.Type, EOstraHLTreePropertyCopyType::CopyComplex);
}

TEST(HLTreeBindingsTest, PathsThatDoNotResolveNameWhereTheyStopped)
{
    FHLSource Value;
    // Two elements put index 3 out of range and keep index 1, used at the end, within it.
    Value.List = {1, 2};
    struct FCase
    {
        FOstraHLTreePropertyPath Path;
        // Set where the check depends on live memory: the length of List and the structure held by
        // Any exist only in a value, not in the type.
        bool bWithValue;
        const char* Message;
    };
    // The angle brackets mark the segment where the walk stopped. For Any and Table that is the
    // container itself, not the Value after it. A path with no segments is an error too.
    const FCase Cases[] = {
        {Path({{"Inner", -1}, {"Missing", -1}}), false, "Malformed path 'Inner.<Missing>', could not find property 'FHLInner::Missing'."},
        {Path({{"List", 3}}), true, "Index 3 out of range (num elements 2) trying to access dynamic array '<List[3]>'."},
        {Path({{"Pair", 2}}), false, "Index 2 out of range 2 trying to access static array '<Pair[2]>'."},
        {Path({{"Any", -1}, {"Value", -1}}), true, "Expecting valid instanced struct value at path '<Any>.Value'."},
        {Path({{"Table", -1}, {"Value", -1}}), false, "Unsupported property indirection type TMap<int32,int32> in path '<Table>.Value'."},
        {Path({}), false, "Malformed path ''."},
    };
    for (const FCase& Case : Cases)
    {
        std::vector<FOstraHLTreePropertyIndirection> Steps;
        FString Error;
        EXPECT_FALSE(ResolveIndirections(Case.Path, FHLSource::StaticStruct(), Case.bWithValue ? &Value : nullptr, Steps, Error));
        EXPECT_EQ(Error, Case.Message);
    }
    // Within the array, and through a valid instanced structure, the walk reaches the leaf.
    Value.Any = FInstancedStruct::Make(FHLInner{});
    std::vector<FOstraHLTreePropertyIndirection> Steps;
    FString Error;
    const auto Element = ResolveIndirections(Path({{"List", 1}}), FHLSource::StaticStruct(), &Value, Steps, Error);
    ASSERT_TRUE(Element);
    // The result refers to its steps by index, so it has to be read together with the array passed
    // to the same call.
    EXPECT_EQ(Steps[Element->FirstIndirection.Value].Type, EOstraHLTreePropertyAccessType::IndexArray);
    EXPECT_TRUE(IsSamePropertyType(*Element->LeafType, PropertyTypeOf<int32>()));
    // The same path failed above while Any was empty; now that it holds an FHLInner, the walk
    // enters that structure.
    const auto Through = ResolveIndirections(Path({{"Any", -1}, {"Value", -1}}), FHLSource::StaticStruct(), &Value, Steps, Error);
    ASSERT_TRUE(Through);
    EXPECT_EQ(Through->Leaf, FHLInner::StaticStruct()->FindPropertyByName(FName("Value")));
}

TEST(HLTreeBindingsTest, PathsPrintTheirSegmentsWithTheStoppingOneMarked)
{
    // The argument is the zero-based segment to mark: 1 picks List[3], and the brackets take in
    // its array index.
    EXPECT_EQ(Path({{"Data", -1}, {"List", 3}}).ToString(1), "Data.<List[3]>");
    EXPECT_EQ(Path({{"Data", -1}, {"List", 3}}).ToString(), "Data.List[3]");
}

TEST(HLTreeModuleTest, SchemaSettingsAndVersions)
{
    const UOstraHLTreeDefaultSchema* Schema = GetDefault<UOstraHLTreeDefaultSchema>();
    EXPECT_TRUE(Schema->IsStructAllowed(FOstraHLTreeConditionCommonBase::StaticStruct()));
    EXPECT_FALSE(Schema->IsStructAllowed(FOstraHLTreeNodeBase::StaticStruct()));
    EXPECT_FALSE(Schema->IsClassAllowed(UObject::StaticClass()));
    EXPECT_TRUE(Schema->GetContextDataDescs().empty());
    const FOstraHLTreeConditionBase Condition;
    EXPECT_EQ(Condition.Operand, EOstraHLTreeConditionOperand::And);
    EXPECT_EQ(Condition.EvaluationMode, EOstraHLTreeConditionEvaluationMode::Evaluated);
    EXPECT_FALSE(Condition.BindingsBatch.IsValid());
    // The 8-bit maximum widens to the 16-bit maximum instead of staying 255. In the other
    // direction 300 does not fit and becomes 255, where a plain cast would wrap it to 44.
    EXPECT_EQ(FOstraHLTreeIndex16::FromStored8(255).Value, 0xFFFF);
    EXPECT_EQ(FOstraHLTreeIndex8::FromStored16(300).Value, 255);
    const FCustomVersion* Asset = FCustomVersionRegistry::Find(FGuid(0x3863CF31u, 0x89D74D8Du, 0xA618A40Eu, 0x69D97497u));
    const FCustomVersion* Instance = FCustomVersionRegistry::Find(FGuid(0xA275078Fu, 0xF87B4D1Au, 0x9229189Bu, 0x07EE1E0Bu));
    // An unregistered identifier would give null, so this has to stop the test before the two
    // dereferences below.
    ASSERT_TRUE(Asset && Instance);
    EXPECT_EQ(Asset->Version, 16);
    EXPECT_EQ(Instance->Version, 1);
}
} // namespace
