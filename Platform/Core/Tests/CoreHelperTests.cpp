/*
 * Checks small helpers of the core library against fixed results: text, blending, rotations, the
 * inline array, ids, the clipboard, hashes and memory trimming. The clipboard and the trim counter
 * live in the process, so the first is reset around its test and the second is compared with a
 * starting value. Rotations are mostly compared by their angles or by what they do to vectors,
 * since two quaternions can stand for the same turn, and bit for bit where the signs of zeros
 * count.
 */
#include "Core/AlphaBlend.h"
#include "Core/Guid.h"
#include "Core/Hash.h"
#include "Core/InlineArray.h"
#include "Core/Math.h"
#include "Core/Memory.h"
#include "Core/Name.h"
#include "Core/PlatformApplicationMisc.h"
#include "Core/StringUtils.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

TEST(NameToDisplayString, SpacesWordsAndDropsTheBoolPrefix)
{
    struct FCase
    {
        const char* Name;
        bool bIsBool;
        const char* Expected;
    };
    // A leading b goes only when bIsBool is set and something follows it, so a lone b stays. In
    // HTTPServer2 the run of capitals ends before the one that starts Server, and digits form a
    // word of their own. Underscores separate words and leave no empty ones.
    const FCase Cases[] = {
        {"MaxWalkSpeed", false, "Max Walk Speed"}, {"bIsHidden", true, "Is Hidden"},     {"bIsHidden", false, "B Is Hidden"},
        {"my_value", false, "My Value"},           {"HTTPServer2", false, "HTTP Server 2"}, {"b", true, "B"},
        {"Level3Boss", false, "Level 3 Boss"},     {"", false, ""},                        {"__A__", false, "A"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(FName::NameToDisplayString(Case.Name, Case.bIsBool), Case.Expected) << Case.Name;
    }
}

TEST(ToUtf16, DecodesEachCharacterIntoItsCodeUnitsAndStrayBytesAsThemselves)
{
    const std::pair<const char*, std::u16string> Cases[] = {
        {"", u""},
        {"Door", u"Door"},
        {"Caf\xC3\xA9", u"Caf\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80!", u"\xD83D\xDE00!"},
        {"a\xE9" "b", u"a\u00E9b"},   // Latin-1 byte, not UTF-8
        {"\xC3", u"\u00C3"},           // cut short
        {"\xE2\x82Z", u"\u00E2\u0082Z"}, // a sequence broken by an ASCII byte
    };
    for (const auto& [Utf8, Expected] : Cases)
    {
        EXPECT_EQ(QS::ToUtf16(Utf8), Expected) << Utf8;
    }
}

TEST(AlphaBlend, BlendsLinearlyAndCompletesAtOnceWithoutBlendTime)
{
    FAlphaBlend Blend(2.0f);
    Blend.SetValueRange(10.0f, 20.0f);
    EXPECT_FLOAT_EQ(Blend.GetBlendedValue(), 10.0f);
    // Half a second of a two-second blend is a quarter: 10 + 0.25 * 10 = 12.5. The later step of
    // 2.0 overruns the 1.5 that is left, so Update hands back 0.5.
    EXPECT_FLOAT_EQ(Blend.Update(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(Blend.GetBlendedValue(), 12.5f);
    EXPECT_FALSE(Blend.IsComplete());
    EXPECT_FLOAT_EQ(Blend.Update(2.0f), 0.5f); // the part beyond the blend is left over
    EXPECT_TRUE(Blend.IsComplete());
    EXPECT_FLOAT_EQ(Blend.GetBlendedValue(), 20.0f);

    FAlphaBlend Instant(0.0f);
    Instant.SetValueRange(1.0f, 0.0f);
    // A step of zero is enough to complete a blend that has no length, and the value goes straight
    // to the end of its range.
    Instant.Update(0.0f);
    EXPECT_TRUE(Instant.IsComplete());
    EXPECT_FLOAT_EQ(Instant.GetBlendedValue(), 0.0f);
}

TEST(QuatSlerp, TurnsTheShortWayAndNormalises)
{
    // Yaws 10 and 350 lie 20 degrees apart through 0, so halfway is 0; the long way would give
    // 180. NormalizeAxis lets a result near 360 count as near 0.
    const FQuat From = FRotator(0, 10, 0).Quaternion();
    const FQuat To = FRotator(0, 350, 0).Quaternion();
    EXPECT_NEAR(FRotator::NormalizeAxis(FQuat::Slerp(From, To, 0.5).Rotator().Yaw), 0.0, 1e-6);
    // -q is the same rotation as q: the result does not take the long way round.
    const FQuat Negated(-To.X, -To.Y, -To.Z, -To.W);
    EXPECT_NEAR(FRotator::NormalizeAxis(FQuat::Slerp(From, Negated, 0.5).Rotator().Yaw), 0.0, 1e-6);
    EXPECT_TRUE(FQuat::Slerp(From, To, 0.0).Equals(From));
    EXPECT_TRUE(FQuat::Slerp(From, To, 1.0).Equals(To));
    // Halfway between these two, a plain average of the components would have a squared length of
    // about 0.85, so the check below needs a result brought to unit length.
    const FQuat Mid = FQuat::Slerp(FQuat::Identity(), FRotator(0, 90, 0).Quaternion(), 0.5);
    EXPECT_NEAR(Mid.X * Mid.X + Mid.Y * Mid.Y + Mid.Z * Mid.Z + Mid.W * Mid.W, 1.0, 1e-12);
}

// A turn about the vertical alone takes a shorter way to its rotator: the same bits as the general formula, signs of
// zero included.
TEST(QuatRotator, AYawOnlyQuaternionGivesTheGeneralFormulasBits)
{
    const auto General = [](const FQuat& Q) {
        const double S = Q.Z * Q.X - Q.W * Q.Y;
        return FRotator(FMath::RadiansToDegrees(std::asin(2.0 * S)), FMath::RadiansToDegrees(std::atan2(2.0 * (Q.W * Q.Z + Q.X * Q.Y), 1.0 - 2.0 * (Q.Y * Q.Y + Q.Z * Q.Z))),
            FMath::RadiansToDegrees(std::atan2(-2.0 * (Q.W * Q.X + Q.Y * Q.Z), 1.0 - 2.0 * (Q.X * Q.X + Q.Y * Q.Y))));
    };
    // Compares bit patterns, since == takes 0.0 and -0.0 for equal.
    const auto Bits = [](double V) { return std::bit_cast<uint64_t>(V); };
    std::vector<FQuat> Quats = {FQuat(0.0, 0.0, 0.0, 1.0), FQuat(-0.0, -0.0, 0.0, 1.0), FQuat(0.0, -0.0, -1.0, 0.0), FQuat(-0.0, 0.0, 0.0, -1.0)};
    for (const double Yaw : {0.0, 37.5, -90.0, 179.9, 180.0, -135.25})
    {
        Quats.push_back(FRotator(0.0, Yaw, 0.0).Quaternion());
    }
    for (const FQuat& Q : Quats)
    {
        // Guards the table: the comparison is meant for quaternions whose X and Y are zero, and
        // -0.0 passes as well.
        ASSERT_TRUE(Q.X == 0.0 && Q.Y == 0.0);
        const FRotator Expected = General(Q);
        const FRotator R = Q.Rotator();
        EXPECT_EQ(Bits(R.Pitch), Bits(Expected.Pitch)) << Q.Z << " " << Q.W;
        EXPECT_EQ(Bits(R.Yaw), Bits(Expected.Yaw)) << Q.Z << " " << Q.W;
        EXPECT_EQ(Bits(R.Roll), Bits(Expected.Roll)) << Q.Z << " " << Q.W;
    }
}

// The rotations give each branch of the conversion: a positive trace, then X, Y and Z as the largest diagonal entry.
TEST(QuatFromAxes, TurnsTheWorldAxesIntoTheGivenOnes)
{
    const FVector WorldAxes[] = {FVector::ForwardVector(), FVector::RightVector(), FVector::UpVector()};
    for (const FRotator& Rotation : {FRotator(20, 30, 40), FRotator(0, 0, 170), FRotator(170, 0, 0), FRotator(0, 170, 0), FRotator(0, 180, 0)})
    {
        const FQuat Expected = Rotation.Quaternion();
        const FQuat Q = FQuat::FromAxes(Expected.RotateVector(WorldAxes[0]), Expected.RotateVector(WorldAxes[1]), Expected.RotateVector(WorldAxes[2]));
        for (const FVector& Axis : WorldAxes)
        {
            // Compares turned vectors and not components, because q and -q are the same rotation.
            EXPECT_TRUE(Q.RotateVector(Axis).Equals(Expected.RotateVector(Axis), 1e-9)) << Rotation << " turns " << Axis << " into " << Q.RotateVector(Axis);
        }
        EXPECT_NEAR(Q.X * Q.X + Q.Y * Q.Y + Q.Z * Q.Z + Q.W * Q.W, 1.0, 1e-12) << Rotation;
    }
}

TEST(QuatFromXZ, KeepsForwardAndUpAndPicksAForwardWhenLookingAlongUp)
{
    struct FCase
    {
        FVector Forward;
        FVector Up;
        FVector ExpectedForward;
    };
    const double H = std::sqrt(0.5);
    // H gives the diagonal vectors unit length. With a zero Forward the result faces X, which is
    // square to each of those Up vectors but (1, 0, 0), and there it faces Y. Up is kept in each
    // row.
    const FCase Cases[] = {
        {{1, 0, 0}, {0, 0, 1}, {1, 0, 0}},   {{H, H, 0}, {0, 0, 1}, {H, H, 0}},   {{0, 0, 1}, {-1, 0, 0}, {0, 0, 1}},
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}},   {{0, 0, 0}, {0, 0, -1}, {1, 0, 0}},  {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 0}, {0, H, H}, {1, 0, 0}},
    };
    for (const FCase& Case : Cases)
    {
        const FQuat Q = FQuat::FromXZ(Case.Forward, Case.Up);
        EXPECT_TRUE(Q.RotateVector(FVector::ForwardVector()).Equals(Case.ExpectedForward, 1e-9)) << Case.Forward << " up " << Case.Up;
        EXPECT_TRUE(Q.RotateVector(FVector::UpVector()).Equals(Case.Up, 1e-9)) << Case.Forward << " up " << Case.Up;
    }
}

