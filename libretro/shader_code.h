// The renderer's GLSL 1.50 program: the vertex shader maps screen pixels (640 x 360, y downwards)
// to clip space and passes the texture coordinate on; the fragment shader tints the texture
// sample by the multiply colour. Every line is padded with blanks to 76 columns so that both
// sources keep one fixed shape, byte for byte.
#pragma once

namespace veltrano::core {

// clang-format off
inline constexpr char VertexShaderCode[] =
    "#version 150                                                                \n"
    "                                                                            \n"
    "in vec4 VertexInfo;                                                         \n"
    "out vec2 TextureCoordinate;                                                 \n"
    "                                                                            \n"
    "void main()                                                                 \n"
    "{                                                                           \n"
    "    gl_Position.x = (VertexInfo.x / (640.0/2.0)) - 1.0;                     \n"
    "    gl_Position.y = 1.0 - (VertexInfo.y / (360.0/2.0));                     \n"
    "    gl_Position.z = 0.0;                                                    \n"
    "    gl_Position.w = 1.0;                                                    \n"
    "    TextureCoordinate = VertexInfo.zw;                                      \n"
    "}                                                                           \n";

inline constexpr char FragmentShaderCode[] =
    "#version 150                                                                \n"
    "                                                                            \n"
    "uniform vec4 MultiplyColor;                                                 \n"
    "uniform sampler2D TextureUnit;                                              \n"
    "in vec2 TextureCoordinate;                                                  \n"
    "out vec4 FragColor;                                                         \n"
    "                                                                            \n"
    "void main()                                                                 \n"
    "{                                                                           \n"
    "    FragColor = MultiplyColor * texture( TextureUnit, TextureCoordinate );  \n"
    "}                                                                           \n";
// clang-format on

} // namespace veltrano::core
