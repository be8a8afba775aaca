// The README's wind shader, as a user copies it into an engine: compiled by the system's
// OpenGL driver, fed the attributes of an exported glTF file exactly as the file lays them
// out, run on every vertex of the bark and the leaves (transform feedback), and compared with
// the C++ arithmetic the preview shares (engine/wind_motion.h).
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/wind_data.h"
#include "engine/wind_motion.h"
#include "export/gltf_export.h"
#include "model/geometry.h"
#include "support/grown_tree.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace grove {
namespace {

// The GLSL block of the README's wind section.
std::string ReadmeShader() {
  const std::string readme = test::ReadAll(GROVECRAFT_SOURCE_DIR "/README.md");
  // The search for the fence starts at the section heading, so the block taken is the first GLSL
  // block after it. A missing heading gives npos, a find from npos gives npos again, and the check
  // below returns "".
  const std::size_t section = readme.find("## Wind data for engines");
  const std::size_t start = readme.find("```glsl\n", section);
  // The closing fence is sought only after the opening one's 8 characters ("```glsl\n"), so the
  // opening fence can never be taken as the end.
  const std::size_t end = readme.find("```\n", start + 8);
  if (section == std::string::npos || start == std::string::npos || end == std::string::npos)
    return "";
  // The body runs from 8 characters past the opening fence up to the closing fence. The length end
  // - start - 8 leaves both fences out.
  return readme.substr(start + 8, end - start - 8);
}

// The attributes as the shader names them, with the file's names.
struct Binding {
  const char* shader;
  const char* file;
};
// Each pair links a shader input to its glTF attribute key. Run binds through both names and skips
// inputs that the linked program lacks.
constexpr Binding Bindings[] = {{"position", "POSITION"},         {"normal", "NORMAL"},
                                {"windColour", "COLOR_0"},        {"windPivot", "_WIND_PIVOT"},
                                {"windDir", "_WIND_DIR"},         {"mainBend", "_WIND_MAIN_BEND"},
                                {"leafPhase", "_WIND_LEAF_PHASE"}};

int Components(int type) {
  // Any type other than scalar or VEC2 is read as three components.
  return type == TINYGLTF_TYPE_SCALAR ? 1 : type == TINYGLTF_TYPE_VEC2 ? 2 : 3;
}

// Element i of an accessor as floats, normalised integers decoded as glTF says.
std::vector<float> Element(const tinygltf::Model& m, int index, std::size_t i) {
  const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(index)];
  const tinygltf::BufferView& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
  // The address is buffer 0's start, plus the view and accessor offsets, plus i strides as
  // tinygltf reports the stride for this view.
  const unsigned char* at = m.buffers[0].data.data() + v.byteOffset + a.byteOffset +
                            i * static_cast<std::size_t>(a.ByteStride(v));
  std::vector<float> out;
  for (int c = 0; c < Components(a.type); ++c) {
    if (a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
      float f;
      std::memcpy(&f, at + 4 * c, 4);
      out.push_back(f);
    } else if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
      // Normalised unsigned bytes map 0..255 onto 0..1, so 255 gives 1.0 and 128 about 0.502.
      out.push_back(at[c] / 255.0f);
    } else {
      // Every other component type is read as a signed byte. It is divided by 127 and clamped, so
      // -128 gives -1.0 rather than -1.008, and 127 gives 1.0.
      out.push_back(std::max(static_cast<signed char>(at[c]) / 127.0f, -1.0f));
    }
  }
  return out;
}

class ReadmeWindShader : public ::testing::Test {
 protected:
  void SetUp() override {
    QSurfaceFormat format;
    format.setVersion(3, 3);
    // Transform feedback and vertex array objects, which Run needs, are core features of a 3.3
    // core context.
    format.setProfile(QSurfaceFormat::CoreProfile);
    context_.setFormat(format);
    ASSERT_TRUE(context_.create());
    // The surface takes the format the context actually got, so makeCurrent can pair the two.
    surface_.setFormat(context_.format());
    surface_.create();
    ASSERT_TRUE(context_.makeCurrent(&surface_));
    // These functions work only while context_ is current. TearDown releases the context.
    gl_ = context_.extraFunctions();
  }
  void TearDown() override { context_.doneCurrent(); }