TEST(InlineArray, KeepsItsFirstElementsInsideAndAllocatesBeyondThem)
{
    TInlineArray<int32, 2> Array;
    Array.Add(1);
    Array.Add(2);
    EXPECT_FALSE(Array.HasAllocation());
    // The third element exceeds the two inline places, so the array has to allocate.
    Array.Add(3);
    EXPECT_TRUE(Array.HasAllocation());
    EXPECT_EQ(Array.Num(), 3);
    EXPECT_EQ(Array[2], 3);

    TInlineArray<int32, 2> Copy = Array;
    Array[0] = 9;
    EXPECT_EQ(Copy[0], 1);
    TInlineArray<int32, 2> Moved = std::move(Copy);
    EXPECT_EQ(Moved.Num(), 3);
    EXPECT_TRUE(Copy.IsEmpty());

    // Empty gives the block back, unlike Reset in the next test, which keeps it.
    Moved.Empty();
    EXPECT_FALSE(Moved.HasAllocation());
    Moved.Add(5);
    int32 Sum = 0;
    for (int32 Value : Moved)
    {
        Sum += Value;
    }
    EXPECT_EQ(Sum, 5);

    // Dropping the front keeps the rest in order, inside or outside; more than it holds empties it.
    for (int32 Value = 6; Value <= 9; ++Value)
    {
        Moved.Add(Value);
    }
    // The array holds 5 6 7 8 9 here, so 8 and 9 remain.
    Moved.RemoveFirst(3);
    ASSERT_EQ(Moved.Num(), 2);
    EXPECT_EQ(Moved[0], 8);
    EXPECT_EQ(Moved[1], 9);
    Moved.RemoveFirst(5);
    EXPECT_TRUE(Moved.IsEmpty());
}

