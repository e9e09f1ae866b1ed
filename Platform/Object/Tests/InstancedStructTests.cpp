/*
 * Checks how an instanced structure stores, copies, converts and destroys a value whose type is
 * known only at run time, and how properties that hold a type read and write its name. Small
 * structures declared and registered here serve as values: some count their copies or imports, one
 * is large, and two object classes hold them as properties. The first tests work on values
 * directly; the later ones read JSON or text into a holder through its class's properties, then
 * compare or write it back. The counters are static, so a test that reads them sets them to zero
 * first.
 */
#include "ObjectTestTypes.h"
#include "Object/ClassRegistration.h"
#include "Object/InstancedStruct.h"
#include "Object/PropertyBag.h"
#include "Object/StructTypeProperty.h"
#include "AllocationCounter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// The virtual Area shows which structure a value really is: through a reference to this base, a
// whole square answers its own area and a sliced one would answer 0.
struct FTestShape
{
    QS_STRUCT(FTestShape)
    virtual ~FTestShape() = default;
    virtual float Area() const { return 0.0f; }
    FName Name;
};

struct FTestSquare : FTestShape
{
    QS_DERIVED_STRUCT(FTestSquare, FTestShape)
    FTestSquare() = default;
    // Lets InitializeAs pass a side straight to the constructor.
    explicit FTestSquare(float InSide) : Side(InSide) {}
    float Area() const override { return Side * Side; }
    float Side = 1.0f;
    // Owns heap memory once filled, so a copy that only duplicated the bytes would share its
    // elements with the source.
    std::vector<int32> Marks;
};

// Counts how its values are made, copied and destroyed.
struct FTestCountedShape : FTestShape
{
    QS_DERIVED_STRUCT(FTestCountedShape, FTestShape)
    FTestCountedShape() { ++Constructed; }
    // Counts as copied but not as constructed. Destroyed can therefore equal Constructed at the
    // end of a test only if instances are made by the default constructor and then assigned, never
    // made by this one.
    FTestCountedShape(const FTestCountedShape& Other) : FTestShape(Other), Payload(Other.Payload) { ++Copied; }
    FTestCountedShape& operator=(const FTestCountedShape& Other)
    {
        // The base part has to be assigned by hand here, or Name would keep its old value.
        FTestShape::operator=(Other);
        Payload = Other.Payload;
        ++Copied;
        return *this;
    }
    ~FTestCountedShape() override { ++Destroyed; }
    float Area() const override { return float(Payload.size()); }
    std::vector<int32> Payload;
    // Shared by all values of this type, plain locals included, and not reset between tests.
    static inline int32 Constructed = 0;
    static inline int32 Copied = 0;
    static inline int32 Destroyed = 0;
};

// Brings itself up to date after each read from content: the count shows how often the step ran.
struct FTestStampedShape : FTestShape
{
    QS_DERIVED_STRUCT(FTestStampedShape, FTestShape)
    void CountImport() { ++Imports; }
    // Not registered as a property, so content cannot set it and only the step changes it.
    int32 Imports = 0;
};
// Has no step of its own: its base's runs.
struct FTestStampedSquare : FTestStampedShape
{
    QS_DERIVED_STRUCT(FTestStampedSquare, FTestStampedShape)
    float Side = 1.0f;
};

// Larger than the values whose memory is kept for the next one.
struct FTestLargeValue
{
    // The 64 doubles take 512 bytes, well above what the other structures here need.
    QS_STRUCT(FTestLargeValue)
    double Values[64] = {};
};

// Offers the three places a structure can be read into: a plain member, an instance that names its
// type, and the elements of an array.
class UTestStampHolder : public UObject
{
    QS_CLASS(UTestStampHolder, UObject)
public:
    FTestStampedShape Plain;
    FInstancedStruct Any;
    std::vector<FTestStampedShape> Many;
    // An enumeration type, not a value.
    const UEnum* Kind = nullptr;
};

