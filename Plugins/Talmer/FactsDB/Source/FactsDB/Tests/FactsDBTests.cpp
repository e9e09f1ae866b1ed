/*
 * Checks the fact keys, the database's reads, writes and notifications, the comparisons, and the
 * saved section. FactsDBTest gives each test a fresh UFactsDB and gathers observer calls in Calls,
 * so the order of a notification can be compared as a list. UTestFactObserver writes to that list
 * and can run a callback that changes the database in the middle of a notification. For the save
 * tests, WriteFactsSave builds a complete save in memory and ReadFactsSave opens its facts
 * section, so Load runs against the real writer and reader.
 */
#include "FactCondition.h"
#include "FactsDB.h"
#include "EngineTestFixture.h"
#include "SaveFileLayout.h"
#include "SaveReaderImpl.h"
#include "SaveWriterImpl.h"
#include "Core/CommandLine.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

QS_DEFINE_NATIVE_TAG(TAG_TestFacts_Alpha, "Test.Facts.Alpha");
QS_DEFINE_NATIVE_TAG(TAG_TestFacts_Beta, "Test.Facts.Beta");
// Two names whose fact keys collide (0xAC034122).
QS_DEFINE_NATIVE_TAG(TAG_TestFacts_KeyA, "Test.Facts.KeyAAAAAAAAAAAA");
QS_DEFINE_NATIVE_TAG(TAG_TestFacts_KeyB, "Test.Facts.KeyCMMEGGEIAAAA");
QS_DEFINE_NATIVE_TAG(TAG_TestFacts_HandsOn, "m.q.000.f.hands_on_demo");

// Plays a designer's object observing facts: records "Name:Tag" per call and may act from inside the call.
class UTestFactObserver : public UObject
{
    QS_CLASS(UTestFactObserver, UObject)
public:
    void OnFact(FGameplayTag FactName)
    {
        // Logged before OnCall runs, so calls from a nested notification appear after the call
        // that caused them.
        Log->push_back(GetName() + ":" + FactName.ToString());
        if (OnCall)
        {
            OnCall(FactName);
        }
    }
    // Builds a new delegate at each call. Bindings are matched by object and function name, so a
    // fresh one still finds the one added earlier.
    FFactObserverDelegate Delegate() { return FFactObserverDelegate::Create(this, FName("OnFact"), &UTestFactObserver::OnFact); }

    // Borrowed from the fixture and used without a null check in OnFact; Observer sets it before
    // handing the object out.
    std::vector<FString>* Log = nullptr;
    std::function<void(FGameplayTag)> OnCall;
};
QS_IMPLEMENT_CLASS(UTestFactObserver, "FactsDBTests")

namespace
{
class FactsDBTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the next line already asks for the game instance.
        FEngineTest::SetUp();
        Facts = NewObject<UFactsDB>(GameInstance());
    }
    // Creates an observer without registering it, for tests that register it later or expect the
    // registration to be refused; Observe does both.
    UTestFactObserver* Observer(const char* Name)
    {
        auto* Object = NewObject<UTestFactObserver>(GameInstance(), nullptr, FName(Name));
        Object->Log = &Calls;
        return Object;
    }
    UTestFactObserver* Observe(const char* Name, const FGameplayTag& Tag)
    {
        UTestFactObserver* Object = Observer(Name);
        Facts->AddFactObserver(Tag, Object->Delegate());
        return Object;
    }

    UFactsDB* Facts = nullptr;
    std::vector<FString> Calls;
};

TEST(FactKeyTest, TheKeyIsTheFoldedCrcOfThePrintedName)
{
    EXPECT_EQ(HashFactName("abc"), 0xC05C9C7Bu);
    EXPECT_EQ(HashFactName("ABC"), 0xC05C9C7Bu) << "names that differ in ASCII case are one fact";
    EXPECT_EQ(HashFactName("a"), 0x5DBAD7F4u);
    // The hash starts at 0 and empty text feeds nothing, so 0 is a real key and not a marker for
    // "no fact".
    EXPECT_EQ(HashFactName(""), 0u);
    // Only ASCII letters fold.
    EXPECT_NE(HashFactName("\xC3\xA9"), HashFactName("\xC3\x89"));
    // A name with an instance number hashes as printed, without building the text.
    EXPECT_EQ(HashFactTagName(FName("Quest.Step_3")), HashFactName("Quest.Step_3"));
    // "_0" is an instance number too, stored as 1, and must not hash like the bare name. The
    // different case on the two sides checks the fold as well.
    EXPECT_EQ(HashFactTagName(FName("Quest.Step_0")), HashFactName("quest.step_0"));
    // Without an instance number the key goes through the per-thread cache, which the suffixed
    // names above bypass.
    EXPECT_EQ(HashFactTagName(FName("Quest.Step")), HashFactName("Quest.Step"));
    EXPECT_EQ(HashFactTag(TAG_TestFacts_KeyA), HashFactTag(TAG_TestFacts_KeyB));
}

