#include "preview/gl_preview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointer>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include <atomic>
#include <utility>

#include <GL/gl.h>
#include <GL/glu.h>

#include "preview/preview_lists.h"
#include "preview/preview_surface.h"
#include "preview/preview_textures.h"
#include "preview/preview_uploader.h"
#include "preview/preview_window.h"

namespace grove {

namespace {

// The room of a buffer, and how many fills in a row have used under a quarter of it.
struct BufferRoom {
  std::size_t Bytes = 0;
  int SpareFills = 0;
};

// The buffers a part is drawn from: its vertices and its indices.
struct GpuBuffers {
  GLuint Vertex = 0;
  GLuint Index = 0;
  BufferRoom VertexRoom;
  BufferRoom IndexRoom;
};

// A part of the model in the context's buffers, with what its lists and set-up draw with:
// the colours and pictures are taken when the part is uploaded, as a build always took them.
struct GpuPart {
  PreviewPartKind Kind = PreviewPartKind::None;
  GpuBuffers Buffers;
  std::vector<PreviewList> Lists;
  bool Textured = false;  // mesh: a bark picture is loaded; leaves: a leaf picture is
  std::array<float, 3> Plain{1, 1, 1};
  int LeafCount = 0;
  std::size_t VertexCount = 0;
  GLuint WindBuffer = 0;  // the vertices' wind data (PreviewWind), when HasWind
  BufferRoom WindRoom;
  bool HasWind = false;

