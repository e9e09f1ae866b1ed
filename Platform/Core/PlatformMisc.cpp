/*
 * Holds three machine values that the setters replace and the getters read, with no lock. The two
 * strings are returned by reference, so a reference kept by a caller shows a later change.
 */
#include "Core/PlatformMisc.h"

namespace
{
FString& CPUBrand()
{
    static auto* Brand = new FString;
    return *Brand;
}

FString& ConsoleModel()
{
    static auto* Model = new FString;
    return *Model;
}

std::optional<int32>& DeviceForm()
{
    // Starts without a value, which differs from a form of 0.
    static std::optional<int32> Form;
    return Form;
}
} // namespace

const FString& FPlatformMisc::GetCPUBrand() { return CPUBrand(); }
std::optional<int32> FPlatformMisc::GetDeviceForm() { return DeviceForm(); }
void FPlatformMisc::SetCPUBrandForTests(std::string_view Brand) { CPUBrand() = FString(Brand); }
void FPlatformMisc::SetDeviceFormForTests(std::optional<int32> Form) { DeviceForm() = Form; }
const FString& FPlatformMisc::GetConsoleModel() { return ConsoleModel(); }
void FPlatformMisc::SetConsoleModelForTests(std::string_view Model) { ConsoleModel() = FString(Model); }
