/*
 * Exercises the object system end to end: type lookup and registration, object lifetime and
 * collection, casts, names and paths, text, JSON and config import, templates, renaming and calls
 * by function name. Most tests make objects with NewObject, act on them and check the result
 * through the same public calls a game would use. Destruction has two steps that the tests keep
 * apart: MarkAsGarbage ends an object for weak pointers and lookups at once, and CollectGarbage
 * later frees its memory. Class default objects are shared by the whole process and outlive
 * DestroyAllObjects, so a test that changes one affects whatever runs after it.
 */
#include "ObjectTestTypes.h"
#include "Object/ClassRegistration.h"
#include "Object/ObjectPathLess.h"
#include "Object/TypeHooks.h"
#include "Object/Property.h"
#include "Object/WeakObjectPtr.h"
#include "Core/ConfigCache.h"
#include "AllocationCounter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
// Tests on this fixture may leave their objects behind, since the teardown destroys them. Tests
// written with plain TEST have no such cleanup and mark their own objects as garbage where they
// make any.
class ObjectTest : public testing::Test
{
protected:
    void TearDown() override { DestroyAllObjects(); }
};
} // namespace

TEST_F(ObjectTest, ClassesAreFoundByNameWithOrWithoutPrefixAndByPathOfTheirOwnModule)
{
    // The type prefix is optional both in a bare name and in a path, and the module part of a path
    // is compared without regard to case. GetPathName gives the one canonical form, without the
    // prefix.
    EXPECT_EQ(UClass::FindClass("TestThing"), UTestThing::StaticClass());
    EXPECT_EQ(UClass::FindClass("UTestThing"), UTestThing::StaticClass());
    EXPECT_EQ(UClass::FindClass("/Script/ObjectTests.TestThing"), UTestThing::StaticClass());
    EXPECT_EQ(UClass::FindClass("/Script/objecttests.UTestThing"), UTestThing::StaticClass());
    EXPECT_EQ(UTestThing::StaticClass()->GetPathName(), "/Script/ObjectTests.TestThing");
    EXPECT_TRUE(UTestDerivedThing::StaticClass()->IsChildOf<UTestThing>());
    EXPECT_FALSE(UTestThing::StaticClass()->IsChildOf<UTestDerivedThing>());
    EXPECT_EQ(UScriptStruct::FindStruct("/Script/ObjectTests.TestPair"), FTestPair::StaticStruct());
    EXPECT_EQ(UScriptStruct::FindStruct("FTestPair"), FTestPair::StaticStruct());

    // A path names the module too: a type of that name in another module is not the one asked for.
    for (const char* Wrong : {"NoSuchClassAnywhere", "/Script/Engine.TestThing", "/Script/ObjectTestsX.TestThing", "/Script/.TestThing",
                              "/Script/ObjectTests", "/Game/ObjectTests/TestThing.TestThing"})
    {
        EXPECT_EQ(UClass::FindClass(Wrong), nullptr) << Wrong;
    }
    EXPECT_EQ(UScriptStruct::FindStruct("/Script/CoreUObject.TestPair"), nullptr);
    // The null pointer is never read. It only carries the type FVector, which selects the
    // descriptor of the vector structure, and that descriptor is found under CoreUObject rather
    // than under the module of these tests.
    EXPECT_EQ(UScriptStruct::FindStruct("/Script/CoreUObject.Vector"), QSPrivate::MathStruct(static_cast<const FVector*>(nullptr)));
}

// EXPECT_DEATH runs its statement in a child process, so the failed registration leaves this
// process's registry as it was. The clash is judged by the name without its prefix:
// UTestDerivedThing is a different C++ type from UTestThing, yet registering it as UTestThing
// still collides with TestThing.
TEST(TypeRegistryDeathTest, ASecondTypeOfARegisteredNameStopsTheStartNamingBothModules)
{
    // The extra parentheses are needed because the comma between the template arguments would
    // otherwise split the macro's arguments.
    EXPECT_DEATH((QSPrivate::RegisterClassType<UTestDerivedThing, false>("UTestThing", "OtherTests")),
                 "Two classes are named TestThing: one in module ObjectTests, one in module OtherTests");
    EXPECT_DEATH(QSPrivate::RegisterStructType<FTestPair>("FTestPair", "OtherTests"),
                 "Two structures are named TestPair: one in module ObjectTests, one in module OtherTests");
}

// A property's offset must count from the start of the whole object, not from the base that
// declares the member. Weight is the first member of FTestMixin, so an offset taken within that
// base would be 0 and would address the start of the UObject instead. Comparing with the real
// member addresses catches this.
TEST_F(ObjectTest, PropertiesAreNamedAfterTheirMembersAndAddressThemInBasesAndBesideOtherBases)
{
    auto* Thing = NewObject<UTestMixedThing>();
    ASSERT_NE(Thing, nullptr);
    struct FCase
    {
        const char* Name;
        const void* Member;
    };
    // Weight and Tally belong to the second base, Extra and Count to the first base's chain.
    const FCase Cases[] = {{"Weight", &Thing->Weight}, {"Tally", &Thing->Tally}, {"Own", &Thing->Own},
                           {"Extra", &Thing->Extra},   {"Count", &Thing->Count}, {"Pairs", &Thing->Pairs}};
    for (const FCase& Case : Cases)
    {
        const FProperty* Property = UTestMixedThing::StaticClass()->FindPropertyByName(FName(Case.Name));
        ASSERT_NE(Property, nullptr) << Case.Name;
        EXPECT_EQ(Property->GetName(), Case.Name);
        // The container is passed as a UObject pointer because that is what generic code holds.
        // The property must reach the member from there without knowing the concrete class.
        EXPECT_EQ(Property->ContainerPtrToValuePtr(static_cast<UObject*>(Thing)), Case.Member) << Case.Name;
    }
}

// Builds a chain of three objects, each the outer of the next, and marks only the outermost. The
// weak pointer watches the innermost, so it turns invalid only if marking reaches through the
// whole chain.
TEST_F(ObjectTest, DestroyingAnOuterInvalidatesWeakPointersToEverythingItOwnsAtOnce)
{
    UTestThing* Outer = NewObject<UTestThing>();
    UTestThing* Inner = NewObject<UTestThing>(Outer);
    UTestThing* InnerInner = NewObject<UTestThing>(Inner);
    TWeakObjectPtr<UTestThing> WeakInnerInner(InnerInner);
    EXPECT_EQ(WeakInnerInner.Get(), InnerInner);
    EXPECT_EQ(Inner->GetOuter(), Outer);
    // Taken while all three are alive, so the later difference of exactly 3 shows that the inner
    // objects were collected along with their outer.
    const int32 Before = GetNumLiveObjects();
    Outer->MarkAsGarbage();
    EXPECT_FALSE(WeakInnerInner.IsValid()); // before the memory is freed
    // Stale is more than invalid: the pointer once referred to an object that has since gone, and
    // it still remembers that.
    EXPECT_TRUE(WeakInnerInner.IsStale());
    CollectGarbage();
    EXPECT_EQ(GetNumLiveObjects(), Before - 3);
    // A new object in the reused slot never revives the old handle.
    UTestThing* Fresh = NewObject<UTestThing>();
    EXPECT_FALSE(WeakInnerInner.IsValid());
    EXPECT_TRUE(TWeakObjectPtr<UTestThing>(Fresh).IsValid());
}

