#pragma once
// The contract of every owner of persistent state (a "savable"). A savable registers with the save system
// when its world starts (RegisterSavable) and unregisters when it ends. Its data lives in a section of the
// save named after its class, so at most one object per class is registered at a time. Game thread only.
#include "Object/Object.h"
#include "SaveVersion.h"

class FSaveMetadataMap;
class SaveArchiveBase;

// The first save version of a savable whose section holds nothing that a load needs: beyond every version a save can
// have, so that no save fails to load for lacking its section.
inline constexpr ESaveVersion SectionNotRequired = ESaveVersion(uint16(ESaveVersion::Current) + 1);

class USaveGameInterface : public UInterface
{
    QS_CLASS(USaveGameInterface, UInterface)
};

class ISaveGameInterface
{
    QS_INTERFACE(USaveGameInterface)
    virtual ~ISaveGameInterface() = default;

    // The object that implements the interface (its class names the save section); never null.
    virtual UObject* _getUObject() const = 0;
    // The first save version whose saves carry this savable's section (the version that added its record). A save
    // older than that has no section for it and still loads, leaving the savable as it is; from that version on, a
    // savable of the loaded world that finds no section fails the load.
    virtual ESaveVersion GetFirstSaveVersion() const = 0;
    // The savable forbids saving now (saving is then locked with LockedSavable).
    virtual bool IsSaveLocked() const { return false; }
    // Why, for the diagnostics (may be empty).
    virtual FString GetSaveLockReason() const { return FString(); }
    // Writes the savable's state into the open section; false aborts the save.
    virtual bool Save(SaveArchiveBase& Archive) = 0;
    // Adds keys of its own to the metadata of the save being written.
    virtual void AddSaveMetadata(FSaveMetadataMap& Metadata) {}
    // Reads the savable's state from the open section; test Archive.GetSaveVersion() before reading data that a
    // later version added. False fails the load.
    virtual bool Load(SaveArchiveBase& Archive) = 0;
    // Called once on every registered savable after every savable's Load succeeded (also on those whose section the
    // save lacked), before the load is reported done: what needs the whole loaded state goes here. False fails the
    // load.
    virtual bool PostLoadGame() { return true; }
    // The savable has finished applying the load (true at once for one that applies it in Load).
    virtual bool IsLoadFinished() const { return true; }
};
