#pragma once
// What doors share with their readers (the door quest node, the AI, the save): the states of a door, the sides its
// wing swings to, and the record a door keeps in the save.
#include "Object/ObjectMacros.h"

class SaveArchiveBase;

// A door's state. Invalid is never a designer's choice: the saved record holds it while no state was written.
QS_ENUM(EDoorState, uint8, Open = 0, OpenEvenInCombat = 1, Locked = 2, KeyLocked = 3, TimeOpenByDay = 4, TimeOpenByNight = 5,
        Disabled = 6, Invalid = 7)

// The side the wing swings to: Forward is the sign +1, Backward −1 of every signed door amount.
QS_ENUM(EDoorOpenDirection, uint8, Forward = 0, Backward = 1)

// Which way the open rotation turns the wing.
QS_ENUM(EDoorOrientation, uint8, Left = 0, Right = 1)

// +1 for Forward, −1 for Backward.
inline float DoorDirectionSign(EDoorOpenDirection Direction) { return Direction == EDoorOpenDirection::Backward ? -1.0f : 1.0f; }

// A door's saved state, kept per door under its persistent id (type name "DoorPS"). Written as DoorState (1 byte),
// bWasOpen (4-byte bool), DoorOpenDirection (1 byte), then from SavingDoorExtras bForceDoorWideOpen (4-byte bool)
// and DoorCrackAmount (4-byte float); older saves keep the last two at their defaults.
struct FDoorPS
{
    QS_STRUCT(FDoorPS)
    // The wing was open when saved: it comes back open and closes by itself shortly after the load.
    bool bWasOpen = false;
    // The door was held fully open on DoorOpenDirection's side.
    bool bForceDoorWideOpen = false;
    EDoorOpenDirection DoorOpenDirection = EDoorOpenDirection::Forward;
    // Invalid while no state was written: the door keeps its designer's state.
    EDoorState DoorState = EDoorState::Invalid;
    // The rest opening of the closed wing, signed, in open-curve time.
    float DoorCrackAmount = 0.0f;
};

// Writes or reads the record through the save archive. A loaded state above Invalid, a direction above Backward or a
// boolean other than 0 or 1 fails the archive (a damaged save is refused, never a door in a state no code handles).
bool SerializeDoorPS(FDoorPS& Record, SaveArchiveBase& Archive);
// Enters "DoorPS" into the persistent-state types (module start-up; later calls keep the first registration).
void RegisterDoorPersistentState();