TEST_F(ObjectTest, ShortLivedObjectsCostOnlyTheirOwnMemoryOnceTheLookupAndTheCollectorAreWarm)
{
    UObject* Owner = NewObject<UObject>();
    // One round makes two pairs of outer and inner, finds them by name, destroys both pairs and
    // checks that Owner is left empty. The name Brief is used again in every round, so a lookup
    // entry left over from the round before would show up here.
    const auto Cycle = [Owner](int32 Round) {
        // Named and unnamed, each with an inner: the lookup's entries, the outers' lists and the depth order all work.
        UObject* Named = NewObject<UObject>(Owner, UObject::StaticClass(), FName("Brief"));
        UObject* Inner = NewObject<UObject>(Named);
        UObject* Unnamed = NewObject<UObject>(Owner);
        NewObject<UObject>(Unnamed);
        EXPECT_EQ(FindObject<UObject>(Owner, FName("Brief")), Named) << Round;
        // Inner was given no name, so the lookup uses the one generated for it. That puts
        // generated names through the same lookup path as chosen ones.
        EXPECT_EQ(FindObject<UObject>(Named, Inner->GetFName()), Inner) << Round;
        Unnamed->MarkAsGarbage();
        Named->MarkAsGarbage();
        CollectGarbage();
        EXPECT_EQ(FindObject<UObject>(Owner, FName("Brief")), nullptr) << Round;
        EXPECT_TRUE(Owner->GetInnerObjects().empty()) << Round;
    };
    // Rounds 0 to 2 are not counted. They let the lookup and the collector grow their storage to
    // the size that later rounds reuse; without them that growth would be counted as a cost of the
    // objects.
    for (int32 Round = 0; Round < 3; ++Round)
    {
        Cycle(Round);
    }
    const int32 Live = GetNumLiveObjects();
    // Counting starts here, after the warm-up. Rounds 3 to 7 make five counted rounds at six
    // allocations each, so the expected total is 30, and one stray allocation fails the test.
    const QSAllocationCounter::FScope Scope;
    for (int32 Round = 3; Round < 8; ++Round)
    {
        Cycle(Round);
    }
    // Each round only the objects' own memory (four objects, and the list of inners of the two that have one):
    // nothing for their names, their marking or their collection.
    EXPECT_EQ(Scope.ThisThread(), 5u * (4u + 2u));
    EXPECT_EQ(GetNumLiveObjects(), Live);
}

TEST_F(ObjectTest, ARecycledClassReusesOnlyTheMemoryOfDestroyedObjectsAndNeverTheirIdentity)
{
    // Both steps are needed: marking alone leaves the memory in place, and only the collection
    // hands the block to the class's store.
    const auto Destroy = [](UObject* Object) {
        Object->MarkAsGarbage();
        CollectGarbage();
    };
    // Warm: the class's default object, its store's list, the collector's lists.
    Destroy(NewObject<UTestRecycledThing>());

    UTestRecycledThing* First = NewObject<UTestRecycledThing>();
    First->Value = 7;
    const TWeakObjectPtr<UTestRecycledThing> WeakFirst(First);
    // The identity is read now because First must not be dereferenced once it has been destroyed.
    // Further down, First serves only as an address to compare with.
    const uint32 FirstId = First->GetUniqueID();
    const int32 FirstSerial = First->GetSerialNumber();
    Destroy(First);
    UTestRecycledThing* Second = NewObject<UTestRecycledThing>();
    EXPECT_EQ(static_cast<void*>(Second), static_cast<void*>(First)) << "the kept block";
    EXPECT_EQ(Second->Value, 1) << "built afresh";
    EXPECT_FALSE(WeakFirst.IsValid()) << "the old object's weak pointer stays null";
    EXPECT_TRUE(WeakFirst.IsStale());
    EXPECT_EQ(TWeakObjectPtr<UTestRecycledThing>(Second).Get(), Second);
    // Either number may come back by itself, for example when a slot is used again with a new
    // serial number. Only the pair identifies an object, so only a match of both would be wrong.
    EXPECT_FALSE(Second->GetUniqueID() == FirstId && Second->GetSerialNumber() == FirstSerial) << "an identity of its own";

    // Live objects never share a block; a subclass of another size keeps to the heap.
    UTestRecycledThing* Third = NewObject<UTestRecycledThing>();
    EXPECT_NE(Third, Second);
    auto* Larger = NewObject<UTestLargerRecycledThing>();
    Destroy(Larger);
    // The store is empty at this point, since Second took the only kept block and Third came from
    // the heap. Had the larger block been put into the store on destruction, this object would
    // have been given exactly that address.
    EXPECT_NE(static_cast<void*>(NewObject<UTestRecycledThing>()), static_cast<void*>(Larger));

    // A steady stream of them allocates nothing, up to the store's bound; past it the blocks go back to the heap.
    const auto Round = [&Destroy](int32 Count) {
        std::vector<UTestRecycledThing*> Made;
        // Room is reserved before the counting scope opens, so the vector's own memory is not
        // counted. This holds for up to eight objects; a larger Count would make the vector grow
        // inside the scope.
        Made.reserve(8);
        const QSAllocationCounter::FScope Scope;
        for (int32 Index = 0; Index < Count; ++Index)
        {
            Made.push_back(NewObject<UTestRecycledThing>());
        }
        for (UTestRecycledThing* Thing : Made)
        {
            Thing->MarkAsGarbage();
        }
        CollectGarbage();
        return Scope.ThisThread();
    };
    // Twice: the collector's two marking lists trade their room.
    Round(5);
    Round(5);
    EXPECT_EQ(Round(2), 0u);
    EXPECT_EQ(Round(2), 0u);
    // The store enters this round with two blocks, so two of the five objects reuse them and 5 - 2
    // = 3 are allocated. On destruction two blocks are kept again, which is why the following
    // round of two costs nothing.
    EXPECT_EQ(Round(5), 3u) << "three blocks past the two kept";
    EXPECT_EQ(Round(2), 0u);
}

