// The standalone shared core, loaded the way any libretro frontend loads it.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "libretro/retro_abi.h"

namespace {

TEST(SharedCore, ExportsTheEntryPoints) {
    void* core = dlopen(VELTRANO_SHARED_CORE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(core, nullptr) << dlerror();
    const auto apiVersion = reinterpret_cast<unsigned (*)()>(dlsym(core, "retro_api_version"));
    const auto systemInfo =
        reinterpret_cast<void (*)(retro_system_info*)>(dlsym(core, "retro_get_system_info"));
    ASSERT_NE(apiVersion, nullptr);
    ASSERT_NE(systemInfo, nullptr);
    EXPECT_EQ(apiVersion(), 1u);
    retro_system_info info{};
    systemInfo(&info);
    EXPECT_STREQ(info.library_name, "V32");
    EXPECT_STREQ(info.library_version, VELTRANO_VERSION);
    // Zipped packages go to the core unopened: its own reader finds the cartridge inside.
    EXPECT_STREQ(info.valid_extensions, "v32|V32|zip");
    EXPECT_TRUE(info.need_fullpath);
    EXPECT_TRUE(info.block_extract);
    // Internal names stay hidden: a frontend sees nothing but the libretro interface.
    EXPECT_EQ(dlsym(core, "_ZN12veltrano4core4CoreEv"), nullptr);
    dlclose(core);
}

} // namespace
