#include "Core/PlatformMisc.h"

namespace
{
FString& CPUBrand()
{
    static auto* Brand = new FString;
    return *Brand;
}

std::optional<int32>& DeviceForm()
{
    static std::optional<int32> Form;
    return Form;
}
} // namespace

const FString& FPlatformMisc::GetCPUBrand() { return CPUBrand(); }
std::optional<int32> FPlatformMisc::GetDeviceForm() { return DeviceForm(); }
void FPlatformMisc::SetCPUBrandForTests(std::string_view Brand) { CPUBrand() = FString(Brand); }
void FPlatformMisc::SetDeviceFormForTests(std::optional<int32> Form) { DeviceForm() = Form; }