// Three kinds of reference are put on a default object: to an object about to be destroyed, to
// another default object that survives, and to memory that is already freed. The first and the
// last must become null and the middle one must stay, in a plain member, in a list and inside
// structures in a list.
TEST_F(ObjectTest, DestroyingEverythingClearsWhatDefaultObjectsReferToAndKeepsTheirReferencesToDefaults)
{
    UTestReferencingThing* Defaults = GetMutableDefault<UTestReferencingThing>();
    UTestThing* Doomed = NewObject<UTestThing>();
    UTestThing* Kept = GetMutableDefault<UTestThing>();
    // Freed by an earlier collection: the clearing must not read it (the sanitizer would tell).
    UTestThing* AlreadyGone = NewObject<UTestThing>();
    AlreadyGone->MarkAsGarbage();
    CollectGarbage();
    Defaults->Single = Doomed;
    // AlreadyGone dangles here on purpose. The clearing has to decide by the address alone,
    // without looking into the object behind it.
    Defaults->Many = {Doomed, Kept, AlreadyGone};
    Defaults->Held = {{Doomed, 2}, {Kept, 3}};

    DestroyAllObjects();

    EXPECT_EQ(Defaults->Single, nullptr);
    // Entries are set to null in place rather than removed, so the list keeps its length and Kept
    // keeps its position.
    EXPECT_THAT(Defaults->Many, testing::ElementsAre(nullptr, Kept, nullptr));
    // Only the reference inside a structure is cleared. The amount beside it stays, so the first
    // entry goes from {Doomed, 2} to {nullptr, 2}.
    EXPECT_EQ(Defaults->Held, (std::vector<FTestHeldThing>{{nullptr, 2}, {Kept, 3}}));
    // The default object outlives this test, so it is emptied again by hand. Single is already
    // null by now.
    Defaults->Many.clear();
    Defaults->Held.clear();
}

TEST_F(ObjectTest, DelegatesBoundToAnObjectStopWithIt)
{
    UTestThing* Thing = NewObject<UTestThing>();
    TMulticastDelegate<void()> Event;
    int32 Calls = 0;
    Event.AddWeakLambda(Thing, [&] { ++Calls; });
    Event.Broadcast();
    Thing->MarkAsGarbage();
    // No collection has run between the mark and this broadcast. The binding therefore has to
    // check that its object is still valid, not wait until the memory is freed, and the count
    // stays at 1.
    Event.Broadcast();
    EXPECT_EQ(Calls, 1);
}

TEST_F(ObjectTest, CastsFollowTheClassTreeAndInterfaces)
{
    // Held as a plain UObject pointer so that the casts below have to ask the object's runtime
    // class instead of being settled by the compiler.
    UObject* Derived = NewObject<UTestDerivedThing>();
    EXPECT_NE(Cast<UTestThing>(Derived), nullptr);
    EXPECT_EQ(Cast<UTestDerivedThing>(NewObject<UTestThing>()), nullptr);
    EXPECT_TRUE(Derived->Implements(UTestMarkerInterface::StaticClass()));
    ITestMarkerInterface* Marker = Cast<ITestMarkerInterface>(Derived);
    ASSERT_NE(Marker, nullptr);
    EXPECT_EQ(Marker->GetMarker(), 42);
    // The class can give the interface's address without knowing the C++ type. It must equal what
    // the cast gives, because the interface part of the object does not start where the UObject
    // part does.
    EXPECT_EQ(Derived->GetClass()->GetInterfaceAddress(Derived, UTestMarkerInterface::StaticClass()), Marker);
    EXPECT_EQ(Cast<UTestThing>(static_cast<UObject*>(nullptr)), nullptr);
}

TEST_F(ObjectTest, ClassTestsAnswerAtEveryDepthAlsoForAClassMadeFromContentLater)
{
    FString Error;
    UClass* Content = UClass::CreateContentClass(UTestCountingThing::StaticClass(), FName("TestCountingFromContent"),
                                                 "/Game/Tests/BP_Counting.BP_Counting_C", Error);
    ASSERT_NE(Content, nullptr) << Error;
    // Ordered from the root down to the content class, each the direct parent of the next, so an
    // index here is also the expected inheritance depth. The loops rely on that order.
    const UClass* const Chain[] = {UObject::StaticClass(), UTestThing::StaticClass(), UTestDerivedThing::StaticClass(),
                                   UTestCountingThing::StaticClass(), Content};
    for (size_t Child = 0; Child < std::size(Chain); ++Child)
    {
        EXPECT_EQ(Chain[Child]->GetInheritanceDepth(), Child);
        for (size_t Parent = 0; Parent < std::size(Chain); ++Parent)
        {
            // With one unbroken chain, a class is a child of every entry up to and including
            // itself. UTestDerivedThing at index 2 is therefore a child of indices 0 to 2 but not
            // of UTestCountingThing at 3, and a class counts as its own child.
            EXPECT_EQ(Chain[Child]->IsChildOf(Chain[Parent]), Parent <= Child) << Chain[Child]->GetName() << " of " << Chain[Parent]->GetName();
        }
    }
    // A sibling at the same depth, an interface's class and nothing at all are none of its parents.
    EXPECT_FALSE(Content->IsChildOf(UTestMixedThing::StaticClass()));
    EXPECT_FALSE(UTestMixedThing::StaticClass()->IsChildOf(UTestCountingThing::StaticClass()));
    EXPECT_FALSE(UTestCountingThing::StaticClass()->IsChildOf(UTestCounterInterface::StaticClass()));
    EXPECT_FALSE(Content->IsChildOf(nullptr));
    EXPECT_TRUE(NewObject<UObject>(nullptr, Content)->IsA<UTestCountingThing>());
    QSPrivate::UnregisterContentClass(Content);
}