  int BlockSize() const {
    return Kind == PreviewPartKind::None ? 0 : static_cast<int>(Lists.size());
  }
};

struct GLPreview {
  OpenGLPreviewState State;
  QPointer<PreviewSurface> Surface;  // the surface whose context holds the names below
  GpuPart Branches;
  GpuPart Leaves;
  GLuint AxesList = 0;
  GLuint GridList = 0;
  GLuint BarkTexture = 0;
  GLuint LeafTexture = 0;
  int LastWidth = 0;
  int LastHeight = 0;
  PreviewGeometry Fill;  // the arrays of the builds made on the window's thread
  // The other buffers of each part, which the uploader fills while the preview draws from
  // the part's own; the build that follows takes them in turn.
  GpuBuffers SpareBranches;
  GpuBuffers SpareLeaves;
  bool SpareFilled = false;  // for the stage filled ahead
  // The stage whose arrays were filled ahead (FillPreviewAhead, on another thread; the
  // window may close meanwhile).
  std::atomic<int> FilledAhead{-1};
  // The wind: wanted (the window's Wind box), the vertex program that moves the parts, the
  // tree's size in model units, and the clock the wind's time runs on.
  bool WindWanted = false;
  GLuint WindProgram = 0;
  bool WindProgramFailed = false;
  double UnitsPerMetre = 1, Height = 1;
  QElapsedTimer WindClock;
  double FrameWindTime = 0;  // the time the frame being drawn shows
};

GLPreview& Module() {
  static GLPreview module;
  return module;
}

QOpenGLFunctions& Gl() {
  return *QOpenGLContext::currentContext()->functions();
}

void BuildAxesList() {
  GLPreview& m = Module();
  if (m.AxesList != 0) glDeleteLists(m.AxesList, 1);
  m.AxesList = glGenLists(1);
  glNewList(m.AxesList, GL_COMPILE);
  glDisable(GL_TEXTURE_2D);
  glBegin(GL_LINES);
  const auto arrow = [](float x, float y, float z,
                        std::initializer_list<std::array<float, 3>> heads) {
    glVertex3f(0, 0, 0);
    glVertex3f(x, y, z);
    for (const auto& h : heads) {
      glVertex3f(x, y, z);
      glVertex3f(h[0], h[1], h[2]);
    }
  };
  glColor3f(1, 0, 0);
  arrow(0.2f, 0, 0,
        {{0.17f, 0.015f, 0}, {0.17f, -0.015f, 0}, {0.17f, 0, 0.015f}, {0.17f, 0, -0.015f}});
  glColor3f(0, 0, 1);
  arrow(0, 0.2f, 0,
        {{0, 0.17f, 0.015f}, {0, 0.17f, -0.015f}, {0.015f, 0.17f, 0}, {-0.015f, 0.17f, 0}});
  glColor3f(0, 1, 0);
  arrow(0, 0, 0.2f,
        {{0, 0.015f, 0.17f}, {0, -0.015f, 0.17f}, {0.015f, 0, 0.17f}, {-0.015f, 0, 0.17f}});
  glEnd();
  glEndList();
}

void BuildGridList() {
  GLPreview& m = Module();
  if (m.GridList != 0) glDeleteLists(m.GridList, 1);
  m.GridList = glGenLists(1);
  glNewList(m.GridList, GL_COMPILE);
  glDisable(GL_TEXTURE_2D);
  glBegin(GL_LINES);
  glColor3f(0.25f, 1, 0.25f);
  for (int i = -9; i <= 9; ++i) {
    glVertex3f(i / 12.0f, 0, -0.75f);
    glVertex3f(i / 12.0f, 0, 0.75f);
  }
  glColor3f(1, 0.25f, 0.25f);
  for (int i = -9; i <= 9; ++i) {
    glVertex3f(-0.75f, 0, i / 12.0f);
    glVertex3f(0.75f, 0, i / 12.0f);
  }
  glEnd();
  glEndList();
}

// Uploads the picture of a material slot into a texture; false when there is no picture.
bool BuildTexture(const Tree& tree, int slot, GLuint texture) {
  const std::vector<uint8_t> texels =
      BuildPreviewTexels(PreviewPicture(tree, slot), slot == LeafSlot);
  if (texels.empty()) return false;
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, PreviewTextureSize, PreviewTextureSize, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, texels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  return true;
}

bool TextureLoaded(const Tree& tree, int slot) {
  const Material* m = PreviewMaterial(tree, slot);
  return m && m->TextureLoaded;
}

// The colours and pictures of a part, taken from the tree now.
void TakeStyle(const Tree& tree, GpuPart& gpu) {
  GLPreview& m = Module();
  if (gpu.Kind == PreviewPartKind::Mesh) {
    gpu.Textured = BuildTexture(tree, TrunkSlot, m.BarkTexture) && TextureLoaded(tree, TrunkSlot);
    gpu.Plain = PreviewMaterialColour(tree, TrunkSlot);
    // Whether each iteration's skin takes the bark: the iteration's texture coordinates.
    const int lists = std::min(static_cast<int>(gpu.Lists.size()) - 1, PreviewIterationLists(tree));
    for (int i = 1; i <= lists; ++i) {
      gpu.Lists[static_cast<std::size_t>(i)].UsesBark = tree.It(i).ExportUV;
    }
  } else if (gpu.Kind == PreviewPartKind::Leaves) {
    gpu.Textured = BuildTexture(tree, LeafSlot, m.LeafTexture) && TextureLoaded(tree, LeafSlot);
    gpu.Plain = PreviewMaterialColour(tree, LeafSlot);
  }
}

// Copies an array into a buffer, keeping the buffer's room unless it is too small, or far too
// large for two fills in a row: the branches take turns as the skeleton's lines and the far
// larger skin, and new room costs the renderer far more than the copy.
void FillBuffer(GLenum target, GLuint buffer, BufferRoom& room, const void* data,
                std::size_t bytes) {
  QOpenGLFunctions& gl = Gl();
  gl.glBindBuffer(target, buffer);
  room.SpareFills = bytes < room.Bytes / 4 ? room.SpareFills + 1 : 0;
  if (bytes > room.Bytes || room.SpareFills >= 2) {
    room.Bytes = bytes + bytes / 8;
    room.SpareFills = 0;
    gl.glBufferData(target, static_cast<GLsizeiptr>(room.Bytes), nullptr, GL_DYNAMIC_DRAW);
  }
  if (bytes > 0) gl.glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
  gl.glBindBuffer(target, 0);
}

// The wind data of a part's vertices from the tree it was built from; none when the tree does
// not match the part.
void UploadWind(const Tree& tree, GpuPart& gpu) {
  GLPreview& m = Module();
  if (tree.TreeHeight > 0 && tree.MaxY > 0) {
    m.UnitsPerMetre = tree.MaxY / tree.TreeHeight;
    m.Height = tree.MaxY;
  }
  const std::vector<PreviewWind> wind = FillPreviewWind(tree, gpu.Kind, gpu.VertexCount);
  gpu.HasWind = !wind.empty();
  if (!gpu.HasWind) return;
  if (gpu.WindBuffer == 0) Gl().glGenBuffers(1, &gpu.WindBuffer);
  FillBuffer(GL_ARRAY_BUFFER, gpu.WindBuffer, gpu.WindRoom, wind.data(),
             wind.size() * sizeof(PreviewWind));
}

// Copies a part's arrays into buffers, made first when they are not yet.
void FillBuffers(const PreviewPart& part, GpuBuffers& buffers) {
  QOpenGLFunctions& gl = Gl();
  if (buffers.Vertex == 0) gl.glGenBuffers(1, &buffers.Vertex);
  if (buffers.Index == 0) gl.glGenBuffers(1, &buffers.Index);
  FillBuffer(GL_ARRAY_BUFFER, buffers.Vertex, buffers.VertexRoom, part.Vertices.data(),
             part.Vertices.size() * sizeof(PreviewVertex));
  FillBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.Index, buffers.IndexRoom, part.Indices.data(),
             part.Indices.size() * sizeof(uint32_t));
}

void DeleteBuffers(GpuBuffers& buffers) {
  QOpenGLFunctions& gl = Gl();
  if (buffers.Vertex != 0) gl.glDeleteBuffers(1, &buffers.Vertex);
  if (buffers.Index != 0) gl.glDeleteBuffers(1, &buffers.Index);
  buffers = {};
}

// What a part draws with, besides its buffers, taken as they are filled.
void Describe(const Tree& tree, const PreviewPart& part, GpuPart& gpu) {
  gpu.Kind = part.Kind;
  gpu.Lists = part.Lists;
  gpu.LeafCount = part.LeafCount;
  gpu.VertexCount = part.Vertices.size();
  TakeStyle(tree, gpu);
  gpu.HasWind = false;
  if (Module().WindWanted) UploadWind(tree, gpu);
}

void Upload(const Tree& tree, const PreviewPart& part, GpuPart& gpu) {
  FillBuffers(part, gpu.Buffers);
  Describe(tree, part, gpu);
}

// A part filled ahead: the spare buffers the uploader filled are the part's now, and its own
// become the spare ones; without them, the part is uploaded here.
void TakeFilled(const Tree& tree, const PreviewPart& part, GpuPart& gpu, GpuBuffers& spare,
                bool filled) {
  // (A window closed meanwhile took the filled buffers with its context.)
  if (!filled || spare.Vertex == 0 || spare.Index == 0) {
    Upload(tree, part, gpu);
    return;
  }
  // The uploader may fill the part's old buffers next: the preview is done drawing from them.
  glFinish();
  std::swap(gpu.Buffers, spare);
  Describe(tree, part, gpu);
  ++Module().State.PartsFilledAway;
}

void DeletePart(GpuPart& gpu) {
  if (QOpenGLContext::currentContext()) {
    DeleteBuffers(gpu.Buffers);
    if (gpu.WindBuffer != 0) Gl().glDeleteBuffers(1, &gpu.WindBuffer);
  }
  gpu = {};
}

void SetGLProjection() {
  const PreviewCamera& c = Camera();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(50.0 / c.Zoom, Module().State.AspectRatio, 0.1, c.Distance + 4.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// Opens the window when it is closed and makes sure its context exists (or has failed, in
// which case it is not tried again until the window is closed). Returns the surface with its
// context current, or null when there is nothing to draw on.
PreviewSurface* EnsureOpenGL(Tree* tree, UserInterface* ui) {
  GLPreview& m = Module();
  PreviewSurface* surface = PreviewSurfaceForDrawing(tree, ui);
  if (!surface) return nullptr;
  if (!m.State.GLReady) {
    if (surface->MakeCurrent()) {
      InitOpenGL(surface);
    } else {
      m.State.GLReady = true;
      m.State.InitFailed = true;
      QMessageBox::critical(PreviewWindow(), PreviewBoxTitle(), "ChoosePixelFormat failed");
    }
  }
  if (m.State.InitFailed || !surface->MakeCurrent()) return nullptr;
  // A frame drawn in parts starts again: what it draws is about to change.
  surface->InterruptParts();
  return surface;
}

// The set-up of the branches: the state their lists draw in.
void BranchSetUp(PreviewPartKind kind) {
  if (kind == PreviewPartKind::Lines) {
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLineWidth(1);
  } else {
    glEnable(GL_LIGHTING);
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_POLYGON_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_BLEND);
  }
}

// The set-up of the leaves; lighting stays as the branches' set-up leaves it.
void LeafSetUp(const GpuPart& leaves) {
  glDisable(GL_CULL_FACE);
  if (leaves.Textured) {
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.1f);
    glColor3f(1, 1, 1);
    glBindTexture(GL_TEXTURE_2D, Module().LeafTexture);
  } else {
    glDisable(GL_TEXTURE_2D);
    glColor3f(leaves.Plain[0], leaves.Plain[1], leaves.Plain[2]);
  }
}

// The texture and colour a list of the branches sets before its geometry.
void ListState(const GpuPart& part, const PreviewList& list) {
  if (!list.SetsState) return;
  if (part.Kind == PreviewPartKind::Lines) {
    glColor3f(list.Colour[0], list.Colour[1], list.Colour[2]);
    return;
  }
  const bool textured = list.UsesBark && part.Textured;
  if (textured) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, Module().BarkTexture);
    glColor3f(1, 1, 1);
  } else {
    glDisable(GL_TEXTURE_2D);
    glColor3f(part.Plain[0], part.Plain[1], part.Plain[2]);
  }
}

