/*
 * Tests FInstancedPropertyBag, a set of named, typed values whose layout is put together at run
 * time. The structures declared here are registered through the QS_ macros so that bags can refer
 * to them by type or by name, and MakeChanceBag supplies the three-property bag that several tests
 * start from. Values go in through typed setters, text or JSON and come back through getters that
 * carry either a value or an EPropertyBagResult. Further tests write bags onto registered
 * structures and objects, or merge one bag into another by ID. Statements within a test build on
 * each other, so their order matters.
 */
#include "ObjectTestTypes.h"
#include "Object/AbstractStruct.h"
#include "Object/ClassRegistration.h"
#include "Object/PropertyBag.h"
#include "Object/Range.h"

#include <gtest/gtest.h>

namespace
{
// Serves three purposes: ApplyTo writes into it, AddPropertyLike takes the types of Range and
// Params from it, and the broken-content test imports into its nested bag.
struct FBagRangeHolder
{
    QS_STRUCT(FBagRangeHolder)
    FFloatRange Range;
    int32 Count = 0;
    // Stays 0.0f in the apply test, because the bag there offers "Chance" as a double and ApplyTo
    // does not convert.
    float Chance = 0.0f;
    FString Label;
    FInstancedPropertyBag Params;
};

// The pure virtual Run means no value of this type can be created, so a bag must refuse it both as
// a single value and as an array element.
struct FBagAbstractAction
{
    QS_STRUCT(FBagAbstractAction)
    virtual ~FBagAbstractAction() = default;
    virtual void Run() const = 0;
};

// Tests in which direction inheritance is accepted. A child contains a whole FTestPair and can be
// read as one, but a plain FTestPair has no Extra and cannot fill a child property.
struct FBagPairChild : FTestPair
{
    QS_DERIVED_STRUCT(FBagPairChild, FTestPair)
    int32 Extra = 0;
};
} // namespace

// The tests look these fields up by name in strings, and ApplyTo matches on the same names, so
// renaming a field means changing those strings too.
QS_IMPLEMENT_STRUCT(FBagRangeHolder, "PlatformObjectTests", [](auto& S) {
    QS_PROPERTY(S, Range);
    QS_PROPERTY(S, Count);
    QS_PROPERTY(S, Chance);
    QS_PROPERTY(S, Label);
    QS_PROPERTY(S, Params);
})
QS_IMPLEMENT_STRUCT(FBagPairChild, "PlatformObjectTests", [](auto& S) { QS_PROPERTY(S, Extra); })
QS_IMPLEMENT_ABSTRACT_STRUCT(FBagAbstractAction, "PlatformObjectTests")