TEST_F(ObjectTest, InterfaceCastsComeFromTheClassWithEachInterfacesOwnAddress)
{
    FString Error;
    UClass* Content = UClass::CreateContentClass(UTestCountingThing::StaticClass(), FName("TestCountingForCasts"),
                                                 "/Game/Tests/BP_CountingCasts.BP_CountingCasts_C", Error);
    ASSERT_NE(Content, nullptr) << Error;
    for (UClass* Class : {UTestThing::StaticClass(), UTestMixedThing::StaticClass(), UTestCountingThing::StaticClass(), Content})
    {
        UObject* Object = NewObject<UObject>(nullptr, Class);
        ASSERT_NE(Object, nullptr) << Class->GetName();
        // The expected address comes from the compiler: the object is first brought down to its
        // concrete type, then converted to the interface, which adjusts the pointer. The runtime
        // cast has to make the same adjustment from the class's data.
        EXPECT_EQ(Cast<ITestMarkerInterface>(Object), static_cast<ITestMarkerInterface*>(static_cast<UTestThing*>(Object))) << Class->GetName();
        const bool bCounting = Class->IsChildOf<UTestCountingThing>();
        const ITestCounterInterface* Counter = Cast<ITestCounterInterface>(static_cast<const UObject*>(Object));
        // This static cast is valid only for classes derived from UTestCountingThing, hence the
        // condition. UTestThing and UTestMixedThing must give null instead.
        EXPECT_EQ(Counter, bCounting ? static_cast<ITestCounterInterface*>(static_cast<UTestCountingThing*>(Object)) : nullptr) << Class->GetName();
        EXPECT_EQ(Object->Implements(UTestCounterInterface::StaticClass()), bCounting) << Class->GetName();
        // GetCounted returns Count, which starts at 3. Reading it through the interface pointer
        // shows that the address really works for a virtual call; classes without the interface
        // pass by the fallback value.
        EXPECT_EQ(Counter ? Counter->GetCounted() : 3, 3);
    }
    UObject* Settings = NewObject<UTestSettings>();
    EXPECT_EQ(Cast<ITestMarkerInterface>(Settings), nullptr);
    EXPECT_FALSE(Settings->Implements(UInterface::StaticClass()));
    EXPECT_TRUE(NewObject<UTestCountingThing>()->Implements(UInterface::StaticClass())) << "every interface is an interface";
    QSPrivate::UnregisterContentClass(Content);
}

TEST_F(ObjectTest, UnnamedObjectsGetUniqueNamesAndPathsFollowTheirOuters)
{
    // The package is named by its full path, and an object inside it adds its own name after a
    // dot. Both the path lookup and the soft path below have to find the object through that
    // combined text.
    UPackage* Package = NewObject<UPackage>(nullptr, nullptr, FName("/Game/Tests/PathTest"));
    UTestThing* A = NewObject<UTestThing>(Package, nullptr, FName("Asset"));
    EXPECT_EQ(A->GetPathName(), "/Game/Tests/PathTest.Asset");
    EXPECT_EQ(FindObjectByPath("/Game/Tests/PathTest.Asset"), A);
    EXPECT_EQ(FSoftObjectPath("/Game/Tests/PathTest.Asset").ResolveObject(), A);
    UTestThing* B = NewObject<UTestThing>(Package);
    UTestThing* C = NewObject<UTestThing>(Package);
    EXPECT_NE(B->GetFName(), C->GetFName());
    // A generated name is the class's name without its prefix plus a number. The plain part leaves
    // the number out, so B and C share it although their full names differ.
    EXPECT_EQ(B->GetFName().GetPlainNameString(), "TestThing");
}

TEST_F(ObjectTest, AMapKeyedByObjectPathListsItsKeysByPathWhateverTheirAddresses)
{
    UPackage* Package = NewObject<UPackage>(nullptr, nullptr, FName("/Game/Tests/Order"));
    UTestThing* Late = NewObject<UTestThing>(Package, nullptr, FName("Beta"));
    UTestThing* Early = NewObject<UTestThing>(Package, nullptr, FName("Alpha"));
    // Late is created and inserted first, so neither creation order nor insertion order can
    // produce the expected result. The comparer must also accept a null key and puts it ahead of
    // every path.
    std::map<UObject*, int32, FObjectPathLess> Keys{{Late, 2}, {nullptr, 0}, {Early, 1}};
    std::vector<UObject*> Order;
    for (const auto& [Key, Value] : Keys)
    {
        Order.push_back(Key);
    }
    EXPECT_THAT(Order, testing::ElementsAre(nullptr, Early, Late));
}

// Two objects under one outer may share a name when their classes differ, as First and Second do
// here. The lookup then answers the older match that is still alive, narrowed by the class if one
// is given.
TEST_F(ObjectTest, FindingByNameAnswersTheFirstLiveObjectOfThatNameUnderItsOuterAndClass)
{
    UPackage* Package = NewObject<UPackage>(nullptr, nullptr, FName("/Game/Tests/FindTest"));
    UTestThing* Other = NewObject<UTestThing>(nullptr, nullptr, FName("Twin"));
    UTestThing* First = NewObject<UTestThing>(Package, nullptr, FName("Twin"));
    UTestDerivedThing* Second = NewObject<UTestDerivedThing>(Package, nullptr, FName("Twin"));
    std::vector<UTestThing*> Siblings;
    // A name's number is stored one higher than it is shown, so I + 1 makes Siblings[736] readable
    // as Sibling_736. The last one is Sibling_999, which is why Sibling_1000 is not found.
    for (int32 I = 0; I < 1000; ++I)
        Siblings.push_back(NewObject<UTestThing>(Package, nullptr, FName(std::string_view("Sibling"), I + 1)));
    EXPECT_EQ(StaticFindObject(nullptr, nullptr, FName("Twin")), Other);
    EXPECT_EQ(StaticFindObject(nullptr, Package, FName("Twin")), First);
    // First is older but only a UTestThing, so asking for the derived class skips it.
    EXPECT_EQ(StaticFindObject(UTestDerivedThing::StaticClass(), Package, FName("Twin")), Second);
    EXPECT_EQ(StaticFindObject(nullptr, Package, FName("TWIN")), First);
    EXPECT_EQ(StaticFindObject(nullptr, Package, FName("Sibling_736")), Siblings[736]);
    EXPECT_EQ(StaticFindObject(nullptr, Package, FName("Sibling_1000")), nullptr);

    // Gone at once when marked, and out of its outer's list when collected, whatever else goes with it.
    First->MarkAsGarbage();
    // Marks the even indices, 500 of the 1000 siblings. Removing them scattered through the list,
    // together with First, tests that the ones left over keep their order and can still be found.
    for (int32 I = 0; I < 1000; I += 2)
        Siblings[size_t(I)]->MarkAsGarbage();
    EXPECT_EQ(StaticFindObject(nullptr, Package, FName("Twin")), Second);
    CollectGarbage();
    EXPECT_EQ(StaticFindObject(nullptr, Package, FName("Twin")), Second);
    EXPECT_EQ(StaticFindObject(nullptr, Package, FName("Sibling_736")), nullptr);
    EXPECT_EQ(StaticFindObject(nullptr, Package, FName("Sibling_737")), Siblings[737]);
    // What remains is the 500 siblings with odd indices plus Second. Second is at the front
    // because First, the only older entry, is gone and the order of creation is kept.
    EXPECT_EQ(Package->GetInnerObjects().size(), 501u);
    EXPECT_EQ(Package->GetInnerObjects().front(), Second);
    UTestThing* Again = NewObject<UTestThing>(Package, nullptr, FName("Twin"));
    // Second still wins over Again because it is older, and as a derived object it also satisfies
    // a search for UTestThing.
    EXPECT_EQ(StaticFindObject(UTestThing::StaticClass(), Package, FName("Twin")), Second);
    Second->MarkAsGarbage();
    CollectGarbage();
    EXPECT_EQ(StaticFindObject(nullptr, Package, FName("Twin")), Again);
}