  // Compiles and links the shader with gl_Position captured; 0 and a failure when it does not.
  GLuint Program(const std::string& source) {
    const GLuint shader = gl_->glCreateShader(GL_VERTEX_SHADER);
    const char* text = source.c_str();
    gl_->glShaderSource(shader, 1, &text, nullptr);
    gl_->glCompileShader(shader);
    GLint ok = 0;
    gl_->glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    char log[4096] = {};
    gl_->glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    EXPECT_TRUE(ok) << log;
    const GLuint program = gl_->glCreateProgram();
    gl_->glAttachShader(program, shader);
    const char* captured[] = {"gl_Position"};
    // Captured varyings take effect at the next link, so this call has to come before
    // glLinkProgram.
    gl_->glTransformFeedbackVaryings(program, 1, captured, GL_INTERLEAVED_ATTRIBS);
    gl_->glLinkProgram(program);
    gl_->glGetProgramiv(program, GL_LINK_STATUS, &ok);
    gl_->glGetProgramInfoLog(program, sizeof log, nullptr, log);
    EXPECT_TRUE(ok) << log;
    // The shader is only flagged for deletion here; it stays attached to the linked program.
    gl_->glDeleteShader(shader);
    // ok now holds the link status, so a failed link returns 0. A failed compile has already been
    // reported above.
    return ok ? program : 0;
  }

  // Runs the program on every vertex of a primitive, its attributes read from the file's
  // buffer as the accessors describe them; the moved positions.
  std::vector<float> Run(GLuint program, const tinygltf::Model& m, const tinygltf::Primitive& p) {
    const std::vector<unsigned char>& buffer = m.buffers[0].data;
    GLuint vao = 0, data = 0, feedback = 0;
    gl_->glGenVertexArrays(1, &vao);
    gl_->glBindVertexArray(vao);
    gl_->glGenBuffers(1, &data);
    gl_->glBindBuffer(GL_ARRAY_BUFFER, data);
    // The whole file buffer is uploaded once. Each attribute pointer below is a byte offset into
    // it.
    gl_->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer.size()), buffer.data(),
                      GL_STATIC_DRAW);
    // The vertex count comes from POSITION's accessor, and every bound attribute is read for that
    // many vertices.
    const std::size_t count =
        m.accessors[static_cast<std::size_t>(p.attributes.at("POSITION"))].count;
    for (const Binding& b : Bindings) {
      const GLint location = gl_->glGetAttribLocation(program, b.shader);
      // An input that the shader does not declare, or that the driver optimised away, has location
      // -1 and is skipped.
      if (location < 0) continue;
      const auto it = p.attributes.find(b.file);
      if (it == p.attributes.end()) {  // the bark has no leaf phase
        // The array stays disabled, so the shader reads this constant generic value 0 for every
        // vertex.
        gl_->glVertexAttrib1f(static_cast<GLuint>(location), 0);
        continue;
      }
      const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(it->second)];
      const tinygltf::BufferView& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
      gl_->glEnableVertexAttribArray(static_cast<GLuint>(location));
      // glTF component type codes are the OpenGL enum values, so the accessor's componentType
      // passes straight through.
      gl_->glVertexAttribPointer(static_cast<GLuint>(location), Components(a.type),
                                 static_cast<GLenum>(a.componentType),
                                 a.normalized ? GL_TRUE : GL_FALSE, a.ByteStride(v),
                                 reinterpret_cast<const void*>(v.byteOffset + a.byteOffset));
    }
    gl_->glGenBuffers(1, &feedback);
    gl_->glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, feedback);
    // Each vertex needs 16 bytes, one vec4 gl_Position; 1000 vertices need 16000 bytes.
    gl_->glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, static_cast<GLsizeiptr>(16 * count), nullptr,
                      GL_STATIC_READ);
    gl_->glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, feedback);
    // Discarding rasterisation runs only the vertex stage, and nothing is drawn.
    gl_->glEnable(GL_RASTERIZER_DISCARD);
    gl_->glUseProgram(program);
    // Each point is one vertex fed once and in order, so output i belongs to vertex i.
    gl_->glBeginTransformFeedback(GL_POINTS);
    gl_->glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(count));
    gl_->glEndTransformFeedback();
    gl_->glDisable(GL_RASTERIZER_DISCARD);
    std::vector<float> out(4 * count);
    const void* mapped = gl_->glMapBufferRange(
        GL_TRANSFORM_FEEDBACK_BUFFER, 0, static_cast<GLsizeiptr>(16 * count), GL_MAP_READ_BIT);
    EXPECT_NE(mapped, nullptr);
    if (mapped) std::memcpy(out.data(), mapped, 16 * count);
    gl_->glUnmapBuffer(GL_TRANSFORM_FEEDBACK_BUFFER);
    gl_->glDeleteBuffers(1, &feedback);
    gl_->glDeleteBuffers(1, &data);
    gl_->glDeleteVertexArrays(1, &vao);
    // The error flag covers every call since the last check, so it also catches a bad attribute
    // pointer.
    EXPECT_EQ(gl_->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return out;
  }

  QOpenGLContext context_;
  QOffscreenSurface surface_;
  QOpenGLExtraFunctions* gl_ = nullptr;
};