TEST_F(FactsDBTest, ReadsAndWritesFollowTheKeyAndNotifyOnlyOnWrites)
{
    Observe("A", TAG_TestFacts_Alpha);
    EXPECT_EQ(Facts->FactGetInt(TAG_TestFacts_Alpha), 0);
    EXPECT_FALSE(Facts->FactDoesExist(TAG_TestFacts_Alpha));

    Facts->FactSetInt(TAG_TestFacts_Alpha, 5);
    Facts->FactSetInt(TAG_TestFacts_Alpha, 5);
    EXPECT_THAT(Calls, testing::ElementsAre("A:Test.Facts.Alpha", "A:Test.Facts.Alpha")) << "every set notifies";

    Calls.clear();
    Facts->RemoveFact(TAG_TestFacts_Alpha);
    EXPECT_FALSE(Facts->FactDoesExist(TAG_TestFacts_Alpha));
    EXPECT_EQ(Facts->FactGetInt(TAG_TestFacts_Alpha), 0);
    EXPECT_TRUE(Calls.empty()) << "removing tells nobody";

    // The fact was just removed, so the sum starts from 0 rather than from the old 5.
    Facts->AddToFactInt(TAG_TestFacts_Alpha, 1);
    EXPECT_EQ(Facts->FactGetInt(TAG_TestFacts_Alpha), 1) << "a missing fact is created with the modifier";
    Facts->FactSetInt(TAG_TestFacts_Alpha, 2147483647);
    Facts->AddToFactInt(TAG_TestFacts_Alpha, 1);
    // Written as a subtraction because 2147483648 does not fit an int, so the minimum cannot be
    // spelled as one negated int literal.
    EXPECT_EQ(Facts->FactGetInt(TAG_TestFacts_Alpha), -2147483647 - 1);
    // The three calls are the add that created the fact, the set to the maximum and the add that
    // wrapped.
    EXPECT_EQ(Calls.size(), 3u) << "the observers stayed registered after the removal";

    Calls.clear();
    // Nobody observes Beta, so this write puts a second fact in the store without adding to Calls.
    Facts->FactSetInt(TAG_TestFacts_Beta, 1);
    Facts->ClearAllFacts();
    EXPECT_TRUE(Facts->GetAllFacts().empty());
    Facts->FactSetInt(TAG_TestFacts_Alpha, 1);
    EXPECT_EQ(Calls.size(), 1u) << "clearing keeps the observers";
    Facts->Empty();
    EXPECT_TRUE(Facts->GetAllFacts().empty());
    Facts->FactSetInt(TAG_TestFacts_Alpha, 1);
    EXPECT_EQ(Calls.size(), 1u) << "Empty drops the observers too";
    EXPECT_TRUE(Facts->GetFactsDelegates().empty());
}

TEST_F(FactsDBTest, TheEmptyTagIsNeverStoredOrObserved)
{
    UTestFactObserver* A = Observer("A");
    // The delegate itself is bound, so the empty tag is the only reason left to refuse it.
    Facts->AddFactObserver(FGameplayTag(), A->Delegate());
    Facts->FactSetInt(FGameplayTag(), 3);
    Facts->AddToFactInt(FGameplayTag(), 3);
    Facts->RemoveFact(FGameplayTag());
    EXPECT_TRUE(Facts->GetAllFacts().empty());
    EXPECT_TRUE(Facts->GetFactsDelegates().empty());
    EXPECT_EQ(Facts->FactGetInt(FGameplayTag()), 0);
    EXPECT_FALSE(Facts->FactDoesExist(FGameplayTag()));
}

