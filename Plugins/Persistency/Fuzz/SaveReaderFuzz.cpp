// Fuzz entry over the save reader: any bytes at all are opened and read the way the save service and the
// savables read a save. Built as a libFuzzer target by tools/fuzz.sh; the unit tests call it too, over
// damaged copies of real saves.
#include "SaveReaderImpl.h"
#include "SaveWorldInfo.h"
#include "SaveGame/SaveGameSystem.h"

#include <cstddef>
#include <cstdint>

namespace
{
void ReadSomeValues(FSaveReaderImpl& Reader)
{
    int32 Number = 0;
    FString Text;
    FName Name;
    std::vector<int32> Numbers;
    Reader << Number << Text << Name << Numbers;
    Reader.SerializeShortString(Text);
    FVector Vector;
    Reader << Vector;
    Reader.IsBeforeCursorSectionEnd();
}
} // namespace

// The game's record readers join where the binary links them (the fuzz target, the game module's tests); the
// save reader's own tests run without them.
extern "C" [[gnu::weak]] void QSFuzzGameSaveRecords(SaveArchiveBase& Reader);
// Records kept in save-game slots of their own read the same bytes as a slot's document.
extern "C" [[gnu::weak]] void QSFuzzSkinnedDecalSamplerSave(const std::vector<uint8>& Bytes);
extern "C" [[gnu::weak]] void QSFuzzFlowSaveGame(const std::vector<uint8>& Bytes);
extern "C" [[gnu::weak]] void QSFuzzSettingsSave(const std::vector<uint8>& Bytes);
extern "C" [[gnu::weak]] void QSFuzzInputMappingSave(const std::vector<uint8>& Bytes);
// The navigation tiles kept under the saved directory read the same bytes as a file of kept tiles.
extern "C" [[gnu::weak]] void QSFuzzNavigationKeptTiles(const std::vector<uint8>& Bytes);
// The foliage chunk files under the content directory read the same bytes as one chunk file.
extern "C" [[gnu::weak]] void QSFuzzFoliageChunk(const std::vector<uint8>& Bytes);

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv)
{
    FLog::SetConsoleOutput(false); // every refusal logs its reason
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static std::vector<uint8> Scratch(SaveFileLayout::ScratchSize);
    auto Bytes = std::make_shared<const std::vector<uint8>>(Data, Data + Size);
    // The same bytes as a slot's rename journal, which every slot operation reads before it acts.
    FString Reason;
    IsWholeSaveJournal(*Bytes, "Slot", Reason);
    if (QSFuzzSkinnedDecalSamplerSave)
    {
        QSFuzzSkinnedDecalSamplerSave(*Bytes);
    }
    if (QSFuzzFlowSaveGame)
    {
        QSFuzzFlowSaveGame(*Bytes);
    }
    if (QSFuzzSettingsSave)
    {
        QSFuzzSettingsSave(*Bytes);
    }
    if (QSFuzzInputMappingSave)
    {
        QSFuzzInputMappingSave(*Bytes);
    }
    if (QSFuzzNavigationKeptTiles)
    {
        QSFuzzNavigationKeptTiles(*Bytes);
    }
    if (QSFuzzFoliageChunk)
    {
        QSFuzzFoliageChunk(*Bytes);
    }
    FSaveReaderImpl Reader(Bytes, Scratch);
    if (!Reader.Open())
    {
        return 0;
    }
    SaveSection Root(Reader, "Root");
    FSaveWorldInfo WorldInfo;
    WorldInfo.Read(Reader);
    int32 BuildNumber = 0;
    Reader << BuildNumber;
    for (const char* Name : {"PersistencySystemImpl", "Values", "Second", "First", "Root", "PSNode"})
    {
        SaveSection Section(Reader, Name);
        if (Section)
        {
            ReadSomeValues(Reader);
            SaveSection Inner(Reader, "Names");
            ReadSomeValues(Reader);
        }
    }
    if (QSFuzzGameSaveRecords)
    {
        QSFuzzGameSaveRecords(Reader);
    }
    ReadSomeValues(Reader);
    // Unbalanced closing must be refused, not crash.
    Reader.CloseSection();
    Reader.CloseSection();
    return 0;
}