TEST(InlineArray, ServesAsAStackInsideAndOutsideAndACopyOrMoveOfInlineElementsReadsItsOwn)
{
    TInlineArray<int32, 2> Stack;
    for (int32 Value = 1; Value <= 4; ++Value)
    {
        Stack.Add(Value);
    }
    EXPECT_EQ(Stack.Last(), 4);
    EXPECT_EQ(Stack.Pop(), 4);
    Stack.RemoveAt(0);
    ASSERT_EQ(Stack.Num(), 2);
    EXPECT_EQ(Stack[0], 2);
    EXPECT_EQ(Stack.Last(), 3);
    // Resetting keeps the block for the next pushes.
    Stack.Reset();
    EXPECT_TRUE(Stack.HasAllocation());

    TInlineArray<int32, 2> Inline;
    Inline.Add(7);
    TInlineArray<int32, 2> Copy = Inline;
    TInlineArray<int32, 2> Moved = std::move(Inline);
    // Writes into the emptied source. Moved would read 8 below if it still pointed into Inline's
    // storage instead of its own.
    Inline.Add(8);
    Copy[0] = 9;
    EXPECT_EQ(Moved.Last(), 7);
    EXPECT_EQ(Inline.Last(), 8);
    EXPECT_FALSE(Moved.HasAllocation());
    Moved.RemoveAt(0);
    EXPECT_TRUE(Moved.IsEmpty());
}