// Binds a part's buffers as the arrays of the draws that follow.
void BindPart(const GpuPart& part) {
  QOpenGLFunctions& gl = Gl();
  gl.glBindBuffer(GL_ARRAY_BUFFER, part.Buffers.Vertex);
  gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, part.Buffers.Index);
  const GLsizei stride = sizeof(PreviewVertex);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(PreviewVertex, X)));
  if (part.Kind == PreviewPartKind::Lines) {
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    return;
  }
  glEnableClientState(GL_NORMAL_ARRAY);
  glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(PreviewVertex, NX)));
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(PreviewVertex, U)));
}

void UnbindArrays() {
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  QOpenGLFunctions& gl = Gl();
  gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
  gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void DrawIndices(PreviewPartKind kind, uint32_t first, uint32_t count) {
  if (count == 0) return;
  glDrawElements(kind == PreviewPartKind::Lines ? GL_LINES : GL_TRIANGLES,
                 static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
}

// The vertex program of the wind: the arithmetic of engine/wind_motion.h on the model's
// positions, then the fixed pipeline's transform, texture coordinate and lighting (one
// directional light with the colour as ambient and diffuse material, the scene's ambient),
// so that a moving tree is lit and textured as a still one; the fragments stay fixed-function.
constexpr const char* WindVertexProgram = R"(#version 120
attribute vec4 windWeights;  // main bend, branch sway, branch phase, flutter
attribute vec4 windPivot;    // pivot, leaf phase
attribute vec3 windDir;
uniform vec3 uWind;
uniform float uStrength, uTime, uBendAmount, uSwayAngle, uFlutterAmount;
uniform float uBendRate, uSwayRate, uFlutterRate;
uniform bool uLit, uLight0;
const float TAU = 6.2831853;

vec3 turn(vec3 v, vec3 axis, float angle) {
  float c = cos(angle), s = sin(angle);
  return v * c + cross(axis, v) * s + axis * dot(axis, v) * (1.0 - c);
}

void main() {
  vec3 p = gl_Vertex.xyz + gl_Normal * (windWeights.w * uFlutterAmount * uStrength *
                                        sin(TAU * (uFlutterRate * uTime + windPivot.w)));
  vec3 across = cross(windDir, uWind);
  float s = length(across);
  float angle = windWeights.y * uSwayAngle * uStrength * s *
                (0.5 + 0.5 * sin(TAU * (uSwayRate * uTime + windWeights.z)));
  if (s > 1e-6 && angle != 0.0) p = windPivot.xyz + turn(p - windPivot.xyz, across / s, angle);
  float reach = length(p);
  vec3 leaned = p + uWind * (windWeights.x * uBendAmount * uStrength *
                             (0.75 + 0.25 * sin(TAU * uBendRate * uTime)));
  float leanedReach = length(leaned);
  if (leanedReach > 0.0) p = leaned * (reach / leanedReach);
  gl_Position = gl_ModelViewProjectionMatrix * vec4(p, 1.0);
  gl_TexCoord[0] = gl_MultiTexCoord0;
  vec4 colour = gl_Color;
  if (uLit) {
    vec3 light = gl_LightModel.ambient.rgb;
    if (uLight0) {
      vec3 n = normalize(gl_NormalMatrix * gl_Normal);
      light += gl_LightSource[0].ambient.rgb +
               gl_LightSource[0].diffuse.rgb *
                   max(dot(n, normalize(gl_LightSource[0].position.xyz)), 0.0);
    }
    colour.rgb = clamp(colour.rgb * light, 0.0, 1.0);
  }
  gl_FrontColor = colour;
  gl_BackColor = colour;
}
)";

constexpr GLuint WindWeightsAt = 5, WindPivotAt = 6, WindDirAt = 7;

// The wind's program, built at its first use; 0 when the driver refuses it (the tree then
// stands still, and the reason goes to the standard error once).
GLuint WindProgram() {
  GLPreview& m = Module();
  if (m.WindProgram != 0 || m.WindProgramFailed) return m.WindProgram;
  QOpenGLFunctions& gl = Gl();
  const GLuint shader = gl.glCreateShader(GL_VERTEX_SHADER);
  const char* text = WindVertexProgram;
  gl.glShaderSource(shader, 1, &text, nullptr);
  gl.glCompileShader(shader);
  const GLuint program = gl.glCreateProgram();
  gl.glAttachShader(program, shader);
  gl.glBindAttribLocation(program, WindWeightsAt, "windWeights");
  gl.glBindAttribLocation(program, WindPivotAt, "windPivot");
  gl.glBindAttribLocation(program, WindDirAt, "windDir");
  gl.glLinkProgram(program);
  gl.glDeleteShader(shader);
  GLint linked = GL_FALSE;
  gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    char log[1024] = {};
    gl.glGetProgramInfoLog(program, sizeof log, nullptr, log);
    std::fprintf(stderr, "The preview's wind program failed: %s\n", log);
    gl.glDeleteProgram(program);
    m.WindProgramFailed = true;
    return 0;
  }
  m.WindProgram = program;
  return program;
}

