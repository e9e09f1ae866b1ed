#pragma once
// The executable's save options, through the save system's ordinary paths:
//   -loadslot=NAME  loads the slot at start (the loaded world's player stands where the save put it)
//   -saveslot=NAME  saves into the slot after the frames have run
#include "Core/CoreTypes.h"

class FEngineLoop;

namespace QuillstoneSaveSlots
{
// Starts the load of -loadslot (when given). Call after the first map has loaded.
void StartLoad(const FString& CommandLine, FEngineLoop& Loop);
// After the frames: runs on until a started load has ended, then saves into -saveslot (when given) and runs on
// until the save has ended and its files are written.
void Finish(const FString& CommandLine, FEngineLoop& Loop);
} // namespace QuillstoneSaveSlots