TEST(SoftObjectPath, NormalisesPackagePathsAndSplitsTheirParts)
{
    // A package path without an object part gets its last segment repeated after a dot, so
    // DA_Regions names both the package and the asset in it.
    const FSoftObjectPath Path("/Game/Data/DA_Regions");
    EXPECT_EQ(Path.ToString(), "/Game/Data/DA_Regions.DA_Regions");
    EXPECT_EQ(Path.GetLongPackageName(), "/Game/Data/DA_Regions");
    EXPECT_EQ(Path.GetAssetName(), "DA_Regions");
    EXPECT_TRUE(FSoftObjectPath("None").IsNull());
    // The form with a class name in front and quotes around the path is reduced to the path inside
    // the quotes.
    EXPECT_EQ(FSoftObjectPath("Blueprint'/Game/BP/BP_X.BP_X_C'").ToString(), "/Game/BP/BP_X.BP_X_C");
}

TEST(Enum, KnowsItsNamesAndValues)
{
    UEnum* Enum = StaticEnum<ETestPhase>();
    // Counts the entries, not the range of values: None, Day and Night are 0, 1 and 5, which makes
    // three. A lookup by value therefore cannot use the value as an index.
    EXPECT_EQ(Enum->NumEnums(), 3);
    EXPECT_EQ(Enum->GetNameStringByValue(5), "Night");
    // The enumeration's name may stand in front and case is ignored, so day matches Day with the
    // value 1.
    EXPECT_EQ(Enum->GetValueByName("ETestPhase::day"), 1);
    EXPECT_EQ(Enum->GetValueByName("Dusk"), INDEX_NONE);
}

TEST_F(ObjectTest, PropertiesImportTheEngineTextForms)
{
    UTestThing* Thing = NewObject<UTestThing>();
    const UClass* Class = UTestThing::StaticClass();
    struct FCase
    {
        const char* Property;
        const char* Text;
        bool bOk;
    };
    // All cases write to the same object in this order, and its values are checked only after the
    // loop. A refused text must therefore leave the earlier value alone: Count is still 12 after
    // abc and after 99999999999, which does not fit into an int32. ThingClass likewise keeps the
    // derived class when TestSettings, which is no UTestThing, is refused.
    const FCase Cases[] = {
        {"Count", "12", true},
        {"Count", "abc", false},
        {"Count", "99999999999", false},
        {"Phase", "Night", true},
        {"Phase", "Dusk", false},
        {"Offset", "(X=1,Y=2.5,Z=-3)", true},
        {"Offset", "(W=1)", false},
        {"Numbers", "(1,2,3)", true},
        {"NamesBySegment", "((0, NSLOCTEXT(\"Sys\", \"Day\", \"Day\")),(4, \"Evening\"))", true},
        {"Pairs", "((Key=\"A\",Value=1.5),(Key=B,Value=2))", true},
        {"ThingClass", "/Script/ObjectTests.TestDerivedThing", true},
        {"ThingClass", "/Script/ObjectTests.TestSettings", false},
        {"Title", "INVTEXT(\"Hello, world\")", true},
    };
    for (const FCase& Case : Cases)
    {
        // A fresh context for each case keeps the error text of one failure out of the message of
        // the next.
        FPropertyImportContext Context;
        const FProperty* Property = Class->FindPropertyByName(Case.Property);
        ASSERT_NE(Property, nullptr) << Case.Property;
        EXPECT_EQ(Property->ImportText(Case.Text, Thing, Context), Case.bOk) << Case.Property << " = " << Case.Text << ": " << Context.Error;
    }
    EXPECT_EQ(Thing->Count, 12);
    EXPECT_EQ(Thing->Phase, ETestPhase::Night);
    EXPECT_EQ(Thing->Offset, FVector(1, 2.5, -3));
    EXPECT_THAT(Thing->Numbers, testing::ElementsAre(1, 2, 3));
    // The sizes are asserted before the entries are read because operator[] on a map adds a
    // missing key, and on a vector it must stay within bounds.
    ASSERT_EQ(Thing->NamesBySegment.size(), 2u);
    EXPECT_EQ(Thing->NamesBySegment[4].ToString(), "Evening");
    EXPECT_EQ(Thing->NamesBySegment[0].GetKey(), "Day");
    ASSERT_EQ(Thing->Pairs.size(), 2u);
    EXPECT_EQ(Thing->Pairs[1].Key, FName("B"));
    EXPECT_EQ(Thing->ThingClass.Get(), UTestDerivedThing::StaticClass());
    EXPECT_EQ(Thing->Title.ToString(), "Hello, world");
}

TEST_F(ObjectTest, ExportedTextReadsBackToTheSameValues)
{
    UTestThing* Source = NewObject<UTestThing>();
    // The quote and the comma both have a meaning in the text form, so this label survives only if
    // the export escapes it and the import undoes that. The name with a space below tests the same
    // for names.
    Source->Label = "quote \" and, comma";
    Source->Pairs = {{FName("X"), 1.0f}, {FName("Y Z"), -2.5f}};
    Source->NamesBySegment = {{3, FText::AsLocalizable("Ns", "K", "Three")}};
    UTestThing* Copy = NewObject<UTestThing>();
    FPropertyImportContext Context;
    for (const FProperty* Property : UTestThing::StaticClass()->GetAllProperties())
    {
        // The inline object is left out: Child is not set on either side, and the context has no
        // outer to own a new one.
        if (Property->HasAnyFlags(EPropertyFlags::Instanced))
            continue;
        ASSERT_TRUE(Property->ImportText(Property->ExportText(Source), Copy, Context)) << Property->GetName() << ": " << Context.Error;
        // Compares through the property's own type, so a single loop covers numbers, maps and
        // structures alike. Members not set above hold the same defaults in both objects, so for
        // them it shows only that the round trip does no harm.
        EXPECT_TRUE(Property->GetType().Identical(Property->ContainerPtrToValuePtr(Source), Property->ContainerPtrToValuePtr(Copy)))
            << Property->GetName();
    }
}