// Moves the part's vertices by its wind data for the draws that follow, when the frame's
// options ask for wind and the part has it; false otherwise (the part is drawn still).
bool BindWind(const GpuPart& part, const FrameOptions& options) {
  GLPreview& m = Module();
  if (!options.Wind.On || !part.HasWind || !m.WindWanted) return false;
  const GLuint program = WindProgram();
  if (program == 0) return false;
  QOpenGLFunctions& gl = Gl();
  gl.glUseProgram(program);
  const WindMotion w = PreviewWindMotion(options.Wind, m.UnitsPerMetre, m.Height);
  const auto at = [&](const char* name) { return gl.glGetUniformLocation(program, name); };
  gl.glUniform3f(at("uWind"), static_cast<float>(w.Wind.X), static_cast<float>(w.Wind.Y),
                 static_cast<float>(w.Wind.Z));
  const std::pair<const char*, double> values[] = {
      {"uStrength", w.Strength},           {"uTime", m.FrameWindTime},
      {"uBendAmount", w.BendAmount},       {"uSwayAngle", w.SwayAngle},
      {"uFlutterAmount", w.FlutterAmount}, {"uBendRate", w.BendRate},
      {"uSwayRate", w.SwayRate},           {"uFlutterRate", w.FlutterRate}};
  for (const auto& [name, value] : values) gl.glUniform1f(at(name), static_cast<float>(value));
  gl.glUniform1i(at("uLit"), glIsEnabled(GL_LIGHTING) ? 1 : 0);
  gl.glUniform1i(at("uLight0"), glIsEnabled(GL_LIGHT0) ? 1 : 0);
  gl.glBindBuffer(GL_ARRAY_BUFFER, part.WindBuffer);
  const GLsizei stride = sizeof(PreviewWind);
  gl.glEnableVertexAttribArray(WindWeightsAt);
  gl.glVertexAttribPointer(WindWeightsAt, 4, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<const void*>(offsetof(PreviewWind, Weights)));
  gl.glEnableVertexAttribArray(WindPivotAt);
  gl.glVertexAttribPointer(WindPivotAt, 4, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<const void*>(offsetof(PreviewWind, Pivot)));
  gl.glEnableVertexAttribArray(WindDirAt);
  gl.glVertexAttribPointer(WindDirAt, 3, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<const void*>(offsetof(PreviewWind, Direction)));
  gl.glBindBuffer(GL_ARRAY_BUFFER, part.Buffers.Vertex);
  return true;
}

