/*
 * Checks that the row handle can be found and filled through reflection, that deleting it through
 * the base runs the derived destructor, and that the module and function library are registered.
 */
#include "Core/ModuleManager.h"
#include "OstraTableRowHandle.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A typed handle as the game derives them; the flag tells that destruction went through the derived type.
struct FTestDamagesRowHandle : FOstraTableRowHandle
{
    explicit FTestDamagesRowHandle(bool* InDestroyed) : FOstraTableRowHandle(FName("Sword")), Destroyed(InDestroyed) {}
    // The flag belongs to the test and must outlive the handle, since it is written during
    // destruction.
    ~FTestDamagesRowHandle() override { *Destroyed = true; }
    bool* Destroyed;
};
} // namespace

TEST(OstraTableRowHandle, NamesARowIsReflectedAndIsDestroyedThroughTheBase)
{
    EXPECT_TRUE(FOstraTableRowHandle().IsNull());
    const UScriptStruct* Struct = UScriptStruct::FindStruct("/Script/OstraTableRow.OstraTableRowHandle");
    ASSERT_NE(Struct, nullptr);
    const FProperty* RowName = Struct->FindPropertyByName("RowName");
    ASSERT_NE(RowName, nullptr);
    FOstraTableRowHandle Handle;
    FPropertyImportContext Context;
    // The import writes into Handle at the property's own place, so the next check reads the plain
    // field.
    ASSERT_TRUE(RowName->ImportText("Greatsword", &Handle, Context)) << Context.Error;
    EXPECT_EQ(Handle.RowName, FName("Greatsword"));

    bool bDestroyed = false;
    std::unique_ptr<FOstraTableRowHandle> Typed = std::make_unique<FTestDamagesRowHandle>(&bDestroyed);
    EXPECT_EQ(Typed->RowName, FName("Sword"));
    Typed.reset();
    EXPECT_TRUE(bDestroyed);
    EXPECT_NE(UClass::FindClass("OstraTableRowBlueprintFunctionLibrary"), nullptr);
    EXPECT_TRUE(FModuleManager::Get().IsModuleRegistered("OstraTableRow"));
}