TEST_F(ObjectTest, JsonSetsPropertiesAndMakesInlineObjects)
{
    UTestThing* Thing = NewObject<UTestThing>();
    const char* Doc = R"({
        "Count": 7, "bEnabled": false, "Phase": "Night", "Offset": [1, 2, 3],
        "Pairs": [{"Key": "A", "Value": 0.5}],
        "NamesBySegment": {"2": "Two"},
        "Child": {"Class": "TestDerivedThing", "Extra": 9, "Count": 1}
    })";
    FPropertyImportContext Context;
    // Inline objects made during the import are owned by this outer. The check of the child's
    // outer further down depends on it.
    Context.Outer = Thing;
    ASSERT_TRUE(ImportPropertiesFromJsonText(UTestThing::StaticClass(), Thing, Doc, Context)) << Context.Error;
    EXPECT_EQ(Thing->Count, 7);
    EXPECT_FALSE(Thing->bEnabled);
    EXPECT_EQ(Thing->Offset, FVector(1, 2, 3));
    EXPECT_EQ(Thing->NamesBySegment[2].ToString(), "Two");
    // The Class key picked a subclass of the property's declared type, and the remaining keys were
    // applied to that subclass. Extra exists only there, so a plain UTestThing could not have
    // taken it.
    auto* Child = Cast<UTestDerivedThing>(Thing->Child);
    ASSERT_NE(Child, nullptr);
    EXPECT_EQ(Child->Extra, 9);
    EXPECT_EQ(Child->GetOuter(), Thing);

    FPropertyImportContext Bad;
    EXPECT_FALSE(ImportPropertiesFromJsonText(UTestThing::StaticClass(), Thing, R"({"Nope": 1})", Bad));
    EXPECT_THAT(Bad.Error, testing::HasSubstr("Nope"));
    // A number with a fraction is refused for an integer instead of being cut to 1.
    EXPECT_FALSE(ImportPropertiesFromJsonText(UTestThing::StaticClass(), Thing, R"({"Count": 1.5})", Bad));
    EXPECT_FALSE(ImportPropertiesFromJsonText(UTestThing::StaticClass(), Thing, R"({"Child": {"Class": "TestSettings"}})", Bad));
}

namespace
{
// An object of the template's class made from it, as a copy or a running graph's node is.
UTestThing* MakeFromTemplate(UTestThing* Template)
{
    FObjectCreateParams Params;
    // Taking the class from the template makes the result at least a UTestThing, which the static
    // cast below relies on. A null result passes through the cast, and the callers check for it.
    Params.Class = Template->GetClass();
    Params.Template = Template;
    return static_cast<UTestThing*>(StaticConstructObject(Params));
}
} // namespace

TEST_F(ObjectTest, AnObjectMadeFromATemplateGetsItsOwnCopyOfTheTemplatesInlineObject)
{
    UTestThing* Template = NewObject<UTestThing>();
    // The template is both the outer of this object and the holder of the pointer to it, which
    // makes it an inline object of the template rather than a reference to something outside.
    auto* Inline = NewObject<UTestDerivedThing>(Template);
    Inline->Extra = 4;
    Template->Child = Inline;

    auto* Copy = MakeFromTemplate(Template);
    ASSERT_NE(Copy, nullptr);
    auto* Own = Cast<UTestDerivedThing>(Copy->Child);
    ASSERT_NE(Own, nullptr);
    // With a shared pointer, a change to one object's child would show in the other, and
    // destroying the template would take the copy's child with it.
    EXPECT_NE(Own, Inline);
    EXPECT_EQ(Own->GetOuter(), Copy);
    EXPECT_EQ(Own->Extra, 4);
}

TEST_F(ObjectTest, AnInlineObjectItsConstructorMadeTakesTheTemplatesValuesOrBecomesACopyOfAnotherClass)
{
    // The constructor of this class fills Child itself, so an object made from a template already
    // has a child before the template's values arrive. That child must end up with the template's
    // values, 4 and 9, instead of the defaults 0 and 3.
    auto* Template = NewObject<UTestChildMakingThing>();
    auto* Inline = Cast<UTestDerivedThing>(Template->Child);
    ASSERT_NE(Inline, nullptr);
    Inline->Extra = 4;
    Inline->Count = 9;
    auto* Copy = MakeFromTemplate(Template);
    ASSERT_NE(Copy, nullptr);
    auto* Own = Cast<UTestDerivedThing>(Copy->Child);
    ASSERT_NE(Own, nullptr);
    EXPECT_NE(Own, Inline);
    EXPECT_EQ(Own->GetOuter(), Copy);
    EXPECT_EQ(Own->Extra, 4);
    EXPECT_EQ(Own->Count, 9);

    // The template holds an inline object of another class than the constructor's.
    auto* Other = NewObject<UTestThing>(Template);
    Other->Count = 7;
    // The constructor makes a UTestDerivedThing, but the template now holds a plain UTestThing.
    // Values cannot simply be copied across, so the new object must end up with a child of the
    // template's class.
    Template->Child = Other;
    auto* Second = MakeFromTemplate(Template);
    ASSERT_NE(Second, nullptr);
    ASSERT_NE(Second->Child, nullptr);
    EXPECT_EQ(Second->Child->GetClass(), UTestThing::StaticClass());
    EXPECT_NE(Second->Child, Other);
    EXPECT_EQ(Second->Child->GetOuter(), Second);
    EXPECT_EQ(Second->Child->Count, 7);
}

TEST_F(ObjectTest, ConfigClassesReadTheirSectionIntoTheDefaultObjectAndInstancesCopyIt)
{
    FConfigCache::Get().SetFileText("TestGame", "[/Script/ObjectTests.TestSettings]\nSpeed=25.5\n"
                                                "+DayNames=(0,\"Morning\")\n+DayNames=(3,\"Noon\")\n+Tags=A\n+Tags=B\n");
    const UTestSettings* Defaults = GetDefault<UTestSettings>();
    // The section has no line for this member, so reading the config leaves it untouched.
    EXPECT_EQ(Defaults->SegmentsPer12H, 8); // not configured: constructor default
    EXPECT_FLOAT_EQ(Defaults->Speed, 25.5f);
    // The constructor already puts an entry for key 0 into the map. The file's lines name keys 0
    // and 3, so the result is two entries, not three.
    ASSERT_EQ(Defaults->DayNames.size(), 2u);
    EXPECT_EQ(Defaults->DayNames.at(3).ToString(), "Noon");
    EXPECT_THAT(Defaults->Tags, testing::ElementsAre(FName("A"), FName("B")));
    UTestSettings* Instance = NewObject<UTestSettings>();
    // The constructor would give 50. Reading 25.5 shows that an instance starts from the values of
    // the default object and not from those of the class's constructor.
    EXPECT_FLOAT_EQ(Instance->Speed, 25.5f);
    EXPECT_TRUE(Defaults->IsTemplate());
    EXPECT_FALSE(Instance->IsTemplate());
}