TEST_F(FactsDBTest, CollidingKeysShareTheFactButNotTheObservers)
{
    Observe("A", TAG_TestFacts_KeyA);
    // The value lands under the key both names share, but the observer lookup goes by tag and
    // finds no entry for KeyB, so A stays silent.
    Facts->FactSetInt(TAG_TestFacts_KeyB, 9);
    EXPECT_EQ(Facts->FactGetInt(TAG_TestFacts_KeyA), 9);
    EXPECT_EQ(Facts->GetAllFacts().size(), 1u);
    EXPECT_TRUE(Calls.empty());
}

TEST_F(FactsDBTest, ObserversAreAddedOnceAndTheLastRemovalDropsTheEntry)
{
    UTestFactObserver* A = Observe("A", TAG_TestFacts_Alpha);
    // The same object and function in a newly built delegate; the single call below shows that it
    // was not added twice.
    Facts->AddFactObserver(TAG_TestFacts_Alpha, A->Delegate());
    Facts->FactSetInt(TAG_TestFacts_Alpha, 1);
    EXPECT_THAT(Calls, testing::ElementsAre("A:Test.Facts.Alpha"));

    Facts->RemoveFactObserver(TAG_TestFacts_Beta, A->Delegate());
    EXPECT_EQ(Facts->GetFactsDelegates().size(), 1u) << "removing from a tag without an entry does nothing";
    Facts->RemoveFactObserver(TAG_TestFacts_Alpha, A->Delegate());
    EXPECT_TRUE(Facts->GetFactsDelegates().empty());

    Observe("B", TAG_TestFacts_Beta);
    Observe("C", TAG_TestFacts_Beta);
    // Two observers are registered here, so this shows the entry going as a whole rather than
    // binding by binding.
    Facts->RemoveAllFactObservers(TAG_TestFacts_Beta);
    EXPECT_TRUE(Facts->GetFactsDelegates().empty());
}

TEST_F(FactsDBTest, ANotificationRunsOverTheListAsItWas)
{
    UTestFactObserver* A = Observe("A", TAG_TestFacts_Alpha);
    UTestFactObserver* B = Observe("B", TAG_TestFacts_Alpha);
    Observe("C", TAG_TestFacts_Alpha);
    UTestFactObserver* Late = Observer("Late");
    // The list starts as A, B, C. Removing A moves C to the front, giving C, B, and the add makes
    // it C, B, Late. The outer notification still runs over its copy A, B, C.
    A->OnCall = [&](FGameplayTag Tag) {
        Facts->RemoveFactObserver(Tag, A->Delegate());
        Facts->AddFactObserver(Tag, Late->Delegate());
    };
    B->OnCall = [&](FGameplayTag Tag) {
        B->OnCall = nullptr;
        // A write from inside an observer notifies again, over the list as it is now.
        Facts->FactSetInt(Tag, Facts->FactGetInt(Tag) + 1);
    };
    Facts->FactSetInt(TAG_TestFacts_Alpha, 1);
    // A's removal moved C into its place, then Late was added: the inner notification runs C, B, Late.
    EXPECT_THAT(Calls, testing::ElementsAre("A:Test.Facts.Alpha", "B:Test.Facts.Alpha", "C:Test.Facts.Alpha", "B:Test.Facts.Alpha",
                                            "Late:Test.Facts.Alpha", "C:Test.Facts.Alpha"));
    // The outer write stored 1, and the single write from inside B raised it to 2.
    EXPECT_EQ(Facts->FactGetInt(TAG_TestFacts_Alpha), 2);
}

TEST_F(FactsDBTest, AStaleObserverIsSkippedAndTheLastTakesItsPlace)
{
    Observe("A", TAG_TestFacts_Alpha);
    UTestFactObserver* B = Observe("B", TAG_TestFacts_Alpha);
    Observe("C", TAG_TestFacts_Alpha);
    Observe("D", TAG_TestFacts_Alpha);
    // Marking the object makes its binding stale but leaves it in the list, so the next
    // notification is what discovers it.
    B->MarkAsGarbage();
    Facts->FactSetInt(TAG_TestFacts_Alpha, 1);
    EXPECT_THAT(Calls, testing::ElementsAre("A:Test.Facts.Alpha", "C:Test.Facts.Alpha", "D:Test.Facts.Alpha"));
    Calls.clear();
    // The first write ended by dropping B: the list A, B, C, D had D moved into B's slot, giving
    // A, D, C, the order this second write shows.
    Facts->FactSetInt(TAG_TestFacts_Alpha, 2);
    EXPECT_THAT(Calls, testing::ElementsAre("A:Test.Facts.Alpha", "D:Test.Facts.Alpha", "C:Test.Facts.Alpha"));
}