void UnbindWind() {
  QOpenGLFunctions& gl = Gl();
  for (GLuint at : {WindWeightsAt, WindPivotAt, WindDirAt}) gl.glDisableVertexAttribArray(at);
  gl.glUseProgram(0);
}

}  // namespace

const OpenGLPreviewState& OpenGLPreview() {
  GLPreview& m = Module();
  m.State.BranchBlockSize = m.Branches.BlockSize();
  m.State.LeafBlockSize = m.Leaves.BlockSize();
  m.State.LeafCount = m.Leaves.LeafCount;
  return m.State;
}

PreviewPartKind PreviewBranchKind() {
  return Module().Branches.Kind;
}

void InitOpenGL(PreviewSurface* surface) {
  GLPreview& m = Module();
  m.Surface = surface;
  glClearDepth(1);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  const GLfloat ambient[] = {0.1f, 0.1f, 0.1f, 1};
  const GLfloat diffuse[] = {1, 1, 1, 1};
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  m.State.AspectRatio = 1;
  GLuint textures[2] = {0, 0};
  glGenTextures(2, textures);
  m.BarkTexture = textures[0];
  m.LeafTexture = textures[1];
  m.AxesList = 0;
  m.GridList = 0;
  BuildAxesList();
  BuildGridList();
  m.WindProgram = 0;
  m.WindProgramFailed = false;
  m.State.GLReady = true;
  m.State.InitFailed = false;
  StartPreviewUploader(surface->Context());
}

