/*
 * Tests the registry that maps a state type's name to the functions that save and load it. One
 * test checks which registrations are accepted and which entry stays; the other calls the stored
 * function pointers to write a state into a save and read it back. Both use the one registry of
 * the process, so an entry made by one test is still there for the other.
 */
#include "Core/Log.h"
#include "Object/ClassRegistration.h"
#include "PersistentStateRegistry.h"
#include "SaveTestUtils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace SaveTest;

namespace
{
// A test state written by one function both ways.
struct FRegistryTestPS
{
    QS_STRUCT(FRegistryTestPS)
    int32 Value = 0;
};

struct FOtherTestPS
{
    QS_STRUCT(FOtherTestPS)
    int32 Value = 0;
};

// The archive decides the direction of <<: a writer stores Value, a reader overwrites it. An
// archive error turns the result false.
bool SerializeTestPS(void* Instance, SaveArchiveBase& Archive)
{
    Archive << static_cast<FRegistryTestPS*>(Instance)->Value;
    return !Archive.IsError();
}

bool FailingLoad(void*, SaveArchiveBase&) { return false; }
} // namespace

QS_IMPLEMENT_STRUCT(FRegistryTestPS, "PersistencyTests", [](auto& S) { QS_PROPERTY(S, Value); })
QS_IMPLEMENT_STRUCT(FOtherTestPS, "PersistencyTests")

TEST(PersistentStateRegistry, KeepsTheFirstRegistrationOfAName)
{
    FLogCapture Capture;
    PersistentStateRegistry& Registry = PersistentStateRegistry::Get();
    EXPECT_TRUE(RegisterPersistentStateType(FRegistryTestPS::StaticStruct(), &SerializeTestPS, &SerializeTestPS));
    // The second attempt brings a different load function, so the Entry->Load check below can tell
    // that the first entry was kept.
    EXPECT_FALSE(RegisterPersistentStateType(FRegistryTestPS::StaticStruct(), &SerializeTestPS, &FailingLoad));
    EXPECT_TRUE(Capture.Contains("RegistryTestPS is registered already"));
    const FPersistentStateType* Entry = Registry.Find("RegistryTestPS");
    ASSERT_NE(Entry, nullptr);
    EXPECT_EQ(Entry->Type, FRegistryTestPS::StaticStruct());
    EXPECT_EQ(Entry->Load, &SerializeTestPS);
    EXPECT_EQ(Registry.Find("UnknownPS"), nullptr);
    // A type without a save function is refused as a whole and leaves no entry under its name.
    EXPECT_FALSE(RegisterPersistentStateType(FOtherTestPS::StaticStruct(), nullptr, &FailingLoad));
    EXPECT_EQ(Registry.Find("OtherTestPS"), nullptr);
    EXPECT_THAT(Registry.GetTypeNames(), testing::Contains(FName("RegistryTestPS")));
}

TEST(PersistentStateRegistry, ASharedFunctionWritesFourBytesAndReadsThemBack)
{
    // The result is ignored on purpose: after the test above this is a refused duplicate, and when
    // run alone it makes the entry.
    RegisterPersistentStateType(FRegistryTestPS::StaticStruct(), &SerializeTestPS, &SerializeTestPS);
    const FPersistentStateType* Entry = PersistentStateRegistry::Get().Find("RegistryTestPS");
    ASSERT_NE(Entry, nullptr);
    FRegistryTestPS Written;
    Written.Value = -123456;
    int64 Bytes = 0;
    const FBytes Save = WriteSave(FName(), ESaveVersion::Current, [&](FSaveWriterImpl& W) {
        SaveSection Root(W, "Root");
        // Measured after the section is opened, so its header does not count and the four bytes
        // are those of the int32 alone.
        const int64 Before = W.Tell();
        EXPECT_TRUE(Entry->Save(&Written, W));
        Bytes = W.Tell() - Before;
    });
    EXPECT_EQ(Bytes, 4);
    FOpenedSave Reader(Save);
    SaveSection Root(*Reader, "Root");
    FRegistryTestPS Read;
    EXPECT_TRUE(Entry->Load(&Read, *Reader));
    EXPECT_EQ(Read.Value, -123456);
}
