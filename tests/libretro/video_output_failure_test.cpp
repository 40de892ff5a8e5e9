// Failures the renderer reports: entry points the frontend cannot resolve, shaders that do
// not compile or link, and textures OpenGL refuses. Failures are provoked in the real driver
// by replacing one entry point with one that hands OpenGL bad input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "libretro/shader_code.h"
#include "tests/libretro/video_fixture.h"

namespace {

using namespace testing_support;
using ::testing::StartsWith;
using veltrano::core::GL;

// LoadGLFunctions must resolve every name before storing any. One unresolved name raises, logs one
// error line and leaves the earlier entries as they were.
TEST(GLFunctionsTest, NameTheFrontendCannotResolveIsAnErrorAndLeavesTheTableAlone) {
    EGLTestContext context;
    veltrano::core::LoadGLFunctions(EGLTestContext::GetProcAddress);
    ASSERT_NE(GL.ActiveTexture, nullptr);

    LogCapture log;
    // Resolved before the missing name, so a table filled on the way would show it.
    GL.ActiveTexture = nullptr;
    // Resolves every name through the real context except glBlendEquation, for which it answers
    // null, as an unresolvable name would.
    const auto resolveAllButOne = [](const char* name) -> retro_proc_address_t {
        return std::strcmp(name, "glBlendEquation") == 0 ? nullptr : EGLTestContext::GetProcAddress(name);
    };
    try {
        veltrano::core::LoadGLFunctions(resolveAllButOne);
        FAIL() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "OpenGL function not found: glBlendEquation");
    }
    // Still the null set above: the failed load wrote nothing into the table, not even the names
    // resolved before the missing one.
    EXPECT_EQ(GL.ActiveTexture, nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Level, RETRO_LOG_ERROR);
}

// Replaces the shader source that the renderer hands OpenGL with broken code.
struct ShaderFailureCase {
    std::string Name;
    const char* Replaced;
    const char* Replacement;
    std::string LogLine;
    size_t ShadersCreated; // a failed vertex shader ends the work before the fragment shader

    friend void PrintTo(const ShaderFailureCase& value, std::ostream* out) { *out << value.Name; }
};

class ShaderFailureTest : public VideoOutputTest, public ::testing::WithParamInterface<ShaderFailureCase> {
  protected:
    ShaderFailureTest() {
        // The static hooks below have no test object, so they reach the current case through this
        // pointer.
        Case = &GetParam();
        RealShaderSource = GL.ShaderSource;
        // Each entry point is swapped after the base constructor loaded the real table, and the
        // real function is kept for forwarding.
        GL.ShaderSource = SubstituteSource;
        RealCreateShader = GL.CreateShader;
        GL.CreateShader = RecordCreatedShader;
        RealDeleteShader = GL.DeleteShader;
        GL.DeleteShader = RecordDeletedShader;
        CreatedShaders.clear();
        DeletedShaders.clear();
    }

    static inline const ShaderFailureCase* Case = nullptr;
    static inline std::set<GLuint> CreatedShaders, DeletedShaders;
    static inline PFNGLSHADERSOURCEPROC RealShaderSource = nullptr;
    static inline PFNGLCREATESHADERPROC RealCreateShader = nullptr;
    static inline PFNGLDELETESHADERPROC RealDeleteShader = nullptr;

    static void SubstituteSource(GLuint shader, GLsizei count, const GLchar* const* code,
                                 const GLint* length) {
        const GLchar* replacement = Case->Replacement;
        // The match compares pointers, not text, so only the renderer's own source constant is
        // swapped; any other source passes through unchanged.
        RealShaderSource(shader, count, code[0] == Case->Replaced ? &replacement : code, length);
    }
    static GLuint RecordCreatedShader(GLenum type) {
        const GLuint shader = RealCreateShader(type);
        // Sets of names let the test check that every shader created is also deleted, whatever the
        // order.
        CreatedShaders.insert(shader);
        return shader;
    }
    static void RecordDeletedShader(GLuint shader) {
        DeletedShaders.insert(shader);
        RealDeleteShader(shader);
    }
};