TEST_F(ObjectTest, AConfiguredClassReadsItsBasesSectionThenItsOwnAndAKeyNamingNoPropertyIsLoggedOnce)
{
    // Widht is misspelt on purpose, and Depth is a real member that is not registered for config.
    // Both keys must be ignored and logged.
    FConfigCache::Get().SetFileText("TestGame", "[/Script/ObjectTests.TestBaseSettings]\nWidth=10\nHeight=20\nDepth=30\nWidht=40\n"
                                                "[/Script/ObjectTests.TestDerivedSettings]\nHeight=25\nExtra=5\n");
    FLogCapture Log;
    UTestBaseSettings* Base = GetMutableDefault<UTestBaseSettings>();
    UTestDerivedSettings* Derived = GetMutableDefault<UTestDerivedSettings>();
    // The default objects exist for the whole process, so they are told to read the text set above
    // again. Reading twice also tests that the warnings are not repeated.
    Base->ReloadConfig();
    Derived->ReloadConfig();
    EXPECT_EQ(Base->Width, 10);
    EXPECT_EQ(Base->Height, 20) << "the derived section is the derived class's alone";
    EXPECT_EQ(Base->Depth, 1);
    EXPECT_EQ(Derived->Width, 10) << "from the base's section";
    // Height goes from 20 in the base's section to 25 in its own. Read the other way round, the
    // base would overwrite the more specific value.
    EXPECT_EQ(Derived->Height, 25) << "its own section over the base's";
    EXPECT_EQ(Derived->Extra, 5);
    EXPECT_EQ(NewObject<UTestDerivedSettings>()->Height, 25);
    EXPECT_TRUE(UTestDerivedSettings::StaticClass()->HasAnyClassFlags(EClassFlags::Config));
    EXPECT_EQ(Log.Count("[/Script/ObjectTests.TestBaseSettings] of TestGame: Widht names no configured property of TestBaseSettings: ignored"), 1);
    EXPECT_EQ(Log.Count("Depth names no configured property"), 1) << "a property that is not configured is not read from the file";
    // The two are Widht and Depth. The derived class reads the base's section as well, so without
    // a record of what was already reported the count would be higher.
    EXPECT_EQ(Log.Count("names no configured property"), 2) << "each once, though both default objects read the section twice";
    FConfigCache::Get().SetFileText("TestGame", "");
}

TEST_F(ObjectTest, AbstractClassesAreRefused)
{
    FLogCapture Capture;
    // The refusal is a null result and a log line, not a stop of the process, so a caller has to
    // be ready for null.
    EXPECT_EQ(NewObject<UInterface>(), nullptr);
    EXPECT_TRUE(Capture.Contains("abstract"));
}

TEST(ObjectRename, MovesTheObjectToItsNewOuterUnlessThatWouldNestItOrClash)
{
    UObject* First = NewObject<UObject>(nullptr, UObject::StaticClass(), FName("RenameFirst"));
    UObject* Second = NewObject<UObject>(nullptr, UObject::StaticClass(), FName("RenameSecond"));
    UObject* Moved = NewObject<UObject>(First, UObject::StaticClass(), FName("Moved"));
    // Passing no name keeps the old one, so this only moves the object. It must leave the first
    // outer's list and join the second's in the same step.
    EXPECT_TRUE(Moved->Rename(nullptr, Second));
    EXPECT_EQ(Moved->GetOuter(), Second);
    EXPECT_TRUE(First->GetInnerObjects().empty());
    EXPECT_EQ(Second->GetInnerObjects(), std::vector<UObject*>{Moved});
    EXPECT_EQ(Moved->GetPathName(), "RenameSecond.Moved");

    // Second is the outer of Moved at this point, so putting it under Moved would close a ring in
    // the chain of outers.
    EXPECT_FALSE(Second->Rename(nullptr, Moved)); // would own itself
    NewObject<UObject>(First, UObject::StaticClass(), FName("Taken"));
    // A refused rename must change nothing: the name is taken under First, so the move to First is
    // dropped too and the object stays under Second.
    EXPECT_FALSE(Moved->Rename("Taken", First));
    EXPECT_EQ(Moved->GetOuter(), Second);
    EXPECT_TRUE(Moved->Rename("Renamed"));
    EXPECT_EQ(Moved->GetName(), "Renamed");
    // Lookups follow the rename, and nothing is left under the old keys once the object is gone.
    EXPECT_EQ(StaticFindObject(nullptr, Second, FName("Renamed")), Moved);
    EXPECT_EQ(StaticFindObject(nullptr, Second, FName("Moved")), nullptr);
    EXPECT_EQ(StaticFindObject(nullptr, First, FName("Moved")), nullptr);
    // Name and outer change in one call, which restores the very key that the object was first
    // registered under. That key has to work again, and the one under Second must be gone.
    EXPECT_TRUE(Moved->Rename("Moved", First));
    EXPECT_EQ(StaticFindObject(nullptr, First, FName("Moved")), Moved);
    EXPECT_EQ(StaticFindObject(nullptr, Second, FName("Renamed")), nullptr);
    // This test has no fixture to clean up after it. Moved and Taken are not marked themselves
    // because First owns both by now.
    First->MarkAsGarbage();
    Second->MarkAsGarbage();
    CollectGarbage();
}

namespace
{
// Offers one function that answers a bool and one that answers nothing, so that a call by name can
// be shown to tell them apart.
class UBoolFunctionHolder : public UObject
{
    QS_CLASS(UBoolFunctionHolder, UObject)
public:
    bool IsReady() const { return bReady; }
    void Poke() {}
    bool bReady = false;
};

// Registers no functions of its own, so a call by name on it succeeds only if the search goes up
// to the parent.
class UBoolFunctionChild : public UBoolFunctionHolder
{
    QS_CLASS(UBoolFunctionChild, UBoolFunctionHolder)
};

QS_ENUM(EFunctionTestAnswer, uint8, None = 0, Far = 3)

// Takes a holder and remembers it; answers an enumeration.
class UProcedureHolder : public UObject
{
    QS_CLASS(UProcedureHolder, UObject)
public:
    void Take(UBoolFunctionHolder* Holder)
    {
        Taken = Holder;
        // The count shows whether a refused call was really held back, which the remembered
        // pointer alone could not prove.
        ++Runs;
    }
    EFunctionTestAnswer Distance() { return EFunctionTestAnswer::Far; }
    UBoolFunctionHolder* Taken = nullptr;
    int32 Runs = 0;
};
// A designer's events with arguments, one answering a value.
class UEventWithArgumentsHolder : public UObject
{
    QS_CLASS(UEventWithArgumentsHolder, UObject)
public:
    void Hear(const FString& Who, int32& Times, float Loudness)
    {
        Heard.push_back(Who + "/" + std::to_string(Times) + "/" + std::to_string(int32(Loudness)));
        // Changes the caller's variable through the reference. If the arguments were kept between
        // calls by name, the second call would hear 1 instead of 0.
        ++Times;
    }
    bool Judge(UObject* Other) const
    {
        // Judged is mutable because this function is const and still has to leave a trace that it
        // ran.
        ++Judged;
        return Other != nullptr;
    }
    std::vector<FString> Heard;
    mutable int32 Judged = 0;
};
} // namespace