namespace
{
// Uses EXPECT_ rather than ASSERT_ because the fatal gtest macros return without a value and do
// not compile in a function that returns one.
FInstancedPropertyBag MakeChanceBag()
{
    FInstancedPropertyBag Bag;
    // The trailing space belongs to the name: "Chance " and "Chance" are two different properties.
    // The fixed ID lets a test find this property after a rename, or address it from another bag
    // under another name.
    EXPECT_TRUE(Bag.AddProperty(FName("Chance "), EPropertyBagPropertyType::Float, FGuid(1, 2, 3, 4)));
    EXPECT_EQ(Bag.SetValueFloat(FName("Chance "), 0.4f), EPropertyBagResult::Success);
    EXPECT_TRUE(Bag.AddProperty(FName("Count"), EPropertyBagPropertyType::Int32));
    EXPECT_EQ(Bag.SetValueInt32(FName("Count"), 7), EPropertyBagResult::Success);
    EXPECT_TRUE(Bag.AddProperty(FName("Label"), EPropertyBagPropertyType::String));
    EXPECT_EQ(Bag.SetValueString(FName("Label"), "seven"), EPropertyBagResult::Success);
    return Bag;
}

TEST(PropertyBagTest, IdsSurviveCopyContentAndRenaming)
{
    FInstancedPropertyBag Bag = MakeChanceBag();
    // Renaming changes the name alone. The old name finds nothing afterwards, while the ID still
    // leads to the property and its value is still 0.4.
    ASSERT_TRUE(Bag.RenameProperty(FName("Chance "), FName("Chance")));
    EXPECT_EQ(Bag.FindPropertyDescByName(FName("Chance ")), nullptr);
    const FPropertyBagPropertyDesc* Chance = Bag.FindPropertyDescByID(FGuid(1, 2, 3, 4));
    ASSERT_NE(Chance, nullptr);
    EXPECT_EQ(Chance->Name.ToString(), "Chance");
    EXPECT_FLOAT_EQ(Bag.GetValueFloat(FName("Chance")).GetValue(), 0.4f);

    const FInstancedPropertyBag Copy = Bag;
    EXPECT_EQ(Copy, Bag);
    EXPECT_EQ(Copy.FindPropertyDescByName(FName("Count"))->ID, Bag.FindPropertyDescByName(FName("Count"))->ID);

    // Loaded starts without properties, so names, types, IDs and values must all come from the
    // JSON text for it to equal Bag.
    const FString Json = ExportJsonText(PropertyTypeOf<FInstancedPropertyBag>(), &Bag);
    FInstancedPropertyBag Loaded;
    FPropertyImportContext Context;
    ASSERT_TRUE(ImportJsonText(PropertyTypeOf<FInstancedPropertyBag>(), Json, &Loaded, Context)) << Context.Error;
    EXPECT_EQ(Loaded, Bag);
    EXPECT_EQ(Loaded.GetValueString(FName("Label")).GetValue(), "seven");

    // Count is already taken, so neither a rename onto it nor a second property of that name is
    // accepted, even with a different type.
    EXPECT_FALSE(Bag.RenameProperty(FName("Chance"), FName("Count")));
    EXPECT_FALSE(Bag.AddProperty(FName("Count"), EPropertyBagPropertyType::Bool));
}

TEST(PropertyBagTest, TypedReadsConvertNumbersOnly)
{
    const FInstancedPropertyBag Bag = MakeChanceBag();
    // The Int32 value 7 may be read as a double or an int64. Bool and string reads are refused
    // instead of giving true or "7", and a missing name has its own result, apart from a wrong
    // type.
    EXPECT_DOUBLE_EQ(Bag.GetValueDouble(FName("Count")).GetValue(), 7.0);
    EXPECT_EQ(Bag.GetValueInt64(FName("Count")).GetValue(), 7);
    EXPECT_EQ(Bag.GetValueBool(FName("Count")).GetError(), EPropertyBagResult::TypeMismatch);
    EXPECT_EQ(Bag.GetValueString(FName("Count")).GetError(), EPropertyBagResult::TypeMismatch);
    EXPECT_EQ(Bag.GetValueDouble(FName("Label")).GetError(), EPropertyBagResult::TypeMismatch);
    EXPECT_EQ(Bag.GetValueInt32(FName("Missing")).GetError(), EPropertyBagResult::PropertyNotFound);

    FInstancedPropertyBag Wide;
    Wide.AddProperty(FName("Big"), EPropertyBagPropertyType::Int64);
    // The cast has to come before the shift, since shifting a 32-bit int by 40 is undefined. The
    // result, 1099511627776, is above the int32 maximum of 2147483647, so the narrowing read
    // reports OutOfBounds rather than a truncated number.
    Wide.SetValueInt64(FName("Big"), int64(1) << 40);
    EXPECT_EQ(Wide.GetValueInt32(FName("Big")).GetError(), EPropertyBagResult::OutOfBounds);
    Wide.AddProperty(FName("Small"), EPropertyBagPropertyType::Int32);
    // The range is checked on writing as well: 1e12 does not fit an int32, while 3.0 does and is
    // stored as 3.
    EXPECT_EQ(Wide.SetValueDouble(FName("Small"), 1e12), EPropertyBagResult::OutOfBounds);
    EXPECT_EQ(Wide.SetValueDouble(FName("Small"), 3.0), EPropertyBagResult::Success);
    EXPECT_EQ(Wide.GetValueInt32(FName("Small")).GetValue(), 3);

    FInstancedPropertyBag Phases;
    // An enumeration property also needs to know its enumeration, which the overload taking a name
    // and a type has no room for, so the description is filled in by hand.
    FPropertyBagPropertyDesc Phase;
    Phase.Name = FName("Phase");
    Phase.ValueType = EPropertyBagPropertyType::Enum;
    Phase.ValueEnum = StaticEnum<ETestPhase>();
    ASSERT_TRUE(Phases.AddProperty(Phase));
    // 5 is accepted and the smaller 4 is not, so a write is checked against the declared values
    // and not just against an upper limit.
    EXPECT_EQ(Phases.SetValueEnum(FName("Phase"), 5), EPropertyBagResult::Success);
    EXPECT_EQ(Phases.SetValueEnum(FName("Phase"), 4), EPropertyBagResult::OutOfBounds);
    EXPECT_EQ(Phases.GetValueAsText(FName("Phase")).GetValue(), "Night");
    EXPECT_EQ(Phases.SetValueFromText(FName("Phase"), "Day"), EPropertyBagResult::Success);
    // An unknown name gives TypeMismatch, where an unknown number gave OutOfBounds. The refused
    // write leaves Day in place, which reads back as 1.
    EXPECT_EQ(Phases.SetValueFromText(FName("Phase"), "Dusk"), EPropertyBagResult::TypeMismatch);
    EXPECT_EQ(Phases.GetValueEnum(FName("Phase")).GetValue(), 1);
}

TEST(PropertyBagTest, StructuresAndPropertiesLikeRegisteredOnes)
{
    FInstancedPropertyBag Bag;
    ASSERT_TRUE(Bag.AddPropertyLike(FName("Range"), *FBagRangeHolder::StaticStruct()->FindPropertyByName(FName("Range"))));
    // The range runs from 1 up to but not including 4, so 3.5 lies inside it.
    FFloatRange Range{FFloatRangeBound::Inclusive(1.0f), FFloatRangeBound::Exclusive(4.0f)};
    EXPECT_EQ(Bag.SetValueStruct(FName("Range"), Range), EPropertyBagResult::Success);
    // The result carries a pointer to the structure, not a copy. After Child is added the test
    // asks for the range again instead of using this pointer across the change of layout.
    const TPropertyBagValue<const FFloatRange*> Read = Bag.GetValueStruct<FFloatRange>(FName("Range"));
    ASSERT_TRUE(Read.HasValue());
    EXPECT_TRUE(Read.GetValue()->Contains(3.5f));
    EXPECT_EQ(Bag.GetValueStruct<FTestPair>(FName("Range")).GetError(), EPropertyBagResult::TypeMismatch);

    FPropertyBagPropertyDesc Child;
    Child.Name = FName("Child");
    Child.ValueType = EPropertyBagPropertyType::Struct;
    Child.ValueStruct = FBagPairChild::StaticStruct();
    ASSERT_TRUE(Bag.AddProperty(Child));
    // A structure derived from the one asked for is read; a base given for a derived property is refused on write.
    EXPECT_TRUE(Bag.GetValueStruct<FTestPair>(FName("Child")).HasValue());
    EXPECT_EQ(Bag.SetValueStruct(FName("Child"), FTestPair{}), EPropertyBagResult::TypeMismatch);
    EXPECT_FLOAT_EQ(Bag.GetValueStruct<FFloatRange>(FName("Range")).GetValue()->UpperBound.Value, 4.0f); // kept across the relayout

    // Params is itself a bag, and a bag does not take another bag as a property.
    EXPECT_FALSE(Bag.AddPropertyLike(FName("Nested"), *FBagRangeHolder::StaticStruct()->FindPropertyByName(FName("Params"))));
    // Names that are not found are passed over. Child goes, Nested was never added, and Range is
    // the one property left.
    Bag.RemovePropertiesByName({FName("Child"), FName("Unknown")});
    EXPECT_EQ(Bag.Num(), 1);
}

TEST(PropertyBagTest, AppliesToSameNamedPropertiesOfTheSameType)
{
    FInstancedPropertyBag Bag = MakeChanceBag();
    Bag.AddProperty(FName("Chance"), EPropertyBagPropertyType::Double); // a float property of the target: not written
    Bag.SetValueDouble(FName("Chance"), 0.9);
    Bag.AddProperty(FName("Unrelated"), EPropertyBagPropertyType::Bool);
    FBagRangeHolder Holder;
    // The return value counts the properties written. Of the bag's five, Count and Label match in
    // name and type; "Chance " and Unrelated have no counterpart, and Chance differs in type.
    EXPECT_EQ(Bag.ApplyTo(FBagRangeHolder::StaticStruct(), &Holder), 2);
    EXPECT_EQ(Holder.Count, 7);
    EXPECT_EQ(Holder.Label, "seven");
    EXPECT_EQ(Holder.Chance, 0.0f);

    UTestThing* Thing = NewObject<UTestThing>();
    FInstancedPropertyBag ForThing;
    ForThing.AddProperty(FName("Count"), EPropertyBagPropertyType::Int32);
    ForThing.SetValueInt32(FName("Count"), 12);
    EXPECT_EQ(ForThing.ApplyTo(Thing), 1);
    EXPECT_EQ(Thing->Count, 12);
    Thing->MarkAsGarbage();
}

TEST(PropertyBagTest, ArraysOfBooleansEnumerationsAndStructuresRoundTripAndApply)
{
    FInstancedPropertyBag Bag;
    FPropertyImportContext Context;
    ASSERT_TRUE(ImportJsonText(PropertyTypeOf<FInstancedPropertyBag>(),
                               R"([{"Name": "Flags", "Type": "Bool", "Container": "Array", "Value": [true, false, true]},
                                   {"Name": "Phases", "Type": "Enum", "Enum": "ETestPhase", "Container": "Array", "Value": ["Night", "Day"]},
                                   {"Name": "Pairs", "Type": "Struct", "Struct": "TestPair", "Container": "Array",
                                    "Value": [{"Key": "A", "Value": 1.5}, {"Key": "B", "Value": 2.5}]}])",
                               &Bag, Context))
        << Context.Error;
    // Enumeration values appear as bare names, while names inside a structure are quoted.
    const std::pair<const char*, const char*> Texts[] = {
        {"Flags", "(True,False,True)"},
        {"Phases", "(Night,Day)"},
        {"Pairs", "((Key=\"A\",Value=1.5),(Key=\"B\",Value=2.5))"},
    };
    for (const auto& [Name, Text] : Texts)
    {
        EXPECT_EQ(Bag.GetValueAsText(FName(Name)).GetValue(), Text) << Name;
    }

    // Copies and content keep every element; a copy is independent of its source.
    FInstancedPropertyBag Copy = Bag;
    EXPECT_EQ(Copy, Bag);
    FInstancedPropertyBag Loaded;
    ASSERT_TRUE(ImportJsonText(PropertyTypeOf<FInstancedPropertyBag>(), ExportJsonText(PropertyTypeOf<FInstancedPropertyBag>(), &Bag), &Loaded, Context))
        << Context.Error;
    EXPECT_EQ(Loaded, Bag);
    // Writes to the copy alone. If the two bags shared storage, the source would lose its A and B
    // pairs here.
    ASSERT_EQ(Copy.SetValueFromText(FName("Pairs"), "((Key=\"C\",Value=3))"), EPropertyBagResult::Success);
    EXPECT_EQ(Bag.GetValueAsText(FName("Pairs")).GetValue(), Texts[2].second);
    EXPECT_FALSE(Copy == Bag);

    // A bag's array of structures is its own container: never taken for a vector of the structure, though it applies
    // to one element by element.
    const FPropertyBagPropertyDesc* Pairs = Bag.FindPropertyDescByName(FName("Pairs"));
    EXPECT_FALSE(IsSamePropertyType(*Pairs->Type, PropertyTypeOf<std::vector<FTestPair>>()));
    FInstancedPropertyBag Like;
    ASSERT_TRUE(Like.AddPropertyLike(FName("Pairs"), *UTestThing::StaticClass()->FindPropertyByName(FName("Pairs"))));
    const FPropertyBagPropertyDesc* LikePairs = Like.FindPropertyDescByName(FName("Pairs"));
    EXPECT_EQ(LikePairs->ContainerType, EPropertyBagContainerType::Array);
    EXPECT_EQ(LikePairs->ValueStruct, FTestPair::StaticStruct());
    // Compares pointers: the array type made from a registered vector property is the very one
    // made from JSON, so bags share it for the same element structure.
    EXPECT_EQ(LikePairs->Type, Pairs->Type);
    UTestThing* Thing = NewObject<UTestThing>();
    // The target starts with three elements and the bag holds two, so applying has to shrink the
    // vector as well as overwrite what was there.
    Thing->Pairs = {FTestPair{FName("Old"), 9.0f}, FTestPair{}, FTestPair{}};
    EXPECT_EQ(Bag.ApplyTo(Thing), 1);
    EXPECT_EQ(Thing->Pairs, (std::vector<FTestPair>{{FName("A"), 1.5f}, {FName("B"), 2.5f}}));
    Thing->MarkAsGarbage();
}

