/*
 * Holds the process's single GL table and fills it from the macro list. Each name is resolved into
 * a local copy, which replaces GL as a whole only after every lookup has succeeded.
 */
#include "libretro/gl_functions.h"

#include <string>

#include "libretro/logging.h"

namespace veltrano::core {

GLFunctions GL;

void LoadGLFunctions(retro_hw_get_proc_address_t getProcAddress) {
    GLFunctions loaded;
#define VELTRANO_GL_RESOLVE(type, name)                                                                      \
    loaded.name = reinterpret_cast<type>(getProcAddress("gl" #name));                                        \
    if (!loaded.name) THROW("OpenGL function not found: gl" #name);
    // Expands to one resolve-and-check step per listed entry, in list order, so the error names
    // the first entry in that order that is missing.
    VELTRANO_GL_FUNCTIONS(VELTRANO_GL_RESOLVE)
#undef VELTRANO_GL_RESOLVE
    GL = loaded;
}

} // namespace veltrano::core