TEST(Guid, IsUniqueAndReadsBackFromItsText)
{
    const FGuid A = FGuid::NewGuid();
    const FGuid B = FGuid::NewGuid();
    EXPECT_TRUE(A.IsValid());
    EXPECT_NE(A, B);
    EXPECT_EQ(FGuid::Parse(A.ToString()), A);
    // Dashes between the groups and lower-case digits are accepted. The three texts below are
    // refused for being too short, for two digits too many, and for a Z that is no hex digit.
    EXPECT_EQ(FGuid::Parse("01234567-89ABCDEF-01234567-89abcdef"), FGuid(0x01234567, 0x89ABCDEF, 0x01234567, 0x89ABCDEF));
    EXPECT_EQ(FGuid::Parse("0123"), std::nullopt);
    EXPECT_EQ(FGuid::Parse("0123456789ABCDEF0123456789ABCDEFAA"), std::nullopt);
    EXPECT_EQ(FGuid::Parse("0123456789ABCDEF0123456789ABCDEZ"), std::nullopt);
}

TEST(Clipboard, KeepsTheLastCopyAndReadsNothingWhileBusy)
{
    FPlatformApplicationMisc::ResetClipboard();
    FString Text = "stale";
    // Pasting from an empty clipboard overwrites the old text instead of leaving it.
    FPlatformApplicationMisc::ClipboardPaste(Text);
    EXPECT_EQ(Text, "");
    FPlatformApplicationMisc::ClipboardCopy("first");
    FPlatformApplicationMisc::ClipboardCopy("second");
    FPlatformApplicationMisc::ClipboardPaste(Text);
    EXPECT_EQ(Text, "second");
    FPlatformApplicationMisc::SetClipboardBusy(true);
    // A copy made while busy is dropped and not counted, and a paste gives empty text. What was
    // held before is back once the clipboard is free.
    FPlatformApplicationMisc::ClipboardCopy("ignored");
    FPlatformApplicationMisc::ClipboardPaste(Text);
    EXPECT_EQ(Text, "");
    FPlatformApplicationMisc::SetClipboardBusy(false);
    FPlatformApplicationMisc::ClipboardPaste(Text);
    EXPECT_EQ(Text, "second");
    EXPECT_EQ(FPlatformApplicationMisc::GetClipboardCopyCount(), 2);
    FPlatformApplicationMisc::ResetClipboard();
}

TEST(Hash64, IsXXH3WithSeedZeroAndTheDefaultSecret)
{
    EXPECT_EQ(XXH3Hash64("", 0), 0x2D06800538D394C2ull);
    EXPECT_EQ(XXH3Hash64("abc", 3), 0x78AF5F94892F3950ull);
    const int64 Path[2] = {0, 5};
    EXPECT_EQ(XXH3Hash64(Path, sizeof(Path)), 0xACE144D934729048ull);
    // The low word is 1 and the high word 2, so the result is 1 + 2 * 23 = 47, checked at compile
    // time.
    static_assert(GetTypeHash64(0x0000000200000001ull) == 1u + 2u * 23u);
    static_assert(HashCombine(1, 2) != HashCombine(2, 1));
}