class UTestShapeHolder : public UObject
{
    QS_CLASS(UTestShapeHolder, UObject)
public:
    FInstancedStruct Shape;
    std::vector<FInstancedStruct> Shapes;
    // A type, not a value.
    const UScriptStruct* ShapeType = nullptr;
};
} // namespace

// The module name given here becomes part of the path, and the leading F is dropped, so the
// structure below is found as /Script/ObjectTests.TestSquare.
QS_IMPLEMENT_STRUCT(FTestShape, "ObjectTests", [](auto& S) { QS_PROPERTY(S, Name); })
QS_IMPLEMENT_STRUCT(FTestSquare, "ObjectTests", [](auto& S) {
    // Only the square's own members are listed; Name comes from the base, and the import test sets
    // it on a square.
    QS_PROPERTY(S, Side);
    QS_PROPERTY(S, Marks);
})
QS_IMPLEMENT_STRUCT(FTestCountedShape, "ObjectTests")
QS_IMPLEMENT_STRUCT(FTestLargeValue, "ObjectTests")
QS_IMPLEMENT_STRUCT(FTestStampedShape, "ObjectTests", [](auto& S) { S.template AfterImport<&FTestStampedShape::CountImport>(); })
QS_IMPLEMENT_STRUCT(FTestStampedSquare, "ObjectTests", [](auto& S) { QS_PROPERTY(S, Side); })
QS_IMPLEMENT_CLASS(UTestStampHolder, "ObjectTests", [](auto& C) {
    QS_PROPERTY(C, Plain);
    QS_PROPERTY(C, Any);
    QS_PROPERTY(C, Many);
    QS_PROPERTY(C, Kind);
})
QS_IMPLEMENT_CLASS(UTestShapeHolder, "ObjectTests", [](auto& C) {
    QS_PROPERTY(C, Shape);
    QS_PROPERTY(C, Shapes);
    QS_PROPERTY(C, ShapeType);
})

TEST(InstancedStruct, CopiesMovesAndComparesItsValue)
{
    FTestPair Pair;
    Pair.Key = "A";
    Pair.Value = 2.0f;
    const FInstancedStruct Original = FInstancedStruct::Make(Pair);
    FInstancedStruct Copy = Original;
    EXPECT_EQ(Copy, Original);
    // Equal values must still live in separate memory, or the change below would reach the
    // original.
    EXPECT_NE(Copy.GetMemory(), Original.GetMemory());
    Copy.GetMutable<FTestPair>().Value = 3.0f;
    EXPECT_NE(Copy, Original);
    EXPECT_EQ(Original.Get<FTestPair>().Value, 2.0f);

    FInstancedStruct Moved = std::move(Copy);
    // Copy is read after the move because a moved-from instance is expected to be empty and not
    // merely in some valid state.
    EXPECT_FALSE(Copy.IsValid());
    EXPECT_EQ(Moved.Get<FTestPair>().Value, 3.0f);
    // A second name for the same object, so the next line assigns the value to itself; clearing
    // the target before copying would lose the 3.
    const FInstancedStruct& Alias = Moved;
    Moved = Alias;
    EXPECT_EQ(Moved.Get<FTestPair>().Value, 3.0f);

    // Assigning a value of another structure replaces the type too; empty values are equal.
    Moved = FInstancedStruct(FTestSquare::StaticStruct());
    EXPECT_EQ(Moved.GetScriptStruct(), FTestSquare::StaticStruct());
    EXPECT_NE(Moved, Original);
    Moved.Reset();
    EXPECT_EQ(Moved, FInstancedStruct());
}