TEST_P(ShaderFailureTest, LogsTheCompilerMessageDeletesTheShadersAndRaises) {
    EXPECT_FALSE(Video.CompileShaderProgram());
    // A vertex failure comes before the fragment shader exists, so one shader is created. The
    // fragment and link failures come after both shaders were created, so two are.
    EXPECT_EQ(CreatedShaders.size(), GetParam().ShadersCreated);
    EXPECT_EQ(DeletedShaders, CreatedShaders);
    ASSERT_FALSE(Log.Lines().empty());
    const std::string& message = Log.Lines().back().Text;
    EXPECT_THAT(message, StartsWith(GetParam().LogLine));
    EXPECT_GT(message.size(), GetParam().LogLine.size()) << "the compiler's own message is missing";
    // The compiler's message is logged at info level; only the final error at the end of the test
    // carries error level.
    EXPECT_EQ(Log.Lines().back().Level, RETRO_LOG_INFO);

    // Cleared so that the last line checked below comes from InitRendering alone.
    Log.Clear();
    try {
        // InitRendering runs the same failing compile, but turns the false result into an
        // exception and an error line.
        Video.InitRendering();
        FAIL() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Cannot compile GLSL shader program");
    }
    EXPECT_EQ(Log.Lines().back(), (LoggedLine{RETRO_LOG_ERROR, "Cannot compile GLSL shader program"}));
}

// Uses an undeclared name, so it fails to compile in whichever stage it replaces.
constexpr const char* BrokenShader = "#version 150\nvoid main() { gl_Position = undeclared; }\n";
// Declares the vertex shader's output with another type, which only linking notices.
constexpr const char* MismatchedFragmentShader =
    "#version 150\n"
    "in vec3 TextureCoordinate;\n"
    "out vec4 FragColor;\n"
    "void main() { FragColor = vec4(TextureCoordinate, 1.0); }\n";

INSTANTIATE_TEST_SUITE_P(
    Failures, ShaderFailureTest,
    ::testing::Values(ShaderFailureCase{"Vertex", veltrano::core::VertexShaderCode, BrokenShader,
                                        "ERROR: Vertex shader compilation failed: ", 1},
                      ShaderFailureCase{"Fragment", veltrano::core::FragmentShaderCode, BrokenShader,
                                        "ERROR: Fragment shader compilation failed: ", 2},
                      ShaderFailureCase{"Link", veltrano::core::FragmentShaderCode, MismatchedFragmentShader,
                                        "ERROR: Linking shader program failed: ", 2}),
    [](const auto& info) { return info.param.Name; });

// Hands OpenGL a texture upload with an internal format that does not exist.
class TextureFailureTest : public VideoOutputTest {
  protected:
    static inline PFNGLTEXIMAGE2DPROC RealTexImage2D = nullptr;
    static void InvalidTexImage2D(GLenum target, GLint level, GLint, GLsizei width, GLsizei height,
                                  GLint border, GLenum format, GLenum type, const void* pixels) {
        // Every argument except the internal format reaches the driver unchanged.
        RealTexImage2D(target, level, 0x7FFF, width, height, border, format, type, pixels);
    }
    void RefuseUploads() {
        RealTexImage2D = GL.TexImage2D;
        // Only uploads made after this call fail, so calling it after StartFrame lets the white
        // texture of set-up succeed.
        GL.TexImage2D = InvalidTexImage2D;
    }
    void ExpectError(const std::function<void()>& operation, const std::string& text) {
        try {
            operation();
            // ADD_FAILURE is used rather than FAIL, so the log check below still runs when nothing
            // was raised.
            ADD_FAILURE() << "no error raised";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), text);
        }
        // The error text must also be the last line logged, at error level.
        EXPECT_EQ(Log.Lines().back(), (LoggedLine{RETRO_LOG_ERROR, text}));
    }
};

TEST_F(TextureFailureTest, WhiteTextureThatOpenGLRefusesStopsTheSetUp) {
    // Uploads are refused before InitRendering, so set-up's first upload, the white texture, is
    // the one that fails.
    RefuseUploads();
    ExpectError([this] { Video.InitRendering(); }, "Could not create 1x1 white texture to draw solid colors");
}

TEST_F(TextureFailureTest, RefusedUploadRaisesAndTheNameIsReleasedLaterLikeAnyOther) {
    StartFrame();
    RefuseUploads();
    const TextureImage image(Red);
    ExpectError([&] { Video.LoadTexture(4, image.Pixels.data()); },
                "Could not create an OpenGL texture from pixel data");

    Log.Clear();
    // The name was generated before the upload failed and stays in slot 4, so unloading it logs
    // one release with a nonzero name.
    Video.UnloadTexture(4);
    ASSERT_EQ(Log.Lines().size(), 1u);
    EXPECT_THAT(Log.Lines()[0].Text,
                ::testing::MatchesRegex("Releasing OpenGL texture with ID = [1-9][0-9]*"));
}

} // namespace
