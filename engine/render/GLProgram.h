#pragma once
// A linked GL ES 2 program. Attribute names and locations are fixed for every program:
// "a_position" 0, "a_color" 1, "a_texCoord" 2. Built-in uniforms, declared by the engine when a
// source does not declare them itself: in vertex shaders "CC_PMatrix" (projection), "CC_MVMatrix"
// and "CC_MVPMatrix"; in fragment shaders "CC_Texture0" (sampler on unit 0). The engine's vertex shaders pass
// "v_fragmentColor" (vec4) and "v_texCoord" (vec2) to fragment shaders. Fragment sources get a
// default float precision (mediump) unless they set one.
// Main thread only, with a current GL context.
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class GLProgram : public Ref {
 public:
  // Attribute locations bound before every link.
  enum { VERTEX_ATTRIB_POSITION = 0, VERTEX_ATTRIB_COLOR = 1, VERTEX_ATTRIB_TEX_COORD = 2 };

  static constexpr const char* ATTRIBUTE_NAME_POSITION = "a_position";
  static constexpr const char* ATTRIBUTE_NAME_COLOR = "a_color";
  static constexpr const char* ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";

  static constexpr const char* UNIFORM_NAME_P_MATRIX = "CC_PMatrix";
  static constexpr const char* UNIFORM_NAME_MV_MATRIX = "CC_MVMatrix";
  static constexpr const char* UNIFORM_NAME_MVP_MATRIX = "CC_MVPMatrix";
  static constexpr const char* UNIFORM_NAME_SAMPLER0 = "CC_Texture0";
  // Float threshold of the alpha-test programs: fragments with alpha <= it are discarded.
  static constexpr const char* UNIFORM_NAME_ALPHA_TEST_VALUE = "CC_alpha_value";
  // Uniforms of the uniform-colour program.
  static constexpr const char* UNIFORM_NAME_COLOR = "u_color";
  static constexpr const char* UNIFORM_NAME_POINT_SIZE = "u_pointSize";

  // Built-in programs of GLProgramCache.
  static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
  static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
  static constexpr const char* SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
  static constexpr const char* SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";
  static constexpr const char* SHADER_NAME_POSITION_U_COLOR = "ShaderPosition_uColor";
  static constexpr const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST = "ShaderPositionTextureColorAlphaTest";
  static constexpr const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MVP =
      "ShaderPositionTextureColorAlphaTest_noMVP";
  static constexpr const char* SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR = "ShaderPositionLengthTextureColor";
  // Alpha-only (A8) textures tinted by the vertex colour, as glyph textures need.
  static constexpr const char* SHADER_NAME_POSITION_TEXTURE_A8_COLOR = "ShaderPositionTextureA8Color";

  // Sources of the engine's vertex shaders, for programs that pair them with their own fragment.
  static const char* const POSITION_TEXTURE_COLOR_VERT;          // gl_Position = CC_MVPMatrix * a_position
  static const char* const POSITION_TEXTURE_COLOR_NO_MVP_VERT;   // gl_Position = CC_PMatrix * a_position
  static const char* const POSITION_TEXTURE_COLOR_FRAG;          // v_fragmentColor * texture

  struct Uniform {
    int location = -1;
    int size = 0;
    unsigned type = 0;
    std::string name;
  };

  // Compiled, linked and with uniforms looked up; autoreleased. Null (and one log line) on failure.
  static GLProgram* createWithByteArrays(const char* vertSource, const char* fragSource);
  // The same from two shader files resolved through FileUtils.
  static GLProgram* createWithFilenames(const std::string& vertFile, const std::string& fragFile);

  GLProgram() = default;
  ~GLProgram() override;

  // Compiles both shaders, attaches them and binds the three attribute locations; link() follows.
  // False (with the compiler's log) when a shader does not compile.
  bool initWithByteArrays(const char* vertSource, const char* fragSource);
  bool initWithFilenames(const std::string& vertFile, const std::string& fragFile);
  void bindAttribLocation(const std::string& name, unsigned index);
  // Links and looks the uniforms up; false (with the linker's log) on failure.
  bool link();
  // Refreshes the uniform table and built-in locations (link() already does it).
  void updateUniforms();
  // Makes it the current program (through the state cache).
  void use();

  // Sets the built-in matrices from the projection stack's top and `modelView`; uses the program.
  void setUniformsForBuiltins(const Mat4& modelView);
  // The same with the model-view stack's top.
  void setUniformsForBuiltins();

  // -1 when the program has no such active uniform / attribute.
  int getUniformLocation(const std::string& name) const;
  int getUniformLocationForName(const char* name) const { return getUniformLocation(name); }
  int getAttribLocation(const std::string& name) const;
  // Borrowed; null when absent.
  const Uniform* getUniform(const std::string& name) const;
  const std::unordered_map<std::string, Uniform>& getUniforms() const { return _uniforms; }

  // Setters for the current program (call use() first). Locations of -1 are ignored.
  void setUniformLocationWith1i(int location, int i1);
  void setUniformLocationWith1f(int location, float f1);
  void setUniformLocationWith2f(int location, float f1, float f2);
  void setUniformLocationWith3f(int location, float f1, float f2, float f3);
  void setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4);
  void setUniformLocationWith2fv(int location, const float* values, unsigned count);
  void setUniformLocationWith4fv(int location, const float* values, unsigned count);
  void setUniformLocationWithMatrix4fv(int location, const float* values, unsigned count);

  unsigned getProgram() const { return _program; }
  bool isLinked() const { return _linked; }

 private:
  bool compileShader(unsigned* shader, unsigned type, const char* source);

  unsigned _program = 0;
  unsigned _vertShader = 0;
  unsigned _fragShader = 0;
  bool _linked = false;
  int _locP = -1, _locMV = -1, _locMVP = -1, _locSampler0 = -1;
  std::unordered_map<std::string, Uniform> _uniforms;
};

}  // namespace engine
