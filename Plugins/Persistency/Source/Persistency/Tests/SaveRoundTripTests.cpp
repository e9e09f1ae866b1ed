// Every record the save format holds, written and read back under every save version and every format.
#include "SaveGame/Compression.h"
#include "SaveTestUtils.h"
#include "SaveWorldInfo.h"

#include <gtest/gtest.h>

using namespace SaveTest;

namespace
{
// Plain data covering each kind of value the archives store.
struct FSampleRecord
{
    FSaveWorldInfo WorldInfo;
    int8 Small = 0;
    uint16 Word = 0;
    int64 Big = 0;
    float Ratio = 0.0f;
    double Precise = 0.0;
    bool bFlag = false;
    FString Text;
    FString Short;
    FName Name;
    FName NumberedName;
    FVector Vector;
    FRotator Rotator;
    FSoftObjectPath Path;
    std::vector<int32> Numbers;
    std::map<FName, FString> Table;

    // Sections nest: Root { WorldInfo, Values { Names }, Containers }.
    void Serialize(SaveArchiveBase& Ar)
    {
        // Saving and loading run through this one function, so the order in which values are
        // written is by construction the order in which they are read. A failed ASSERT leaves only
        // this function, not the test that called it.
        SaveSection Root(Ar, "Root");
        ASSERT_TRUE(Root.IsOpen());
        if (Ar.IsSaving())
            ASSERT_TRUE(WorldInfo.Write(Ar)) << Ar.GetErrorText();
        else
            ASSERT_TRUE(WorldInfo.Read(Ar)) << Ar.GetErrorText();
        {
            // The enclosing braces destroy Names and then Values before Containers is created.
            // Without them Containers would open inside Names and the layout would change.
            SaveSection Values(Ar, "Values");
            ASSERT_TRUE(Values.IsOpen());
            Ar << Small << Word << Big << Ratio << Precise << bFlag << Text;
            // Short goes through its own call because that path keeps one byte per character,
            // while Text takes the ordinary string path and may hold characters such as €
            // (U+20AC).
            Ar.SerializeShortString(Short);
            Ar << Vector << Rotator << Path;
            SaveSection Names(Ar, "Names");
            ASSERT_TRUE(Names.IsOpen());
            Ar << Name << NumberedName;
        }
        SaveSection Containers(Ar, "Containers");
        ASSERT_TRUE(Containers.IsOpen());
        Ar << Numbers << Table;
    }
};

FSampleRecord MakeSample()
{
    FSampleRecord R;
    R.WorldInfo.World = FSoftObjectPath("/Game/Maps/Region_2.Region_2");
    // ExpectedAfterLoad changes the element at index 2, so the numbered name has to stay third.
    R.WorldInfo.SavableClassNames = {FName("PersistencySystemImpl"), FName("TimeSystemImpl"), FName("Savable_7")};
    R.WorldInfo.PlayerLocation = FVector(-1250.5, 77.25, 1e6);
    R.WorldInfo.PlayerRotation = FRotator(-10.0, 179.5, 0.125);
    R.WorldInfo.bReducedGridRange = true;
    R.WorldInfo.bReducedBiomeRange = true;
    R.Small = -5;
    R.Word = 65535;
    // This is -1099511627776, which does not fit in 32 bits, so a value cut short on the way would
    // show.
    R.Big = -(int64(1) << 40);
    // Neither 0.1f nor 1.0 / 3.0 is exact in binary. ExpectSame compares them with plain equality,
    // so every bit has to survive.
    R.Ratio = 0.1f;
    R.Precise = 1.0 / 3.0;
    R.bFlag = true;
    R.Text = "Ünïcode text, \"quoted\", 12 €";
    R.Short = "caf\xC3\xA9 \xC3\xBF"; // é and ÿ are below 256 and survive
    R.Name = FName("DoorPS");
    R.NumberedName = FName("Guard_12");
    R.Vector = FVector(1, -2, 3.5);
    R.Rotator = FRotator(45, -90, 180);
    R.Path = FSoftObjectPath("/Game/Data/DA_Items.DA_Items:Inner");
    R.Numbers = {1, -2, 3, 1 << 30};
    // The second entry has an empty value, so the table also covers a string of length zero.
    R.Table = {{FName("Alpha"), "a"}, {FName("Beta"), ""}};
    return R;
}

// What a save of this version keeps of the sample.
FSampleRecord ExpectedAfterLoad(ESaveVersion Version)
{
    FSampleRecord R = MakeSample();
    // The version checks are independent and rely on the enum's order: a version older than
    // several of these features goes through several branches, and Current goes through none.
    if (Version < ESaveVersion::SavingFNameNumber)
    {
        // Names are stored without their numbers.
        R.NumberedName = FName(R.NumberedName, 0);
        // Savable_7 becomes Savable, just as Guard_12 becomes Guard above. Path needs no change
        // because its names carry no number.
        R.WorldInfo.SavableClassNames[2] = FName(R.WorldInfo.SavableClassNames[2], 0);
        R.WorldInfo.World = FSoftObjectPath("/Game/Maps/Region.Region");
    }
    // Older saves do not hold this flag, so the reader leaves it false. The sample sets it to true
    // to make that difference visible.
    if (Version < ESaveVersion::SavingReducedWorldGridRangeState)
        R.WorldInfo.bReducedGridRange = false;
    if (Version < ESaveVersion::SavingReducedRuntimeBiomesState)
        R.WorldInfo.bReducedBiomeRange = false;
    return R;
}

void ExpectSame(const FSampleRecord& A, const FSampleRecord& B)
{
    // EXPECT rather than ASSERT lets one run report every field that differs.
    EXPECT_EQ(A.WorldInfo, B.WorldInfo);
    EXPECT_EQ(A.Small, B.Small);
    EXPECT_EQ(A.Word, B.Word);
    EXPECT_EQ(A.Big, B.Big);
    EXPECT_EQ(A.Ratio, B.Ratio);
    EXPECT_EQ(A.Precise, B.Precise);
    EXPECT_EQ(A.bFlag, B.bFlag);
    EXPECT_EQ(A.Text, B.Text);
    EXPECT_EQ(A.Short, B.Short);
    EXPECT_EQ(A.Name, B.Name);
    EXPECT_EQ(A.NumberedName, B.NumberedName) << A.NumberedName << " vs " << B.NumberedName;
    EXPECT_EQ(A.Vector, B.Vector);
    EXPECT_EQ(A.Rotator, B.Rotator);
    EXPECT_EQ(A.Path, B.Path) << A.Path.ToString() << " vs " << B.Path.ToString();
    EXPECT_EQ(A.Numbers, B.Numbers);
    EXPECT_EQ(A.Table, B.Table);
}

class SaveRoundTrip : public testing::TestWithParam<int32>
{
};
} // namespace