namespace {

constexpr const char* ModelCaption = "Generating OpenGL Model...";
constexpr const char* LeavesCaption = "Generating OpenGL Leaves...";

// Whether the arrays of this stage were filled ahead: then the build only uploads them.
bool TakeFilledAhead(int stage) {
  return Module().FilledAhead.exchange(-1) == stage;
}

}  // namespace

void FillPreviewAhead(const Tree& tree, UserInterface& ui, int stage) {
  GLPreview& m = Module();
  m.FilledAhead = -1;
  if (stage < 0 || stage > 2) return;
  ui.SetProgress(0, stage == 2 ? LeavesCaption : ModelCaption);
  const auto progress = [&](float value) { ui.SetProgress(value, ""); };
  if (stage == 0) FillSkeletonPart(tree, m.Fill.Branches, progress);
  if (stage == 1) FillMeshPart(tree, m.Fill.Branches, progress);
  if (stage == 2) FillLeafPart(tree, m.Fill.Leaves, progress);
  // Into the spare buffers, when the preview's context is there to share them with.
  const PreviewPart& part = stage == 2 ? m.Fill.Leaves : m.Fill.Branches;
  GpuBuffers& spare = stage == 2 ? m.SpareLeaves : m.SpareBranches;
  m.SpareFilled = RunOnPreviewUploader([&] { FillBuffers(part, spare); });
  m.FilledAhead = stage;
}

void BuildSkeletonPreview(Tree& tree, UserInterface& ui) {
  GLPreview& m = Module();
  const bool ahead = TakeFilledAhead(0);
  if (!ahead) ui.SetProgress(0, ModelCaption);
  if (EnsureOpenGL(&tree, &ui)) {
    if (!ahead) {
      FillSkeletonPart(tree, m.Fill.Branches, [&](float value) { ui.SetProgress(value, ""); });
    }
    // Reporting progress may have let other windows draw.
    if (PreviewSurface* surface = EnsureOpenGL(nullptr, nullptr)) {
      TakeFilled(tree, m.Fill.Branches, m.Branches, m.SpareBranches,
                 ahead && std::exchange(m.SpareFilled, false));
      surface->DoneCurrent();
    }
  }
  ui.SetProgress(-1, "");
  m.State.LeavesShown = false;
}

void BuildMeshPreview(Tree& tree, UserInterface& ui) {
  GLPreview& m = Module();
  const bool ahead = TakeFilledAhead(1);
  if (!ahead) ui.SetProgress(0, ModelCaption);
  if (EnsureOpenGL(&tree, &ui)) {
    if (!ahead) {
      FillMeshPart(tree, m.Fill.Branches, [&](float value) { ui.SetProgress(value, ""); });
    }
    if (PreviewSurface* surface = EnsureOpenGL(nullptr, nullptr)) {
      TakeFilled(tree, m.Fill.Branches, m.Branches, m.SpareBranches,
                 ahead && std::exchange(m.SpareFilled, false));
      surface->DoneCurrent();
    }
  }
  ui.SetProgress(-1, "");
  m.State.LeavesShown = false;
}

void BuildLeafPreview(Tree& tree, UserInterface& ui) {
  GLPreview& m = Module();
  const bool ahead = TakeFilledAhead(2);
  if (!ahead) ui.SetProgress(0, LeavesCaption);
  if (EnsureOpenGL(&tree, &ui)) {
    if (!ahead) {
      FillLeafPart(tree, m.Fill.Leaves, [&](float value) { ui.SetProgress(value, ""); });
    }
    if (PreviewSurface* surface = EnsureOpenGL(nullptr, nullptr)) {
      TakeFilled(tree, m.Fill.Leaves, m.Leaves, m.SpareLeaves,
                 ahead && std::exchange(m.SpareFilled, false));
      surface->DoneCurrent();
    }
  }
  m.State.LeavesShown = true;
  ui.SetProgress(-1, "");
}

void ShowPreviewGeometry(const Tree& tree, const PreviewGeometry& geometry) {
  GLPreview& m = Module();
  PreviewSurface* surface = EnsureOpenGL(nullptr, nullptr);
  if (!surface) return;
  if (geometry.Branches.Kind != PreviewPartKind::None) Upload(tree, geometry.Branches, m.Branches);
  const bool leaves = geometry.Leaves.Kind == PreviewPartKind::Leaves;
  if (leaves) Upload(tree, geometry.Leaves, m.Leaves);
  m.State.LeavesShown = leaves;
  surface->DoneCurrent();
}

