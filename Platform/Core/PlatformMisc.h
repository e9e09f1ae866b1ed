#pragma once
// What the operating system and the processor say about the machine, as injectable values: this platform reads
// neither, so a machine is what a test makes it (a desktop, with neither value, unless told otherwise). Game thread.
#include "Core/CoreTypes.h"

#include <optional>

namespace FPlatformMisc
{
// The processor's brand string as its identification reports it ("AMD Custom APU 0405"); empty unless set.
const FString& GetCPUBrand();
// The device form the operating system reports (46 marks a handheld); none where the system has no such query, as
// here.
std::optional<int32> GetDeviceForm();
// The console model the hardware reports ("PS5Pro", "XboxSeriesX"); empty on a desktop, as here.
const FString& GetConsoleModel();
void SetCPUBrandForTests(std::string_view Brand);
void SetConsoleModelForTests(std::string_view Model);
void SetDeviceFormForTests(std::optional<int32> Form);
} // namespace FPlatformMisc