TEST_P(SaveRoundTrip, EveryRecordReadsBackAsItsVersionStoresIt)
{
    const ESaveVersion Version = ESaveVersion(GetParam());
    for (FName Format : {FName(), NAME_Zlib, NAME_Gzip, NAME_LZ4})
    {
        SCOPED_TRACE(Format.ToString());
        FSampleRecord Written = MakeSample();
        bool bOk = false;
        FString Error;
        // The lambda returns nothing, so failure comes back through bOk and Error. Written is not
        // const because Serialize also has to be able to load into it.
        FBytes Bytes = WriteSave(Format, Version, [&](FSaveWriterImpl& Writer) { Written.Serialize(Writer); }, &Error, &bOk);
        ASSERT_TRUE(bOk) << Error;
        FOpenedSave Save(std::move(Bytes));
        ASSERT_TRUE(Save.bOpened) << Save->GetErrorText();
        EXPECT_EQ(Save->GetSaveVersion(), Version);
        FSampleRecord Read;
        // Read starts from the default values, so a field that loading skips differs from the
        // sample instead of matching by chance.
        Read.Serialize(*Save);
        EXPECT_FALSE(Save->IsError()) << Save->GetErrorText();
        ExpectSame(Read, ExpectedAfterLoad(Version));
    }
}

// Range leaves out its end, so the + 1 brings Current in. The enum values must run from 0 without
// gaps, since each integer in between becomes a test.
INSTANTIATE_TEST_SUITE_P(EverySaveVersion, SaveRoundTrip, testing::Range(0, int32(ESaveVersion::Current) + 1),
                         [](const testing::TestParamInfo<int32>& Info) {
                             return StaticEnum<ESaveVersion>()->GetNameStringByValue(Info.param);
                         });

TEST(SaveShortString, KeepsExactly255CharactersAndTheLowByteOfEachCharacter)
{
    const FString Long255(255, 'x');
    // U+0141 (Ł) loses its high byte and reads back as 'A' (0x41); U+20AC (€) becomes 0xAC (¬).
    const FString HighCharacters = "\xC5\x81\xE2\x82\xAC";
    // SerializeShortString also fills its argument when loading and so takes a changeable string.
    // The constants are copied to stay intact for the comparison.
    FString Stored255 = Long255;
    FString StoredHigh = HighCharacters;
    const FBytes Bytes = WriteSave(FName(), ESaveVersion::Current, [&](FSaveWriterImpl& Writer) {
        SaveSection Root(Writer, "Root");
        Writer.SerializeShortString(Stored255);
        Writer.SerializeShortString(StoredHigh);
    });
    FOpenedSave Save(Bytes);
    ASSERT_TRUE(Save.bOpened);
    // The reader has to open the same section and ask for the strings in the order they were
    // written.
    SaveSection Root(*Save, "Root");
    FString Read255;
    FString ReadHigh;
    Save->SerializeShortString(Read255);
    Save->SerializeShortString(ReadHigh);
    EXPECT_EQ(Read255, Long255);
    EXPECT_EQ(ReadHigh, "A\xC2\xAC");
}