TEST_F(ReadmeWindShader, MovesTheExportedTreeAsTheSharedArithmeticDoes) {
  const std::string source = ReadmeShader();
  ASSERT_FALSE(source.empty()) << "no GLSL block in the README's wind section";
  const GLuint program = Program(source);
  ASSERT_NE(program, 0u);

  Tree tree = test::GrownDefaultTree(7);
  test::RecordingUi ui;
  test::TempFolder dir;
  ASSERT_TRUE(OutputGLTFFileTo(tree, ui, dir.File("tree.glb")));
  tinygltf::Model m;
  std::string error, warning;
  tinygltf::TinyGLTF loader;
  // This loader accepts every image without decoding it, so loading does not depend on any texture
  // data.
  loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int,
                           const unsigned char*, int, void*) { return true; },
                        nullptr);
  ASSERT_TRUE(loader.LoadBinaryFromFile(&m, &error, &warning, dir.File("tree.glb"))) << error;

  WindMotion motion;
  // The uniform below gets the raw (0.8, 0, -0.6), whose length is already 1 (0.64 + 0.36). Both
  // sides therefore use the same direction.
  motion.Wind = Normalize({0.8, 0, -0.6});
  motion.Strength = 0.9;
  // The bend scales with the tree's height. The same value goes to uBendAmount below.
  motion.BendAmount = 0.03 * tree.TreeHeight;
  const double time = 1.37;
  gl_->glUseProgram(program);
  // With an identity matrix, gl_Position's xyz is the moved model-space position that WindPosition
  // returns.
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  gl_->glUniformMatrix4fv(gl_->glGetUniformLocation(program, "uModelViewProjection"), 1, GL_FALSE,
                          identity);
  gl_->glUniform3f(gl_->glGetUniformLocation(program, "uWind"), 0.8f, 0, -0.6f);
  gl_->glUniform1f(gl_->glGetUniformLocation(program, "uStrength"), 0.9f);
  gl_->glUniform1f(gl_->glGetUniformLocation(program, "uTime"), static_cast<float>(time));
  gl_->glUniform1f(gl_->glGetUniformLocation(program, "uBendAmount"),
                   static_cast<float>(motion.BendAmount));

  for (const tinygltf::Mesh& mesh : m.meshes) {
    // Meshes whose names contain "_LOD" are skipped.
    if (mesh.name.find("_LOD") != std::string::npos) continue;
    SCOPED_TRACE(mesh.name);
    // Only the first primitive of each mesh is run and compared.
    const tinygltf::Primitive& p = mesh.primitives.at(0);
    const std::vector<float> moved = Run(program, m, p);
    const auto attribute = [&](const char* name, std::size_t i) {
      const auto it = p.attributes.find(name);
      // A missing attribute reads as a single 0, the same constant the shader was given in Run.
      return it == p.attributes.end() ? std::vector<float>{0} : Element(m, it->second, i);
    };
    double most = 0;
    const std::size_t count = moved.size() / 4;
    for (std::size_t i = 0; i < count; ++i) {
      const auto v = [&](const char* name) {
        const std::vector<float> e = attribute(name, i);
        // Missing components are padded with 0, so a scalar s becomes (s, 0, 0).
        return Vector3{e[0], e.size() > 1 ? e[1] : 0.0, e.size() > 2 ? e[2] : 0.0};
      };
      const std::vector<float> colour = attribute("COLOR_0", i);
      WindVertex w;
      // COLOR_0, the shader's windColour, carries flutter, branch phase and branch sway in its
      // first three channels.
      w.Flutter = colour[0];
      w.BranchPhase = colour[1];
      w.BranchSway = colour[2];
      w.Pivot = v("_WIND_PIVOT");
      w.Direction = v("_WIND_DIR");
      w.MainBend = attribute("_WIND_MAIN_BEND", i)[0];
      w.LeafPhase = attribute("_WIND_LEAF_PHASE", i)[0];
      const Vector3 from = v("POSITION");
      const Vector3 want = WindPosition(from, v("NORMAL"), w, motion, time);
      const Vector3 got{moved[4 * i], moved[4 * i + 1], moved[4 * i + 2]};
      // The tolerance scales with the height; for a 10-unit tree it is 0.002. The ASSERT stops at
      // the first vertex that differs.
      ASSERT_LT(Length(Subtract(got, want)), 2e-4 * tree.TreeHeight) << "vertex " << i;
      // most records the largest move of any vertex in this mesh.
      most = std::max(most, Length(Subtract(got, from)));
      if (mesh.name.ends_with("_Bark") && i == 0) {
        // Bark vertex 0 must move less than 1e-5.
        EXPECT_LT(Length(Subtract(got, from)), 1e-5);  // the trunk base stands still
      }
    }
    // The largest move must exceed 1% of the height, 0.1 for a 10-unit tree. A shader that moved
    // nothing would otherwise match a C++ side that also moved nothing.
    EXPECT_GT(most, 0.01 * tree.TreeHeight);
  }
  gl_->glDeleteProgram(program);
}

}  // namespace
}  // namespace grove