TEST(InstancedStruct, TypedAccessAnswersTheHeldStructureAndItsBases)
{
    FInstancedStruct Value;
    // The returned reference points into the instance's own storage, so setting Marks through it
    // changes the held value.
    FTestSquare& Square = Value.InitializeAs<FTestSquare>(3.0f);
    Square.Marks = {1, 2};
    EXPECT_EQ(Value.GetScriptStruct(), FTestSquare::StaticStruct());
    ASSERT_NE(Value.GetPtr<FTestShape>(), nullptr);
    // The call is virtual, so the side of 3 gives 9 even through the base.
    EXPECT_FLOAT_EQ(Value.Get<FTestShape>().Area(), 9.0f);
    EXPECT_EQ(Value.GetPtr<FTestPair>(), nullptr);
    // An empty instance answers null to GetPtr.
    EXPECT_EQ(FInstancedStruct().GetPtr<FTestShape>(), nullptr);

    // A copy is a real copy of the derived value.
    const FInstancedStruct Copy = Value;
    // Changes the source after the copy was taken; shared elements would show the 3 in the copy as
    // well.
    Value.GetMutable<FTestSquare>().Marks.push_back(3);
    EXPECT_THAT(Copy.Get<FTestSquare>().Marks, testing::ElementsAre(1, 2));
    EXPECT_FLOAT_EQ(Copy.Get<FTestShape>().Area(), 9.0f);
}

TEST(InstancedStruct, AValueWithVirtualOperationsIsCopiedAndDestroyedThroughItsOwnOperations)
{
    // Earlier tests may have left counts behind, and the checks below are on exact numbers.
    FTestCountedShape::Constructed = FTestCountedShape::Copied = FTestCountedShape::Destroyed = 0;
    {
        FInstancedStruct Value;
        Value.InitializeAs<FTestCountedShape>().Payload = {1, 2, 3};
        FInstancedStruct Copy = Value;
        const FTestShape* Base = Copy.GetPtr<FTestShape>();
        ASSERT_NE(Base, nullptr);
        EXPECT_FLOAT_EQ(Base->Area(), 3.0f) << "the copy is a counted shape, reached through its base";
        Copy = Value;
        // One copy filled the new instance and one came from the assignment above.
        EXPECT_EQ(FTestCountedShape::Copied, 2);
        Copy.Reset();
        // Only the value just reset has been destroyed, so assigning over an instance of the same
        // structure reused the value it held and did not replace it.
        EXPECT_EQ(FTestCountedShape::Destroyed, 1);
    }
    // Checked outside the block, once the destructors of both instances have run.
    EXPECT_EQ(FTestCountedShape::Destroyed, FTestCountedShape::Constructed);
}

// Made again as the same structure, a value keeps its storage: the old value is destroyed, the new one built in its
// place; a source inside the value itself is still copied whole.
TEST(InstancedStruct, InitialisingAsTheHeldStructureReplacesTheValueInItsOwnStorage)
{
    FTestCountedShape::Constructed = FTestCountedShape::Copied = FTestCountedShape::Destroyed = 0;
    {
        FInstancedStruct Value;
        Value.InitializeAs<FTestCountedShape>().Payload = {1, 2, 3};
        const void* Storage = Value.GetMemory();
        // With no source the new value is a default one, so the three elements must be gone
        // although the address stays.
        Value.InitializeAs(FTestCountedShape::StaticStruct());
        EXPECT_EQ(Value.GetMemory(), Storage);
        EXPECT_TRUE(Value.Get<FTestCountedShape>().Payload.empty());
        EXPECT_EQ(FTestCountedShape::Destroyed, 1);

        // This local is counted too, once when made and once when it leaves the block, so the
        // final balance still holds.
        FTestCountedShape Source;
        Source.Payload = {4};
        Value.InitializeAs(FTestCountedShape::StaticStruct(), &Source);
        EXPECT_EQ(Value.GetMemory(), Storage);
        EXPECT_THAT(Value.Get<FTestCountedShape>().Payload, testing::ElementsAre(4));

        // The source is the very value being replaced. Destroying it before copying would read a
        // dead object and lose the element 4.
        Value.InitializeAs(FTestCountedShape::StaticStruct(), Value.GetMemory());
        EXPECT_THAT(Value.Get<FTestCountedShape>().Payload, testing::ElementsAre(4)) << "a copy of itself";
        // A different structure has to end the counted value properly; without that, the counts
        // below would differ by one.
        Value.InitializeAs(FTestSquare::StaticStruct());
        EXPECT_EQ(Value.GetScriptStruct(), FTestSquare::StaticStruct());
    }
    EXPECT_EQ(FTestCountedShape::Destroyed, FTestCountedShape::Constructed);
}

