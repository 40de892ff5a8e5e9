// The renderer's life: its shader sources, set-up with its log, texture loading and release,
// tear-down that releases every OpenGL object once, and the error probe used after a
// snapshot load.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "libretro/shader_code.h"
#include "tests/libretro/video_fixture.h"

namespace {

using namespace testing_support;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;
using veltrano::core::GL;

// One shader source and its expected lines, without padding.
struct ShaderCase {
    std::string Name;
    const char* Code;
    std::vector<std::string> Lines;

    friend void PrintTo(const ShaderCase& value, std::ostream* out) { *out << value.Name; }
};

class ShaderSourceTest : public ::testing::TestWithParam<ShaderCase> {};

TEST_P(ShaderSourceTest, EveryLineIsPaddedTo76ColumnsAndEndsWithALineFeed) {
    const std::string code = GetParam().Code;
    // Every line takes 77 characters, 76 columns plus a line feed. So the 13 vertex lines give
    // 1001 characters, and no line may be longer than 76 columns.
    ASSERT_EQ(code.size(), GetParam().Lines.size() * 77);
    std::istringstream lines(code);
    std::string line;
    for (const std::string& expected : GetParam().Lines) {
        ASSERT_TRUE(std::getline(lines, line));
        // getline drops the line feed, so each line read must be the expected text padded with
        // spaces to 76 columns.
        EXPECT_EQ(line, expected + std::string(76 - expected.size(), ' '));
    }
    EXPECT_EQ(code.back(), '\n');
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ShaderSourceTest,
    ::testing::Values(
        ShaderCase{"Vertex",
                   veltrano::core::VertexShaderCode,
                   {"#version 150", "", "in vec4 VertexInfo;", "out vec2 TextureCoordinate;", "",
                    "void main()", "{", "    gl_Position.x = (VertexInfo.x / (640.0/2.0)) - 1.0;",
                    "    gl_Position.y = 1.0 - (VertexInfo.y / (360.0/2.0));", "    gl_Position.z = 0.0;",
                    "    gl_Position.w = 1.0;", "    TextureCoordinate = VertexInfo.zw;", "}"}},
        ShaderCase{"Fragment",
                   veltrano::core::FragmentShaderCode,
                   {"#version 150", "", "uniform vec4 MultiplyColor;", "uniform sampler2D TextureUnit;",
                    "in vec2 TextureCoordinate;", "out vec4 FragColor;", "", "void main()", "{",
                    "    FragColor = MultiplyColor * texture( TextureUnit, "
                    "TextureCoordinate );",
                    "}"}}),
    [](const auto& info) { return info.param.Name; });

std::string ContextString(GLenum name) {
    // glGetString returns unsigned bytes; the cast turns them into a std::string for building the
    // expected log lines.
    return reinterpret_cast<const char*>(glGetString(name));
}

GLuint Binding(GLenum binding) {
    // glGetIntegerv reports bound names as signed integers, so they are read back as GLuint to
    // compare with the logged IDs.
    GLint name = 0;
    glGetIntegerv(binding, &name);
    return static_cast<GLuint>(name);
}

TEST_F(VideoOutputTest, ConstructionMakesNoOpenGLCall) {
    const veltrano::core::GLFunctions loaded = GL;
    // The fixture already loaded the table, so it is saved and put back around the empty one. With
    // every entry point null, a construction that ends without a crash shows it called no OpenGL
    // function.
    GL = {}; // any call would now crash
    { veltrano::core::VideoOutput unused; }
    GL = loaded;
    EXPECT_TRUE(Log.Lines().empty());
}

// Each set-up step logs one line. The linked program's ID must match GL_CURRENT_PROGRAM, so set-up
// leaves that program in use.
TEST_F(VideoOutputTest, InitRenderingLogsItsStepsAndLeavesTheDefaultState) {
    Video.InitRendering();
    EXPECT_THAT(
        Log.Texts(),
        ElementsAre(
            "Initializing rendering", "OpenGL context info:", "Version: " + ContextString(GL_VERSION),
            "Vendor: " + ContextString(GL_VENDOR), "Renderer: " + ContextString(GL_RENDERER),
            "GLSL version: " + ContextString(GL_SHADING_LANGUAGE_VERSION), "Compiling GLSL shader program",
            "Compiling shader program", MatchesRegex("Vertex shader compiled successfully! ID = [1-9][0-9]*"),
            MatchesRegex("Fragment shader compiled successfully! ID = [1-9][0-9]*"),
            "Shader program linked successfully! ID = " + std::to_string(Binding(GL_CURRENT_PROGRAM)),
            "Finding variables in shader program", "Creating vertex arrays and buffers",
            "Creating white texture", "Finished creating white texture", "Initializing vertex info buffer",
            "Initializing vertex index buffer", "Finished initializing rendering"));
    // Every set-up step logs at info level.
    for (const LoggedLine& line : Log.Lines())
        EXPECT_EQ(line.Level, RETRO_LOG_INFO) << line.Text;
    // After set-up the renderer reports a white tint, alpha blending and slot -1 selected, with
    // blending enabled and no OpenGL error left.
    EXPECT_EQ(Video.GetMultiplyColor(), White);
    EXPECT_EQ(Video.GetBlendingMode(), V32::BlendingAlpha);
    EXPECT_EQ(Video.GetSelectedTexture(), -1);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(VideoOutputTest, TexturesLoadAndReleaseWithTheirLogLines) {
    StartFrame();
    Log.Clear();
    // Unloading a slot that holds nothing logs nothing, for slot -1 as for an ordinary slot.
    Video.UnloadTexture(-1);
    Video.UnloadTexture(12);
    EXPECT_TRUE(Log.Lines().empty());

    Video.LoadTexture(12, TextureImage(Red).Pixels.data());
    const GLuint texture = Binding(GL_TEXTURE_BINDING_2D); // a loaded texture stays bound
    ASSERT_TRUE(glIsTexture(texture));
    Video.UnloadTexture(12);
    // The second unload finds the slot empty and adds no line.
    Video.UnloadTexture(12);
    EXPECT_THAT(Log.Texts(), ElementsAre("Loading texture with ID = 12",
                                         "Releasing OpenGL texture with ID = " + std::to_string(texture)));
    EXPECT_FALSE(glIsTexture(texture));
}

TEST_F(VideoOutputTest, DestroyReleasesEveryObjectOnceAndRenderingCanStartAgain) {
    Video.InitRendering();
    // InitRendering leaves its white texture bound, which is how its name is read here.
    const GLuint white = Binding(GL_TEXTURE_BINDING_2D);
    Video.BeginFrame();
    // BeginFrame binds the program, the vertex array and both buffers, so their names are read
    // from those bindings.
    const GLuint program = Binding(GL_CURRENT_PROGRAM), vertexArray = Binding(GL_VERTEX_ARRAY_BINDING),
                 vertices = Binding(GL_ARRAY_BUFFER_BINDING),
                 indices = Binding(GL_ELEMENT_ARRAY_BUFFER_BINDING);
    Video.LoadTexture(-1, TextureImage(Red).Pixels.data());
    const GLuint bios = Binding(GL_TEXTURE_BINDING_2D);
    Video.LoadTexture(255, TextureImage(Green).Pixels.data());
    const GLuint last = Binding(GL_TEXTURE_BINDING_2D);
    Log.Clear();

    Video.Destroy();
    const auto released = [](GLuint name) {
        return "Releasing OpenGL texture with ID = " + std::to_string(name);
    };
    // Textures are released in the order white, slot -1, slot 255, followed by the buffers, the
    // vertex arrays and the program.
    EXPECT_THAT(Log.Texts(),
                ElementsAre("Destroying video context", "Releasing all textures", released(white),
                            released(bios), released(last), "Deleting OpenGL vertex buffers",
                            "Destroying OpenGL vertex arrays", "Deleting shader program"));
    for (GLuint texture : {white, bios, last})
        EXPECT_FALSE(glIsTexture(texture)) << texture;
    EXPECT_FALSE(glIsBuffer(vertices));
    EXPECT_FALSE(glIsBuffer(indices));
    EXPECT_FALSE(glIsVertexArray(vertexArray));
    // Still the current program, so OpenGL only marks it for deletion.
    GLint deleted = GL_FALSE;
    // A GL_DELETE_STATUS of true shows that the delete call was made even though the program name
    // is still valid.
    glGetProgramiv(program, GL_DELETE_STATUS, &deleted);
    EXPECT_EQ(deleted, GL_TRUE);

    Log.Clear();
    // A second Destroy, with nothing left to release, logs nothing.
    Video.Destroy();
    EXPECT_TRUE(Log.Lines().empty());

    // A new context reset sets everything up again; textures come back with the next load.
    StartFrame();
    // An 8 x 8 red square shows that set-up, loading and drawing all work again after Destroy.
    Video.LoadTexture(-1, TextureImage(Red).Pixels.data());
    Video.SelectTexture(-1);
    Video.AddQuadToQueue(Quad({0, 0, 8, 8}, {0, 0, 1, 1}));
    Video.RenderQuadQueue();
    EXPECT_EQ(FindColor(Context.ReadPixels(), Red), (ColorArea{0, 0, 7, 7, 64}));
}

TEST_F(VideoOutputTest, ErrorProbeReportsAndDiscardsPendingErrors) {
    StartFrame();
    EXPECT_FALSE(Video.IsErrorPending());
    // Two different errors are queued, and one discard must clear both.
    glEnable(0xFFFF);                       // invalid enum
    glBindTexture(GL_TEXTURE_2D, 0x7FFFFF); // a name never generated: invalid operation
    Video.DiscardPendingErrors();
    EXPECT_FALSE(Video.IsErrorPending());

    glEnable(0xFFFF);
    // A single new error after the discard is reported again.
    EXPECT_TRUE(Video.IsErrorPending());
}

} // namespace