TEST_F(FactsDBTest, FactRequestsHoldWhenEveryCheckedTemplateHolds)
{
    // Takes the operator as a raw byte so that cases can use values outside the enum.
    const auto Template = [](FGameplayTag Tag, uint8 Operator, int32 Value) {
        return FFactTemplate{Tag, EComparisonOperator(Operator), Value};
    };
    const FGameplayTag Alpha = TAG_TestFacts_Alpha;
    // Operator 3 is GreaterOrEqual. The second template has no tag: if it were evaluated, the
    // missing fact's 0 would not equal 5 and the list would fail, so a true result proves it was
    // skipped.
    const std::vector<FFactTemplate> AtLeastTwo{Template(Alpha, 3, 2), Template(FGameplayTag(), 0, 5)};
    // The long list exercises the other five operators, all of which hold for 3. Operators 6 and
    // 255 are skipped, so their list passes although 3 is nowhere near 100. In the last case one
    // failing template outweighs one that holds.
    const struct
    {
        int32 Fact;
        std::vector<FFactTemplate> Requests;
        bool bHolds;
    } Cases[] = {
        {0, {}, true},
        {1, AtLeastTwo, false},
        {2, AtLeastTwo, true},
        {3, AtLeastTwo, true},
        {3, {Template(Alpha, 0, 3), Template(Alpha, 1, 2), Template(Alpha, 2, 2), Template(Alpha, 4, 4), Template(Alpha, 5, 3)}, true},
        {3, {Template(Alpha, 2, 3)}, false},
        {3, {Template(Alpha, 6, 100), Template(Alpha, 255, 100)}, true},
        {3, {Template(Alpha, 4, 3), Template(Alpha, 0, 3)}, false},
    };
    for (const auto& Case : Cases)
    {
        Facts->FactSetInt(Alpha, Case.Fact);
        EXPECT_EQ(Facts->CheckFactRequests(Case.Requests), Case.bHolds) << "fact " << Case.Fact << ", " << Case.Requests.size() << " templates";
    }
}

TEST(FactCompareTest, TheFactIsTheLeftOperand)
{
    // Each sign gets one pair that holds and one that does not. Signs 5 and 200 lie outside the
    // enum and give false even for equal values.
    const struct
    {
        uint8 Sign;
        int32 Value;
        int32 Reference;
        bool bHolds;
    } Cases[] = {
        {0, 3, 2, true}, {0, 2, 2, false}, {1, 2, 2, true}, {1, 1, 2, false}, {2, 2, 2, true}, {2, 3, 2, false},
        {3, 2, 2, true}, {3, 3, 2, false}, {4, 1, 2, true}, {4, 2, 2, false}, {5, 2, 2, false}, {200, 2, 2, false},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(CompareFactValue(EFactCompareSign(Case.Sign), Case.Value, Case.Reference), Case.bHolds) << int(Case.Sign) << " " << Case.Value;
        auto* Condition = NewObject<UFactConditionCompare>();
        Condition->Sign = EFactCompareSign(Case.Sign);
        Condition->Value = Case.Reference;
        FString Name = "ignored";
        // Starts as the opposite of the expected answer, so a condition that never writes its out
        // parameter fails the test.
        bool bOut = !Case.bHolds;
        Condition->CheckCondition(Name, Case.Value, bOut);
        EXPECT_EQ(bOut, Case.bHolds);
        Condition->MarkAsGarbage();
    }
    auto* Base = NewObject<UFactCondition>();
    FString Name;
    // Starts true so that the false below must come from the base method.
    bool bOut = true;
    Base->CheckCondition(Name, 1, bOut);
    EXPECT_FALSE(bOut);
    Base->MarkAsGarbage();
}