// Memory given back by Reset is expected to go to the next value of that size, which the first
// half checks by address and the second by counting allocations.
TEST(InstancedStruct, ASmallValuesMemoryServesTheNextValueOfItsSizeAndALargeOneComesFromTheHeap)
{
    FInstancedStruct Value = FInstancedStruct::Make(FTestSquare(2.0f));
    const void* Memory = Value.GetMemory();
    Value.Reset();
    Value = FInstancedStruct::Make(FTestSquare(3.0f));
    EXPECT_EQ(Value.GetMemory(), Memory);
    EXPECT_FLOAT_EQ(Value.Get<FTestSquare>().Area(), 9.0f) << "made afresh in it";
    // Gives the block back again, so that even the first round below finds one ready and the
    // expected count can be zero.
    Value.Reset();

    // Source is built by the caller before the scope opens, so its own construction is not
    // counted. Each round's value is destroyed before the next is made, so one kept block is
    // enough for all three.
    const auto Made = [](const auto& Source) {
        const QSAllocationCounter::FScope Scope;
        for (int32 Round = 0; Round < 3; ++Round)
        {
            const FInstancedStruct Made = FInstancedStruct::Make(Source);
        }
        return Scope.ThisThread();
    };
    EXPECT_EQ(Made(FTestSquare(2.0f)), 0u);
    // Three rounds with one allocation each: a large value's memory is not kept for the next.
    EXPECT_EQ(Made(FTestLargeValue()), 3u);
}

TEST(InstancedStructDeathTest, GetOfAnotherStructureIsAFault)
{
    const FInstancedStruct Value = FInstancedStruct::Make(FTestPair());
    // Unlike GetPtr, which answers null, Get ends the program on a mismatch; the message gives
    // both names without the F.
    EXPECT_DEATH(Value.Get<FTestShape>(), "holds TestPair, not TestShape");
}

