#include "AI/Transport/QuillstoneTransportActor.h"
#include "Characters/Meshes/QuillstoneMeshSignificance.h"
#include "Core/BuildConfiguration.h"
#include "Core/ConfigCache.h"
#include "Core/CoreDelegates.h"
#include "Core/CrashContext.h"
#include "Core/Log.h"
#include "Core/ModuleManager.h"

#include <array>

QS_DECLARE_LOG_CATEGORY(LogQuillstone);
QS_DEFINE_LOG_CATEGORY(LogQuillstone, Log);

namespace
{
class FQuillstoneModule : public FDefaultGameModuleImpl
{
public:
    void StartupModule() override
    {
        QuillstoneMeshSignificance::Install();
        RegisterTransportPersistentState();
        // The build a crash report comes from; the player's black box adds where the player was.
        FGenericCrashContext::SetGameData("Changelist", QS::Printf("%u", uint32(QS_BUILD_CHANGELIST) & 0x7FFFFFFFu));
        FGenericCrashContext::SetGameData("BuildVersion", FBuildConfiguration::GetBuildVersion());
        FGenericCrashContext::SetGameData("ProjectVersion", "1.0.17.0");
    }
    void ShutdownModule() override { QuillstoneMeshSignificance::Uninstall(); }
};

// The content-archive key is a setting ("Crypto" configuration, EncryptionKey, 32 bytes in base64),
// empty unless the content is encrypted. Answers false when there is no usable key.
bool ProvideContentArchiveKey(std::array<uint8, 32>& OutKey)
{
    const auto Text = FConfigCache::Get().GetString("/Script/CryptoKeys.CryptoKeysSettings", "EncryptionKey", "Crypto");
    if (!Text || Text->empty())
    {
        return false;
    }
    auto Decode = [](char C) -> int {
        if (C >= 'A' && C <= 'Z') return C - 'A';
        if (C >= 'a' && C <= 'z') return C - 'a' + 26;
        if (C >= '0' && C <= '9') return C - '0' + 52;
        if (C == '+') return 62;
        if (C == '/') return 63;
        return -1;
    };
    std::vector<uint8> Bytes;
    uint32 Buffer = 0;
    int Bits = 0;
    for (char C : *Text)
    {
        if (C == '=')
        {
            break;
        }
        const int Value = Decode(C);
        if (Value < 0)
        {
            QS_LOG(LogQuillstone, Error, "The content-archive key setting is not base64.");
            return false;
        }
        Buffer = (Buffer << 6) | uint32(Value);
        Bits += 6;
        if (Bits >= 8)
        {
            Bits -= 8;
            Bytes.push_back(uint8((Buffer >> Bits) & 0xff));
        }
    }
    if (Bytes.size() != OutKey.size())
    {
        QS_LOG(LogQuillstone, Error, "The content-archive key setting holds %d bytes; it must hold 32.", int(Bytes.size()));
        return false;
    }
    std::copy(Bytes.begin(), Bytes.end(), OutKey.begin());
    return true;
}

// Before the engine starts: the project is named and the key callback bound.
struct FPrimaryModuleStaticInit
{
    FPrimaryModuleStaticInit()
    {
        FCoreDelegates::ProjectName() = "Quillstone";
        FCoreDelegates::GetContentArchiveKeyDelegate().BindStatic(&ProvideContentArchiveKey);
    }
} GPrimaryModuleStaticInit;
} // namespace

QS_IMPLEMENT_MODULE(FQuillstoneModule, Quillstone)