void ShowPreviewWind(const Tree& tree, bool on) {
  GLPreview& m = Module();
  if (on && !m.WindWanted) m.WindClock.start();
  m.WindWanted = on;
  if (!m.State.GLReady || m.State.InitFailed || !m.Surface || !m.Surface->ContextUsable() ||
      !m.Surface->MakeCurrent()) {
    return;
  }
  m.Surface->InterruptParts();
  for (GpuPart* part : {&m.Branches, &m.Leaves}) {
    if (on && !part->HasWind) {
      UploadWind(tree, *part);
    } else if (!on) {
      // Off, the wind data goes: nothing of it stays in the way of the still frames.
      if (part->WindBuffer != 0) Gl().glDeleteBuffers(1, &part->WindBuffer);
      part->WindBuffer = 0;
      part->WindRoom = {};
      part->HasWind = false;
    }
  }
  m.Surface->DoneCurrent();
}

double PreviewWindTime() {
  GLPreview& m = Module();
  return m.WindWanted && m.WindClock.isValid() ? m.WindClock.nsecsElapsed() * 1e-9 : 0;
}

void RestylePreview(const Tree& tree) {
  GLPreview& m = Module();
  if (!m.State.GLReady || m.State.InitFailed || !m.Surface || !m.Surface->ContextUsable() ||
      !m.Surface->MakeCurrent()) {
    return;
  }
  m.Surface->InterruptParts();
  TakeStyle(tree, m.Branches);
  TakeStyle(tree, m.Leaves);
  m.Surface->DoneCurrent();
}

void ResizeOpenGL(int width, int height) {
  GLPreview& m = Module();
  m.State.AspectRatio = static_cast<double>(width) / (height == 0 ? 1 : height);
  glViewport(0, 0, width, height);
  SetGLProjection();
  // A shrinking area is drawn at once; a growing one by the paint the window receives.
  if (width <= m.LastWidth && height <= m.LastHeight && m.Surface) m.Surface->requestUpdate();
  m.LastWidth = width;
  m.LastHeight = height;
}

void DrawOpenGLPreview(bool fast) {
  GLPreview& m = Module();
  QPointer<PreviewSurface> surface = EnsureOpenGL(nullptr, nullptr);
  if (!surface) return;
  surface->DoneCurrent();
  // Let pending events run once; mouse moves may ask for fast frames in here.
  QCoreApplication::processEvents();
  if (fast && m.State.Drawing) return;
  if (!surface) return;
  m.State.Drawing = true;
  surface->DrawNow(fast);
  m.State.Drawing = false;
}