// A save holding a "FactsDB" section, written by Body at the given version, and after it, when TrailingBytes is not
// 0, a section of another savable of that many bytes.
std::vector<uint8> WriteFactsSave(ESaveVersion Version, const std::function<void(SaveArchiveBase&)>& Body, int32 TrailingBytes = 0)
{
    std::vector<uint8> Output;
    std::vector<uint8> Scratch(SaveFileLayout::ScratchSize);
    FSaveWriterImpl Writer(Output, Scratch, NAME_None, Version);
    Writer.WriteHeader();
    {
        // The braces destroy the section objects, inner ones first, before the tables and footer
        // are written after them.
        SaveSection Root(Writer, FName("Root"));
        {
            SaveSection Section(Writer, FFactsSaveRecord::SectionName());
            Body(Writer);
        }
        if (TrailingBytes > 0)
        {
            SaveSection Other(Writer, FName("OtherSavable"));
            // The filler makes the save longer than its facts section, so a count can fit the file
            // and still exceed the section.
            std::vector<uint8> Filler(size_t(TrailingBytes), 0);
            Writer.Serialize(Filler.data(), int64(Filler.size()));
        }
    }
    Writer.WriteTablesAndFooter();
    // EXPECT is used because ASSERT returns without a value, which a function returning a vector
    // cannot do.
    EXPECT_FALSE(Writer.IsError());
    return Output;
}

// Opens the save's facts section and runs Read inside it; false when the section is missing.
bool ReadFactsSave(const std::vector<uint8>& Bytes, const std::function<void(SaveArchiveBase&)>& Read)
{
    std::vector<uint8> Scratch(SaveFileLayout::ScratchSize);
    FSaveReaderImpl Reader(std::make_shared<const std::vector<uint8>>(Bytes), Scratch);
    if (!Reader.Open())
    {
        return false;
    }
    SaveSection Root(Reader, FName("Root"));
    SaveSection Section(Reader, FFactsSaveRecord::SectionName());
    if (!Section)
    {
        return false;
    }
    // Both section objects are still alive here, so the callback reads from inside the facts
    // section.
    Read(Reader);
    return true;
}

TEST_F(FactsDBTest, TheSectionHoldsTheVersionCountAndPairs)
{
    // The section is found by the class's name, so renaming the class without changing SectionName
    // would lose the facts in existing saves.
    EXPECT_EQ(UFactsDB::StaticClass()->GetFName(), FFactsSaveRecord::SectionName());
    Facts->FactSetInt(TAG_TestFacts_Alpha, 7);
    // A negative value checks that the sign survives the trip through the archive.
    Facts->FactSetInt(TAG_TestFacts_Beta, -1);
    Facts->FactSetInt(TAG_TestFacts_KeyA, 3);
    const std::vector<uint8> Save = WriteFactsSave(ESaveVersion::Current, [&](SaveArchiveBase& Ar) { EXPECT_TRUE(Facts->Save(Ar)); });
    ASSERT_TRUE(ReadFactsSave(Save, [&](SaveArchiveBase& Ar) {
        uint16 Version = 0;
        int32 Count = 0;
        Ar << Version << Count;
        EXPECT_EQ(Version, 1);
        // ASSERT stops only this lambda, which keeps the loop below from running on a wrong count.
        ASSERT_EQ(Count, 3);
        std::unordered_map<uint32, int32> Read;
        for (int32 I = 0; I < Count; ++I)
        {
            uint32 Key = 0;
            int32 Value = 0;
            Ar << Key << Value;
            Read[Key] = Value;
        }
        EXPECT_FALSE(Ar.IsError());
        // Compared as maps because an unordered map writes its pairs in no particular order.
        EXPECT_EQ(Read, Facts->GetAllFacts());
        EXPECT_EQ(Read[HashFactTag(TAG_TestFacts_Beta)], -1);
    }));

    // A load replaces what was held and tells nobody.
    UFactsDB* Loaded = NewObject<UFactsDB>(GameInstance());
    UTestFactObserver* A = Observer("A");
    Loaded->AddFactObserver(TAG_TestFacts_Alpha, A->Delegate());
    // This fact is not in the save, so its absence after the load shows that the facts were
    // replaced and not merged.
    Loaded->FactSetInt(TAG_TestFacts_HandsOn, 4);
    Calls.clear();
    ASSERT_TRUE(ReadFactsSave(Save, [&](SaveArchiveBase& Ar) { EXPECT_TRUE(Loaded->Load(Ar)); }));
    EXPECT_EQ(Loaded->GetAllFacts(), Facts->GetAllFacts());
    EXPECT_FALSE(Loaded->FactDoesExist(TAG_TestFacts_HandsOn));
    EXPECT_TRUE(Calls.empty());
    Loaded->FactSetInt(TAG_TestFacts_Alpha, 1);
    EXPECT_EQ(Calls.size(), 1u) << "the observers stayed";
}