// The empty input answers the algorithm's constant k2; the others cover each length branch (0-16, 17-32, 33-64 and
// the 64-byte block loop with one and with several blocks and a partial tail). Every value was checked against an
// independent implementation of the published algorithm, so saved ids stay readable by other tools.
TEST(Hash64, CityHash64AnswersItsConstantForNothingAndKeepsEachLengthBranchStable)
{
    EXPECT_EQ(CityHash64(nullptr, 0), 0x9AE16A3B2F90404Full);
    uint8 Bytes[200];
    for (int Index = 0; Index < 200; ++Index)
    {
        // The cast keeps the low byte, so index 37 gives 260 and stores 4. The expected hashes
        // hold for just this pattern.
        Bytes[Index] = uint8(Index * 7 + 1);
    }
    const struct
    {
        size_t Len;
        uint64 Expected;
    } Cases[] = {{3, 0x26B4DA356B8B9558ull},  {5, 0x4D7B2599824EB444ull},  {12, 0x4BBF2B58E806A1EBull},
                 {16, 0x0DB0C6C6CFC9CC97ull}, {24, 0x92C6DA0261997720ull}, {40, 0xD472B65633C43521ull},
                 {64, 0xCE7053765D8E3B76ull}, {65, 0x5104D8FEC87EC067ull}, {100, 0x4B56A35EAD9C10C9ull},
                 {128, 0x0F42A30F1C2D7EDFull}, {200, 0x5FC122E761E18ADCull}};
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(CityHash64(Bytes, Case.Len), Case.Expected) << Case.Len << " bytes";
    }
}

// The published test of the hash: a megabyte of bytes from its own generator, hashed at offset i * i for i bytes,
// against the first value of each of its expected rows.
TEST(Hash64, CityHash64MatchesThePublishedTestVectors)
{
    constexpr uint64 K0 = 0xc3a5c85c97cb3127ull;
    std::vector<uint8> Data(1 << 20);
    uint64 A = 9;
    uint64 B = 777;
    for (size_t Index = 0; Index < Data.size(); ++Index)
    {
        // The order of these steps is part of the test data: B takes the new A, and each byte
        // depends on the state left by the earlier ones. The unsigned arithmetic wraps on
        // overflow.
        A += B;
        B += A;
        A = (A ^ (A >> 41)) * K0;
        B = (B ^ (B >> 41)) * K0 + Index;
        Data[Index] = uint8(B >> 37);
    }
    const uint64 Expected[] = {0x9ae16a3b2f90404full, 0x541150e87f415e96ull, 0x0f3786a4b25827c1ull, 0xef923a7a1af78eabull, 0x11df592596f41d88ull,
                               0x831f448bdc5600b3ull, 0x3eca803e70304894ull, 0x1b5a063fb4c7f9f1ull, 0xa0f10149a0e538d6ull};
    for (size_t Index = 0; Index < std::size(Expected); ++Index)
    {
        // The last row, index 8, hashes 8 bytes from offset 64.
        EXPECT_EQ(CityHash64(Data.data() + Index * Index, Index), Expected[Index]) << Index << " bytes";
    }
}

// A GUID's hash is the hash of its words' little-endian bytes, cut to 32 bits: the byte order is part of the value.
TEST(Hash64, AGuidsHashIsTheLowHalfOfTheCityHashOfItsBytes)
{
    EXPECT_EQ(GetTypeHash(FGuid(0x01234567u, 0x89ABCDEFu, 0xFEDCBA98u, 0x76543210u)), 0x01534d1fu);
    EXPECT_EQ(GetTypeHash(FGuid()), 0xcfed5815u);
    EXPECT_NE(GetTypeHash(FGuid(1, 0, 0, 0)), GetTypeHash(FGuid(0, 1, 0, 0)));
}

TEST(MemoryTrim, RaisesTheTrimEventBeforeEachTrimAndCountsIt)
{
    const int32 Before = FMemory::GetTrimCount();
    std::vector<int32> SeenAtCount;
    // The event comes before the count goes up, so the listener sees Before and then Before + 1.
    // It writes to the local SeenAtCount, so it must be removed before the test ends.
    const FDelegateHandle Handle = FMemory::OnTrim().AddLambda([&] { SeenAtCount.push_back(FMemory::GetTrimCount()); });
    FMemory::Trim(true);
    FMemory::Trim(false);
    FMemory::OnTrim().Remove(Handle);
    EXPECT_EQ(SeenAtCount, (std::vector<int32>{Before, Before + 1}));
    EXPECT_EQ(FMemory::GetTrimCount(), Before + 2);
}