TEST(InstancedStruct, ImportsAndExportsItsStructureAndMembersAsAProperty)
{
    UTestShapeHolder* Holder = NewObject<UTestShapeHolder>();
    FPropertyImportContext Context;
    // The structure may be named by path, with its F or without it, and null in the array makes an
    // empty instance that still takes up its place.
    ASSERT_TRUE(ImportPropertiesFromJsonText(UTestShapeHolder::StaticClass(), Holder, R"({
        "Shape": {"Struct": "/Script/ObjectTests.TestSquare", "Side": 2, "Name": "Tile"},
        "Shapes": [{"Struct": "FTestShape"}, null, {"Struct": "TestSquare", "Marks": [4]}]
    })",
                                         Context))
        << Context.Error;
    ASSERT_NE(Holder->Shape.GetPtr<FTestSquare>(), nullptr);
    EXPECT_EQ(Holder->Shape.Get<FTestSquare>().Side, 2.0f);
    EXPECT_EQ(Holder->Shape.Get<FTestShape>().Name, FName("Tile"));
    ASSERT_EQ(Holder->Shapes.size(), 3u);
    EXPECT_EQ(Holder->Shapes[0].GetScriptStruct(), FTestShape::StaticStruct());
    EXPECT_FALSE(Holder->Shapes[1].IsValid());
    EXPECT_THAT(Holder->Shapes[2].Get<FTestSquare>().Marks, testing::ElementsAre(4));

    // JSON and text forms read back to the same values.
    UTestShapeHolder* Copy = NewObject<UTestShapeHolder>();
    for (const FProperty* Property : UTestShapeHolder::StaticClass()->GetAllProperties())
    {
        const FString Json = ExportJsonText(Property->GetType(), Property->ContainerPtrToValuePtr(Holder));
        ASSERT_TRUE(ImportJsonText(Property->GetType(), Json, Property->ContainerPtrToValuePtr(Copy), Context)) << Context.Error;
        EXPECT_TRUE(Property->GetType().Identical(Property->ContainerPtrToValuePtr(Holder), Property->ContainerPtrToValuePtr(Copy))) << Json;
    }
    const FProperty* Shape = UTestShapeHolder::StaticClass()->FindPropertyByName("Shape");
    // The loop above has already filled Shape, so it is emptied first; otherwise the comparison
    // could pass without the text form having set anything.
    Copy->Shape.Reset();
    ASSERT_TRUE(Shape->ImportText(Shape->ExportText(Holder), Copy, Context)) << Context.Error;
    EXPECT_EQ(Copy->Shape, Holder->Shape);

    // Refused values leave the old one.
    const char* Refused[] = {R"({"Shape": {"Struct": "NoSuchStruct"}})", R"({"Shape": {"Side": 1}})", R"({"Shape": {"Struct": "TestSquare", "Side": "wide"}})",
                             R"({"Shape": 5})"};
    // The rows are an unknown structure, no structure named, a bad member inside a known
    // structure, and a value that is no object. The third is the strict one: the type is found
    // before Side fails, so the old square must not be given up until the whole value has been
    // read.
    for (const char* Json : Refused)
    {
        FPropertyImportContext Bad;
        EXPECT_FALSE(ImportPropertiesFromJsonText(UTestShapeHolder::StaticClass(), Holder, Json, Bad)) << Json;
        EXPECT_THAT(Bad.Error, testing::HasSubstr("Shape")) << Json;
        EXPECT_EQ(Holder->Shape.Get<FTestSquare>().Side, 2.0f) << Json;
    }

    // Text nested past the limit is refused at the bracket beyond it, in the text form and the JSON form alike.
    const FString Deep = R"({"Struct": "TestSquare", "Marks": )" + FString(200000, '[');
    FPropertyImportContext DeepText;
    EXPECT_FALSE(Shape->ImportText(Deep, Holder, DeepText));
    // The text before the brackets is 34 bytes long. Its brace is the first level and the next 127
    // brackets, at bytes 34 to 160 counted from zero, reach level 128, so the bracket at byte 161
    // is the first one too many.
    EXPECT_THAT(DeepText.Error, testing::HasSubstr("values nest deeper than 128 levels (at byte 161)"));
    FPropertyImportContext DeepJson;
    EXPECT_FALSE(ImportJsonText(Shape->GetType(), Deep, Shape->ContainerPtrToValuePtr(Holder), DeepJson));
    EXPECT_THAT(DeepJson.Error, testing::HasSubstr("values nest deeper than 128 levels (at byte 161)"));
    // Neither deep read may have touched the square read at the start.
    EXPECT_EQ(Holder->Shape.Get<FTestSquare>().Side, 2.0f);
    DestroyAllObjects();
}

// Covers every form the reader takes, then a name it refuses, then the words for no type.
TEST(InstancedStruct, AStructureTypePropertyNamesItsTypeByPathOrNameAndRefusesAnUnknownOne)
{
    UTestShapeHolder* Holder = NewObject<UTestShapeHolder>();
    const FProperty* Type = UTestShapeHolder::StaticClass()->FindPropertyByName("ShapeType");
    ASSERT_NE(Type, nullptr);
    FPropertyImportContext Context;
    for (const char* Text : {"/Script/ObjectTests.TestSquare", "FTestSquare", "\"TestSquare\""})
    {
        // Cleared each time, so the result of the previous spelling cannot pass for this one's.
        Holder->ShapeType = nullptr;
        ASSERT_TRUE(Type->ImportText(Text, Holder, Context)) << Text << ": " << Context.Error;
        EXPECT_EQ(Holder->ShapeType, FTestSquare::StaticStruct()) << Text;
    }
    // The full path is written whichever spelling was read; the last one was a quoted short name.
    EXPECT_EQ(Type->ExportText(Holder), "/Script/ObjectTests.TestSquare");

    FPropertyImportContext Bad;
    EXPECT_FALSE(Type->ImportText("NoSuchStruct", Holder, Bad));
    EXPECT_THAT(Bad.Error, testing::HasSubstr("NoSuchStruct"));
    EXPECT_EQ(Holder->ShapeType, FTestSquare::StaticStruct()) << "a refused name leaves the type";

    for (const char* None : {"None", ""})
    {
        ASSERT_TRUE(Type->ImportText(None, Holder, Context)) << None;
        EXPECT_EQ(Holder->ShapeType, nullptr);
    }
    EXPECT_EQ(Type->ExportText(Holder), "None");
    DestroyAllObjects();
}