TEST_F(FactsDBTest, AnOldOtherOrDamagedSectionLeavesTheFactsAsTheyWere)
{
    // Builds a section body whose stated count need not match the pairs that follow, which is how
    // the damaged cases are made.
    const auto Raw = [](uint16 Version, int32 Count, int32 Pairs) {
        return [=](SaveArchiveBase& Ar) {
            uint16 V = Version;
            int32 C = Count;
            Ar << V << C;
            for (int32 I = 0; I < Pairs; ++I)
            {
                uint32 Key = uint32(I);
                int32 Value = I;
                Ar << Key << Value;
            }
        };
    };
    // Two pairs take 16 bytes. A count of 100 needs 800, which the 4096 trailing bytes could
    // supply but the facts section cannot. A count of 0x7FFFFFFF needs 17179869176 bytes, more
    // than 32 bits can express. The first two bodies are well formed, so only their versions keep
    // them from being loaded.
    const struct
    {
        const char* Name;
        ESaveVersion SaveVersion;
        std::function<void(SaveArchiveBase&)> Body;
        bool bLoadSucceeds;
        int32 TrailingBytes = 0;
    } Cases[] = {
        {"a save before the facts section", ESaveVersion(uint16(ESaveVersion::SavingFactsDB) - 1), Raw(1, 2, 2), true},
        {"another record version", ESaveVersion::Current, Raw(2, 2, 2), true},
        // The reader bounds a count by what remains of the facts' own section, not of the save.
        {"a count beyond the save", ESaveVersion::Current, Raw(1, 100000, 2), false},
        {"a count beyond its section, within the save", ESaveVersion::Current, Raw(1, 100, 2), false, 4096},
        {"a negative count", ESaveVersion::Current, Raw(1, -1, 0), false},
        {"a count that overflows the pairs' bytes", ESaveVersion::Current, Raw(1, 0x7FFFFFFF, 1), false},
    };
    for (const auto& Case : Cases)
    {
        Facts->ClearAllFacts();
        Facts->FactSetInt(TAG_TestFacts_Alpha, 7);
        // A copy, since GetAllFacts returns a reference to the live map and would otherwise be
        // compared with itself.
        const auto Before = Facts->GetAllFacts();
        // Created anew for each case, so a message from one case cannot satisfy the next.
        FLogCapture Log;
        ASSERT_TRUE(ReadFactsSave(WriteFactsSave(Case.SaveVersion, Case.Body, Case.TrailingBytes), [&](SaveArchiveBase& Ar) {
            EXPECT_EQ(Facts->Load(Ar), Case.bLoadSucceeds) << Case.Name;
        })) << Case.Name;
        EXPECT_EQ(Facts->GetAllFacts(), Before) << Case.Name;
        // The damage message must go with a failed load only; another record version logs a
        // warning with different text, and an old save returns before any logging.
        EXPECT_EQ(Log.Contains("the facts section is damaged"), !Case.bLoadSucceeds) << Case.Name;
    }
}

TEST_F(FactsDBTest, TheDemoSwitchSetsTheHandsOnFact)
{
    // The command line is shared by the whole process, so it is copied here and put back at the
    // end for the tests that follow.
    const FString Saved = FCommandLine::Get();
    const struct
    {
        // The switch must stand alone after a dash or slash: a longer word that begins with it, or
        // the same word as the value of another option, does not count.
        const char* CommandLine;
        int32 Expected;
    } Cases[] = {{"game -thfrzum73", 1}, {"game /thfrzum73 -log", 1}, {"game -thfrzum73x", 0}, {"game", 0}, {"game -other=thfrzum73", 0}};
    for (const auto& Case : Cases)
    {
        FCommandLine::Set(Case.CommandLine);
        UFactsDB* Fresh = NewObject<UFactsDB>(GameInstance());
        // Init reads the command line when it is called, so each case needs its own database
        // created after the line is set.
        Fresh->Init();
        EXPECT_EQ(Fresh->FactGetInt(TAG_TestFacts_HandsOn), Case.Expected) << Case.CommandLine;
        // One facts database per class may be a savable: this one leaves before the next registers.
        Fresh->MarkAsGarbage();
        CollectGarbage();
    }
    FCommandLine::Set(Saved);
}
} // namespace