TEST(PropertyBagTest, CopiesMatchingValuesByIdAndRefusesBrokenContent)
{
    FInstancedPropertyBag Defaults = MakeChanceBag();
    FInstancedPropertyBag Overrides;
    // Has the ID of "Chance " under another name. The merge goes by ID, so 0.75 arrives in "Chance
    // " and the target keeps its own name for it.
    Overrides.AddProperty(FName("Renamed"), EPropertyBagPropertyType::Float, FGuid(1, 2, 3, 4));
    Overrides.SetValueFloat(FName("Renamed"), 0.75f);
    Overrides.AddProperty(FName("Count"), EPropertyBagPropertyType::String); // another id: ignored
    Defaults.CopyMatchingValuesByID(Overrides);
    EXPECT_FLOAT_EQ(Defaults.GetValueFloat(FName("Chance ")).GetValue(), 0.75f);
    EXPECT_EQ(Defaults.GetValueInt32(FName("Count")).GetValue(), 7);

    // The entries fail for different reasons, among them a top level that is no array, a missing
    // name, an unknown type or structure, a name used twice, a malformed ID, an abstract structure
    // and one bad element in an otherwise valid array.
    const char* Broken[] = {
        R"({"Name": "A"})",
        R"([{"Type": "Int32"}])",
        R"([{"Name": "A", "Type": "Quaternion"}])",
        R"([{"Name": "A", "Type": "Int32", "Value": "x"}])",
        R"([{"Name": "A", "Type": "Struct", "Struct": "NoSuchStruct"}])",
        R"([{"Name": "A", "Type": "Int32"}, {"Name": "A", "Type": "Bool"}])",
        R"([{"Name": "A", "Type": "Int32", "ID": "not-a-guid"}])",
        R"([{"Name": "A", "Type": "Struct", "Container": "Array"}])",
        R"([{"Name": "A", "Type": "Struct", "Struct": "BagAbstractAction"}])",
        R"([{"Name": "A", "Type": "Struct", "Struct": "BagAbstractAction", "Container": "Array", "Value": [{}]}])",
        R"([{"Name": "A", "Type": "Bool", "Container": "Array", "Value": [true, "maybe"]}])",
    };
    FBagRangeHolder Holder;
    // The bag is filled beforehand so that an import which cleared or partly replaced it before
    // failing would show up in Num.
    Holder.Params = MakeChanceBag();
    const FProperty* Params = FBagRangeHolder::StaticStruct()->FindPropertyByName(FName("Params"));
    for (const char* Json : Broken)
    {
        SCOPED_TRACE(Json);
        // A new context for each text ensures that the error found below comes from this import
        // and not from an earlier one.
        FPropertyImportContext Context;
        EXPECT_FALSE(ImportJsonText(Params->GetType(), Json, Params->ContainerPtrToValuePtr(&Holder), Context));
        EXPECT_FALSE(Context.Error.empty());
        EXPECT_EQ(Holder.Params.Num(), 3); // the old bag stays
    }
    FPropertyImportContext Context;
    ASSERT_TRUE(ImportJsonText(Params->GetType(), R"([{"Name": "Tags", "Type": "Name", "Container": "Array", "Value": ["A", "B"]}])",
                               Params->ContainerPtrToValuePtr(&Holder), Context))
        << Context.Error;
    EXPECT_EQ(Holder.Params.GetValueAsText(FName("Tags")).GetValue(), "(\"A\",\"B\")");
    // The content gives no ID, so the import has to assign a valid one itself.
    EXPECT_TRUE(Holder.Params.FindPropertyDescByName(FName("Tags"))->ID.IsValid());
}
} // namespace