QS_IMPLEMENT_CLASS(UBoolFunctionHolder, "PlatformObjectTests", [](auto& C) {
    C.template BoolFunction<&UBoolFunctionHolder::IsReady>("IsReady");
    C.template Function<&UBoolFunctionHolder::Poke>("Poke");
})
QS_IMPLEMENT_CLASS(UBoolFunctionChild, "PlatformObjectTests")
QS_IMPLEMENT_CLASS(UEventWithArgumentsHolder, "PlatformObjectTests", [](auto& C) {
    C.template ScriptEvent<&UEventWithArgumentsHolder::Hear>("Hear");
    C.template ScriptEvent<&UEventWithArgumentsHolder::Judge>("Judge");
})
QS_IMPLEMENT_CLASS(UProcedureHolder, "PlatformObjectTests", [](auto& C) {
    C.template ObjectProcedure<&UProcedureHolder::Take>("Take");
    C.template ByteFunction<&UProcedureHolder::Distance>("Distance");
})

TEST(ObjectFunctionTest, ABoolFunctionAnswersByNameThroughTheParentsAndNothingElseDoes)
{
    auto* Child = NewObject<UBoolFunctionChild>();
    // The result has three states: true, false, and empty when no such answer exists. A false
    // answer must not be confused with a missing function.
    EXPECT_EQ(Child->CallBoolFunctionByName(FName("IsReady")), std::optional(false));
    Child->bReady = true;
    EXPECT_EQ(Child->CallBoolFunctionByName(FName("isready")), std::optional(true)) << "names ignore case";
    EXPECT_EQ(Child->CallBoolFunctionByName(FName("Poke")), std::nullopt) << "a function that answers nothing";
    EXPECT_EQ(Child->CallBoolFunctionByName(FName("Missing")), std::nullopt);
    EXPECT_EQ(Child->CallScriptEventByName(FName("IsReady")), EScriptEventCallResult::NotAnEvent);
    Child->MarkAsGarbage();
}

TEST(ObjectFunctionTest, AnEventWithArgumentsIsAScriptEventAndRunsByNameWithDefaultArguments)
{
    auto* Holder = NewObject<UEventWithArgumentsHolder>();
    const UClass::FFunction* Hear = Holder->GetClass()->FindFunctionByName(FName("Hear"));
    ASSERT_NE(Hear, nullptr);
    EXPECT_TRUE(Hear->bScriptEvent);
    EXPECT_EQ(Holder->CallScriptEventByName(FName("Hear")), EScriptEventCallResult::Ran);
    EXPECT_EQ(Holder->CallScriptEventByName(FName("Hear")), EScriptEventCallResult::Ran);
    // The default arguments are an empty text, 0 and 0.0, which Hear joins to /0/0. It raises
    // Times after each call, yet the second entry is the same as the first.
    EXPECT_EQ(Holder->Heard, (std::vector<FString>{"/0/0", "/0/0"})) << "each call starts from fresh defaults";
    // Judge receives null and answers false. The event still counts as run, since the result tells
    // whether it was called and not what it answered.
    EXPECT_EQ(Holder->CallScriptEventByName(FName("Judge")), EScriptEventCallResult::Ran);
    EXPECT_EQ(Holder->Judged, 1);
    Holder->MarkAsGarbage();
}

TEST(ObjectFunctionTest, AnObjectProcedureRunsWithAnObjectOfItsClassOrNoneAndAByteFunctionAnswersItsEnumeration)
{
    auto* Holder = NewObject<UProcedureHolder>();
    auto* Child = NewObject<UBoolFunctionChild>();
    EXPECT_TRUE(Holder->CallObjectProcedureByName(FName("Take"), Child)) << "a subclass of the argument's class";
    EXPECT_EQ(Holder->Taken, Child);
    // Holder is a UProcedureHolder and not related to the argument's class. The call is refused
    // before the function runs, so the count below stays at 1.
    EXPECT_FALSE(Holder->CallObjectProcedureByName(FName("Take"), Holder)) << "another class";
    EXPECT_EQ(Holder->Runs, 1);
    // Null is a valid argument, not a failure: the function runs and overwrites the pointer
    // remembered from the first call.
    EXPECT_TRUE(Holder->CallObjectProcedureByName(FName("Take"), nullptr));
    EXPECT_EQ(Holder->Taken, nullptr);
    EXPECT_FALSE(Holder->CallObjectProcedureByName(FName("Distance"), Child)) << "a function that takes nothing";
    EXPECT_FALSE(Holder->CallObjectProcedureByName(FName("Missing"), Child));
    // The answer comes back as the enumeration's underlying byte, which is 3 for Far.
    EXPECT_EQ(Holder->CallByteFunctionByName(FName("Distance")), std::optional<uint8>(3));
    EXPECT_EQ(Holder->CallByteFunctionByName(FName("Take")), std::nullopt);
    EXPECT_EQ(Holder->CallScriptEventByName(FName("Take")), EScriptEventCallResult::NotAnEvent);
    Holder->MarkAsGarbage();
    Child->MarkAsGarbage();
}

TEST(TypeHookRecordTest, RecordingATypeAgainAddsToItsBitsWhicheverRegistersFirst)
{
    // A derived type whose objects report their parent's type records its hooks under the parent: the parent's own
    // registration, before or after, keeps them.
    const int Parent = 0;
    // Parent and Other hold the same value, so only their addresses can tell them apart as keys,
    // just as two types are told apart by identity.
    const int Other = 0;
    for (const bool bDerivedFirst : {false, true})
    {
        TTypeHookRecord<int, uint8> Record;
        if (bDerivedFirst)
        {
            Record.Record(&Parent, 0b100);
            Record.Record(&Parent, 0b001);
        }
        else
        {
            Record.Record(&Parent, 0b001);
            Record.Record(&Parent, 0b100);
        }
        // The bits of both calls are joined: 0b100 and 0b001 give 0b101 in either order. If the
        // later call replaced the earlier one, only one of the two bits would be left.
        EXPECT_EQ(Record.Find(&Parent, 0xFF), 0b101) << bDerivedFirst;
        // The second argument is the answer for a key that was never recorded, so 0xFF comes back
        // unchanged here.
        EXPECT_EQ(Record.Find(&Other, 0xFF), 0xFF);
    }
}