int64_t RenderOpenGLFrame(bool fast, const FrameOptions& options, int64_t from, int64_t budget) {
  GLPreview& m = Module();
  if (!m.State.GLReady || m.State.InitFailed) return -1;
  if (from == 0) {
    if (options.Silhouette) {
      glClearColor(1, 1, 1, 1);
      glDisable(GL_LIGHT0);
    } else {
      const int32_t c = options.BackColour;
      glClearColor((c & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, ((c >> 16) & 0xFF) / 255.0f, 1);
      glEnable(GL_LIGHT0);
    }
    SetGLProjection();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const PreviewCamera& c = Camera();
    glPushMatrix();
    glScalef(-1, 1, 1);  // the view is mirrored in x
    glTranslatef(0, 0, -c.Distance);
    glRotatef(c.Pitch, 1, 0, 0);
    glRotatef(c.Yaw, 0, 1, 0);
    glTranslatef(-c.LookX, -c.LookHeight, -c.LookZ);
    const GLfloat light[] = {10, 20, 0, 0};  // directional, fixed in model space
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    m.FrameWindTime = PreviewWindTime();
  }

  // The frame's draws one after the other, counted in indices; this part draws those from
  // `from` up to `to`. The state calls are made for every part in the frame's order, so that
  // the state each draw meets is the same as in a frame drawn at once.
  const int64_t to = budget > 0 ? from + budget : std::numeric_limits<int64_t>::max();
  int64_t position = 0;
  const auto draw = [&](PreviewPartKind kind, uint32_t first, uint32_t count) {
    const int64_t begin = std::max(position, from) - position;
    const int64_t end = std::min<int64_t>(position + count, to) - position;
    if (end > begin) {
      DrawIndices(kind, first + static_cast<uint32_t>(begin), static_cast<uint32_t>(end - begin));
    }
    position += count;
  };
  const FrameLists lists = ListsForFrame(fast, options.FastDraw, m.Branches.BlockSize(),
                                         m.Leaves.BlockSize(), m.State.LeavesShown);
  if (!lists.Branch.empty()) {
    BranchSetUp(m.Branches.Kind);
    BindPart(m.Branches);
    const bool wind = BindWind(m.Branches, options);
    for (int k : lists.Branch) {
      if (k == 0) continue;
      const PreviewList& list = m.Branches.Lists[static_cast<std::size_t>(k)];
      ListState(m.Branches, list);
      draw(m.Branches.Kind, list.First, list.Count);
    }
    if (wind) UnbindWind();
  }
  if (!lists.Leaf.empty()) {
    LeafSetUp(m.Leaves);
    BindPart(m.Leaves);
    const bool wind = BindWind(m.Leaves, options);
    // The leaf lists lie one after the other and set nothing: neighbours are drawn at once.
    uint32_t first = 0, count = 0;
    for (int k : lists.Leaf) {
      if (k == 0) continue;
      const PreviewList& list = m.Leaves.Lists[static_cast<std::size_t>(k)];
      if (count > 0 && first + count != list.First) {
        draw(PreviewPartKind::Leaves, first, count);
        count = 0;
      }
      if (count == 0) first = list.First;
      count += list.Count;
    }
    draw(PreviewPartKind::Leaves, first, count);
    if (wind) UnbindWind();
  }
  UnbindArrays();
  if (position > to) {
    glFlush();  // the rasteriser works on this part while the window's events run
    return to;
  }

  glDisable(GL_LIGHTING);
  if (options.Grid && m.GridList != 0) glCallList(m.GridList);
  if (options.Axes && m.AxesList != 0) glCallList(m.AxesList);
  glPopMatrix();
  // The picture is opaque: smoothed lines leave their coverage in the alpha channel, which
  // the window would otherwise blend with what lies behind the surface.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glFinish();
  return -1;
}

int64_t OpenGLFrameIndices(bool fast, const FrameOptions& options) {
  GLPreview& m = Module();
  if (!m.State.GLReady || m.State.InitFailed) return 0;
  const FrameLists lists = ListsForFrame(fast, options.FastDraw, m.Branches.BlockSize(),
                                         m.Leaves.BlockSize(), m.State.LeavesShown);
  int64_t indices = 0;
  for (const auto& [part, keys] :
       {std::pair{&m.Branches, &lists.Branch}, {&m.Leaves, &lists.Leaf}}) {
    for (int k : *keys) {
      if (k > 0) indices += part->Lists[static_cast<std::size_t>(k)].Count;
    }
  }
  return indices;
}

void AbortOpenGLFrame() {
  UnbindWind();
  UnbindArrays();
  glPopMatrix();
}

void ReleaseOpenGL() {
  GLPreview& m = Module();
  StopPreviewUploader();
  m.FilledAhead = -1;
  m.SpareFilled = false;
  // Windows taken down around the surface take its context with them, and the names die
  // with it: only a context still in use is cleared.
  if (m.Surface) m.Surface->CancelParts();
  if (m.Surface && m.State.GLReady && !m.State.InitFailed && m.Surface->ContextUsable() &&
      m.Surface->MakeCurrent()) {
    DeletePart(m.Branches);
    DeletePart(m.Leaves);
    DeleteBuffers(m.SpareBranches);
    DeleteBuffers(m.SpareLeaves);
    if (m.AxesList != 0) glDeleteLists(m.AxesList, 1);
    if (m.GridList != 0) glDeleteLists(m.GridList, 1);
    const GLuint textures[2] = {m.BarkTexture, m.LeafTexture};
    glDeleteTextures(2, textures);
    if (m.WindProgram != 0) Gl().glDeleteProgram(m.WindProgram);
    m.Surface->DoneCurrent();
  }
  // The names die with the context; a reopened window shows what a later build makes.
  m.Branches = {};
  m.Leaves = {};
  m.SpareBranches = {};
  m.SpareLeaves = {};
  m.AxesList = m.GridList = m.BarkTexture = m.LeafTexture = 0;
  m.WindProgram = 0;
  m.WindProgramFailed = false;
  m.Surface = nullptr;
  m.State.GLReady = false;
  m.State.InitFailed = false;
  m.State.Drawing = false;
}

void ReleaseOpenGLOf(PreviewSurface* surface) {
  if (Module().Surface == surface) ReleaseOpenGL();
}

}  // namespace grove