// The step counts its own runs, so 1 rules out both a skipped step and one run twice, for instance
// by a member's reader and again by its container's.
TEST(InstancedStruct, AStructuresStepAfterImportRunsOnceOnEachValueReadAsAMemberAnElementOrAnInstance)
{
    UTestStampHolder* Holder = NewObject<UTestStampHolder>();
    FPropertyImportContext Context;
    ASSERT_TRUE(ImportPropertiesFromJsonText(UTestStampHolder::StaticClass(), Holder,
                                             R"({"Plain": {"Name": "A"}, "Any": {"Struct": "FTestStampedSquare", "Side": 2}, "Many": [{}, {"Name": "C"}]})",
                                             Context))
        << Context.Error;
    EXPECT_EQ(Holder->Plain.Imports, 1);
    ASSERT_NE(Holder->Any.GetPtr<FTestStampedSquare>(), nullptr);
    // FTestStampedSquare registers only Side, so a count of 1 shows that the step was inherited.
    EXPECT_EQ(Holder->Any.Get<FTestStampedSquare>().Imports, 1) << "the base's step for a structure without its own";
    ASSERT_EQ(Holder->Many.size(), 2u);
    // This element was read from an empty object: the step runs even when no member is given.
    EXPECT_EQ(Holder->Many[0].Imports, 1);
    EXPECT_EQ(Holder->Many[1].Imports, 1);
    FTestStampedShape Made;
    EXPECT_EQ(Made.Imports, 0) << "a value made in code is not imported";
    Holder->MarkAsGarbage();
}

TEST(InstancedStruct, AnEnumerationTypePropertyNamesItsTypeAndRefusesAnUnknownOne)
{
    const UEnum* Types = StaticEnum<EPropertyBagResult>();
    UTestStampHolder* Holder = NewObject<UTestStampHolder>();
    const FProperty* Kind = UTestStampHolder::StaticClass()->FindPropertyByName("Kind");
    ASSERT_NE(Kind, nullptr);
    FPropertyImportContext Context;
    // The second spelling is quoted and in lower case, so the lookup must ignore case once the
    // quotes are off.
    for (const char* Text : {"EPropertyBagResult", "\"epropertybagresult\""})
    {
        Holder->Kind = nullptr;
        ASSERT_TRUE(Kind->ImportText(Text, Holder, Context)) << Text << ": " << Context.Error;
        EXPECT_EQ(Holder->Kind, Types) << Text;
    }
    // Written with the registered capitals, although the last text read was in lower case.
    EXPECT_EQ(Kind->ExportText(Holder), "EPropertyBagResult");
    FPropertyImportContext Bad;
    EXPECT_FALSE(Kind->ImportText("ENoSuchEnumeration", Holder, Bad));
    EXPECT_THAT(Bad.Error, testing::HasSubstr("ENoSuchEnumeration"));
    // The earlier type must survive, which also proves that the loop below starts from a type that
    // is set.
    EXPECT_EQ(Holder->Kind, Types) << "a refused name leaves the type";
    for (const char* None : {"None", ""})
    {
        ASSERT_TRUE(Kind->ImportText(None, Holder, Context)) << None;
        EXPECT_EQ(Holder->Kind, nullptr);
    }
    EXPECT_EQ(Kind->ExportText(Holder), "None");
    Holder->MarkAsGarbage();
}
