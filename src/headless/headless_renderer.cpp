/*
 * Draws meshes into off-screen pictures with OpenGL on a surfaceless EGL display, with no window.
 * EglRenderer owns the display, the context, an optional one-pixel pbuffer and the shader program.
 * Each Draw makes the context current, uploads every mesh and texture, renders each view into its
 * own rectangle of one framebuffer, reads the colour and optionally the normals back, and lets the
 * context go. ThreadedRenderer runs every EGL and OpenGL call on one thread of its own, passing
 * jobs through a mutex and condition variable, and warms the driver up there after Open succeeds.
 * HeadlessRenderer builds that renderer once per process and hands the same one, or null with an
 * error text, to every caller.
 */
#include "headless/headless_renderer.h"

// Must come before glext.h so that the header declares the newer entry points (framebuffers,
// vertex arrays, shaders) that are called directly below.
#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace grove {
namespace {

// Orthographic projection: a position is measured along the view's right, up and towards axes from
// centre and divided by halfSize, so the box of half width, half height and depth maps onto clip
// space; a point further along towards gets a smaller depth and so wins the LEQUAL test. The
// normal is given in the same three axes.
constexpr const char* VertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
uniform vec3 centre;
uniform vec3 right;
uniform vec3 up;
uniform vec3 towards;
uniform vec3 halfSize;  // half width, half height, depth
out vec3 viewNormal;
out vec2 texCoord;
void main() {
  vec3 d = position - centre;
  gl_Position = vec4(dot(d, right) / halfSize.x, dot(d, up) / halfSize.y,
                     -dot(d, towards) / halfSize.z, 1.0);
  viewNormal = vec3(dot(normal, right), dot(normal, up), dot(normal, towards));
  texCoord = uv;
}
)";

// Writes shade to draw buffer 0 and facing to draw buffer 1. facing stores the view-space normal
// mapped from -1..1 into 0..1, so a normal (0, 0, 1) is stored as (0.5, 0.5, 1). With one draw
// buffer set, facing has nowhere to go and is dropped.
constexpr const char* FragmentShader = R"(#version 330 core
in vec3 viewNormal;
in vec2 texCoord;
uniform sampler2D picture;
uniform bool textured;
uniform bool alphaCut;
uniform vec4 colour;
uniform bool shaded;
layout(location = 0) out vec4 shade;
layout(location = 1) out vec4 facing;
void main() {
  vec4 c = colour;
  if (textured) c *= texture(picture, texCoord);
  // The cut takes the full-size picture's alpha: a leaf smaller than a pixel is cut along its
  // own outline, not along a mip level's blur of it, and covers its true share of the samples.
  if (alphaCut && colour.a * (textured ? textureLod(picture, texCoord, 0.0).a : 1.0) < 0.5)
    discard;
  vec3 n = normalize(viewNormal);
  if (!gl_FrontFacing) n = -n;
  if (n.z < 0.0) n = -n;  // seen from behind: lit as its front
  float light = shaded ? 0.45 + 0.55 * max(dot(n, normalize(vec3(-0.35, 0.6, 0.7))), 0.0) : 1.0;
  shade = vec4(c.rgb * light, 1.0);
  facing = vec4(0.5 + 0.5 * n, 1.0);
}
)";

// Every call must come from the thread that made the context current. Open must succeed before
// Draw or WarmUp.
class EglRenderer {
 public:
  ~EglRenderer() {
    if (display_ != EGL_NO_DISPLAY) {
      if (context_ != EGL_NO_CONTEXT) {
        // The context is made not current before it is destroyed.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
      }
      eglTerminate(display_);
    }
  }

  bool Open(std::string& error) {
    // An extension entry point, looked up at run time: null means the EGL library cannot open
    // platform displays at all.
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getDisplay == nullptr) {
      error = "EGL has no platform displays";
      return false;
    }
    display_ = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor)) {
      // Reset so that the destructor does not terminate a display that never initialised.
      display_ = EGL_NO_DISPLAY;
      error = "no surfaceless EGL display (Mesa's EGL is needed)";
      return false;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
      error = "EGL cannot bind OpenGL";
      return false;
    }
    // Asks for a 3.3 core context, matching the "#version 330 core" of both shaders.
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 3,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    // A one-pixel pbuffer to be current on where a context without a surface is refused.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // The config is optional. Without one, surface_ stays EGL_NO_SURFACE, the context is made with
    // no config, and MakeCurrent can only try surfaceless.
    if (eglChooseConfig(display_, configAttributes, &config, 1, &configs) && configs == 1) {
      const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
      surface_ = eglCreatePbufferSurface(display_, config, size);
    }
    context_ = eglCreateContext(display_, configs == 1 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                attributes);
    if (context_ == EGL_NO_CONTEXT) {
      error = "EGL cannot make an OpenGL 3.3 context";
      return false;
    }
    // Compiling the shaders needs a current context.
    if (!MakeCurrent()) {
      error = "EGL cannot make the OpenGL context current (EGL error " +
              std::to_string(eglGetError()) + ")";
      return false;
    }
    program_ = Program(error);
    // The context is let go whether or not the program built; on failure, Program has already set
    // error.
    Release();
    return program_ != 0;
  }

  bool Draw(const std::vector<DrawMesh>& meshes, const std::vector<DrawView>& views, int width,
            int height, bool normals, DrawResult& result, std::string& error) {
    if (!MakeCurrent()) {
      error = "EGL cannot make the OpenGL context current (EGL error " +
              std::to_string(eglGetError()) + ")";
      return false;
    }
    // result is filled only when drawing succeeds; on failure error says why.
    const bool ok = DrawCurrent(meshes, views, width, height, normals, result, error);
    Release();
    return ok;
  }

  bool DrawCurrent(const std::vector<DrawMesh>& meshes, const std::vector<DrawView>& views,
                   int width, int height, bool normals, DrawResult& result, std::string& error) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    // Also refuses zero or negative sizes, and any side above what a renderbuffer can hold.
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
      error = "the picture is too large to draw";
      return false;
    }
    // Target binds its framebuffer, so the completeness check is on it, and deletes it when this
    // function returns on any path.
    Target target(width, height, normals);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      error = "OpenGL cannot draw into an off-screen picture";
      return false;
    }
    std::vector<Uploaded> uploaded;
    uploaded.reserve(meshes.size());
    // One Uploaded per mesh at the same index, so views can index meshes and uploaded alike; a
    // mesh with no Mesh gets an empty entry to keep the indices aligned.
    for (const DrawMesh& m : meshes) uploaded.emplace_back(m);

    glUseProgram(program_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // No culling: back faces are drawn too, and the fragment shader turns their normals to face
    // the viewer.
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glScissor(0, 0, width, height);
    // The whole picture is cleared once to transparent black, so pixels no view covers keep alpha
    // 0; the scissor is narrowed to each view afterwards.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Texture unit 0 is the active unit when textures are bound below.
    glUniform1i(Uniform("picture"), 0);
    for (const DrawView& v : views) {
      // View rectangles count y from the top; OpenGL's viewport counts from the bottom. With
      // height 100, a view at Y 10 and 20 tall gets y = 70. Read turns the rows back.
      const int y = height - v.Y - v.Height;
      glViewport(v.X, y, v.Width, v.Height);
      glScissor(v.X, y, v.Width, v.Height);
      const std::array<float, 3> right = Cross(v.Up, v.Towards);
      glUniform3fv(Uniform("centre"), 1, v.Centre.data());
      glUniform3fv(Uniform("right"), 1, right.data());
      glUniform3fv(Uniform("up"), 1, v.Up.data());
      glUniform3fv(Uniform("towards"), 1, v.Towards.data());
      glUniform3f(Uniform("halfSize"), v.HalfWidth, v.HalfHeight, v.Depth);
      glUniform1i(Uniform("shaded"), v.Shaded);
      // Clamps the view's mesh range to the list: a negative FirstMesh starts at 0 and a range
      // running past the end stops there.
      const int last = std::min<int>(v.FirstMesh + v.MeshCount, static_cast<int>(meshes.size()));
      for (int k = std::max(v.FirstMesh, 0); k < last; ++k) {
        const DrawMesh& m = meshes[static_cast<std::size_t>(k)];
        const Uploaded& u = uploaded[static_cast<std::size_t>(k)];
        if (m.Mesh == nullptr || m.Mesh->Indices.empty()) continue;
        const int64_t total = static_cast<int64_t>(m.Mesh->Indices.size());
        // An IndexCount above 0 picks a sub-range, otherwise all indices are drawn. With 300
        // indices, FirstIndex 250 and IndexCount 100, first is 250 and count 50.
        const int64_t first = v.IndexCount > 0 ? std::clamp<int64_t>(v.FirstIndex, 0, total) : 0;
        const int64_t count =
            v.IndexCount > 0 ? std::min<int64_t>(v.IndexCount, total - first) : total;
        if (count <= 0) continue;
        glBindVertexArray(u.Array);
        glUniform1i(Uniform("textured"), u.Texture != 0);
        glUniform1i(Uniform("alphaCut"), m.AlphaCut);
        glUniform4fv(Uniform("colour"), 1, m.Colour.data());
        glBindTexture(GL_TEXTURE_2D, u.Texture);
        // The offset is in bytes, four per 32-bit index.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(first) * 4));
      }
    }
    glFinish();
    result.Colour = target.Read(0);
    // Normals is an empty picture when none were asked for.
    result.Normals = normals ? target.Read(1) : Picture();
    // Unbound before the Uploaded destructors delete the arrays at the end of this function.
    glBindVertexArray(0);
    return true;
  }

  // Draws a small picture once in each way the level builders draw (textured and cut or
  // plain; colour alone or with normals): the driver compiles its code for each way the first
  // time it is used, and this way does so before it is needed.
  void WarmUp() {
    // One triangle whose positions already lie in -1..1, with its normal along z and UVs mapped
    // from the positions into 0..1.
    EngineMesh mesh;
    for (int c = 0; c < 3; ++c) {
      EngineVertex v;
      v.Position[0] = c == 1 ? 1.0f : -1.0f;
      v.Position[1] = c == 2 ? 1.0f : -1.0f;
      v.Normal[2] = 1;
      v.UV[0] = v.Position[0] * 0.5f + 0.5f;
      v.UV[1] = v.Position[1] * 0.5f + 0.5f;
      mesh.Vertices.push_back(v);
      mesh.Indices.push_back(static_cast<uint32_t>(c));
    }
    // A white 4×4 picture, so the textured and alpha-cut way is drawn with nothing cut away.
    Picture texture(4, 4);
    std::fill(texture.Rgba.begin(), texture.Rgba.end(), uint8_t{255});
    const std::vector<DrawMesh> meshes{{&mesh, nullptr, {1, 1, 1, 1}, false},
                                       {&mesh, &texture, {1, 1, 1, 1}, true}};
    DrawView view;
    view.Width = view.Height = 8;
    view.MeshCount = 2;
    DrawResult result;
    std::string error;
    // Results and errors are thrown away: only the driver's compiling is wanted.
    for (bool normals : {false, true}) Draw(meshes, {view}, 8, 8, normals, result, error);
  }

  // A thread holds one current context across the window system and EGL: the context is let
  // go after each drawing, so that a window's own context can be made current again.
  void Release() { eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }

 private:
  // The cross product a × b; Draw takes right as Up × Towards.
  static std::array<float, 3> Cross(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  }

  // The rendering API is the thread's, and a window system on the same thread may have bound
  // another: OpenGL is bound again each time.
  bool MakeCurrent() {
    if (!eglBindAPI(EGL_OPENGL_API)) return false;
    if (eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE) return true;
    return surface_ != EGL_NO_SURFACE &&
           eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
  }

  // Looked up on every call; an unknown name gives -1, which glUniform calls ignore.
  GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

  // Returns 0 on a failed compile, with up to 1023 characters of the driver's log in error.
  static GLuint Shader(GLenum kind, const char* text, std::string& error) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      glGetShaderInfoLog(s, sizeof log, nullptr, log);
      error = std::string("the drawing program does not compile: ") + log;
      glDeleteShader(s);
      return 0;
    }
    return s;
  }

  static GLuint Program(std::string& error) {
    const GLuint vs = Shader(GL_VERTEX_SHADER, VertexShader, error);
    // The fragment shader is compiled only when the vertex shader compiled.
    const GLuint fs = vs != 0 ? Shader(GL_FRAGMENT_SHADER, FragmentShader, error) : 0;
    if (fs == 0) return 0;
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting attached shaders after linking does not affect the linked program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
      error = "the drawing program does not link";
      glDeleteProgram(p);
      return 0;
    }
    return p;
  }

  // A mesh and its texture in the context, for one Draw.
  struct Uploaded {
    GLuint Array = 0, Buffers[2] = {0, 0}, Texture = 0;
    explicit Uploaded(const DrawMesh& m) {
      // A null mesh leaves every name 0; the draw loop skips it.
      if (m.Mesh == nullptr) return;
      glGenVertexArrays(1, &Array);
      glBindVertexArray(Array);
      glGenBuffers(2, Buffers);
      glBindBuffer(GL_ARRAY_BUFFER, Buffers[0]);
      glBufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(m.Mesh->Vertices.size() * sizeof(EngineVertex)),
                   m.Mesh->Vertices.data(), GL_STATIC_DRAW);
      // The index buffer is bound while the vertex array is bound, so the array records it.
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Buffers[1]);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(m.Mesh->Indices.size() * sizeof(uint32_t)),
                   m.Mesh->Indices.data(), GL_STATIC_DRAW);
      constexpr GLsizei stride = sizeof(EngineVertex);
      // Locations 0, 1 and 2 match the layout of the vertex shader's inputs; offsets and stride
      // come from EngineVertex.
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(EngineVertex, Position)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(EngineVertex, Normal)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(EngineVertex, UV)));
      // An empty picture gets no texture: Texture stays 0 and the mesh is drawn untextured.
      if (m.Texture != nullptr && m.Texture->Width > 0 && m.Texture->Height > 0) {
        glGenTextures(1, &Texture);
        glBindTexture(GL_TEXTURE_2D, Texture);
        // Rows are read as packed, four bytes per pixel with no padding.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m.Texture->Width, m.Texture->Height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, m.Texture->Rgba.data());
        // Mipmaps serve the minified colour; the alpha cut reads level 0 through textureLod.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamping keeps texels at one edge from blending with the opposite edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      }
    }
    Uploaded(Uploaded&& o) noexcept : Array(o.Array), Texture(o.Texture) {
      Buffers[0] = o.Buffers[0];
      Buffers[1] = o.Buffers[1];
      o.Array = o.Texture = o.Buffers[0] = o.Buffers[1] = 0;
    }
    Uploaded(const Uploaded&) = delete;
    ~Uploaded() {
      if (Texture != 0) glDeleteTextures(1, &Texture);
      if (Buffers[0] != 0) glDeleteBuffers(2, Buffers);
      if (Array != 0) glDeleteVertexArrays(1, &Array);
    }
  };

  // The off-screen pictures of one Draw: colour, normals (when asked) and depth.
  struct Target {
    GLuint Frame = 0, Colour[2] = {0, 0}, DepthBuffer = 0;
    int Width, Height;
    Target(int width, int height, bool normals) : Width(width), Height(height) {
      glGenFramebuffers(1, &Frame);
      glBindFramebuffer(GL_FRAMEBUFFER, Frame);
      // The second colour picture exists only when normals are asked for.
      const int count = normals ? 2 : 1;
      glGenRenderbuffers(count, Colour);
      for (int i = 0; i < count; ++i) {
        glBindRenderbuffer(GL_RENDERBUFFER, Colour[i]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i),
                                  GL_RENDERBUFFER, Colour[i]);
      }
      const GLenum buffers[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
      // Routes shader output location i to colour attachment i.
      glDrawBuffers(count, buffers);
      glGenRenderbuffers(1, &DepthBuffer);
      glBindRenderbuffer(GL_RENDERBUFFER, DepthBuffer);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, DepthBuffer);
    }
    ~Target() {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glDeleteRenderbuffers(1, &DepthBuffer);
      // Deletes the second colour picture only when one was made.
      glDeleteRenderbuffers(Colour[1] != 0 ? 2 : 1, Colour);
      glDeleteFramebuffers(1, &Frame);
    }
    // Read straight into the picture and turned upside down in place: memory touched for the
    // first time costs more than the copy, and a picture can be tens of megabytes.
    Picture Read(int attachment) const {
      // glReadPixels fills rows bottom first; the loop swaps row y with row Height - 1 - y. With
      // Height 5, rows 0 and 4 and rows 1 and 3 swap, and row 2 stays.
      Picture p(Width, Height);
      glReadBuffer(GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(attachment));
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, p.Rgba.data());
      const std::size_t row = static_cast<std::size_t>(Width) * 4;
      const auto top = [&](int y) {
        return p.Rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row);
      };
      for (int y = 0; y < Height / 2; ++y)
        std::swap_ranges(top(y), top(y + 1), top(Height - 1 - y));
      return p;
    }
  };

  // Each starts empty so that the destructor only releases what Open made.
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  EGLSurface surface_ = EGL_NO_SURFACE;
  GLuint program_ = 0;
};

// The renderer's own thread holds its OpenGL context: a thread has one current context
// across the window system and EGL, and the desktop's window contexts stay on theirs.
class ThreadedRenderer : public ViewRenderer {
 public:
  // thread_ is declared last, so every other member is built before Run starts using them.
  ThreadedRenderer() : thread_([this] { Run(); }) {}

  // Opens the context; once it is open, the renderer goes on to warm itself up on its own
  // thread while the caller goes on (the first drawing waits for that).
  bool Open(std::string& error) {
    bool ok = false;
    // Run on the worker thread, which then holds the context's thread.
    Call([&] { ok = egl_.Open(error); });
    if (ok) {
      std::lock_guard lock(mutex_);
      // Set only after Open returned, so the warm-up follows the open on the worker thread.
      warmUp_ = true;
      wake_.notify_all();
    }
    return ok;
  }

  // Lets a warm-up under way end and drops one not yet begun: called as the process ends,
  // before the driver tears itself down.
  void Settle() {
    // Run holds mutex_ throughout a warm-up, so this waits for one under way to end.
    std::lock_guard lock(mutex_);
    warmUp_ = false;
  }

  bool Draw(const std::vector<DrawMesh>& meshes, const std::vector<DrawView>& views, int width,
            int height, bool normals, DrawResult& result, std::string& error) override {
    // Call has room for a single job, so callers take turns here.
    std::lock_guard one(caller_);
    bool ok = false;
    Call([&] { ok = egl_.Draw(meshes, views, width, height, normals, result, error); });
    return ok;
  }

 private:
  // job_ points at the caller's function, which lives on the caller's stack; that holds because
  // Call waits for done_ before returning.
  void Call(const std::function<void()>& job) {
    std::unique_lock lock(mutex_);
    job_ = &job;
    done_ = false;
    wake_.notify_all();
    wake_.wait(lock, [this] { return done_; });
  }
  // Holds mutex_ while it runs a job or warm-up, so a Call waits until a warm-up under way ends. A
  // pending warm-up runs before a job that was posted at the same time.
  [[noreturn]] void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return job_ != nullptr || warmUp_; });
      if (warmUp_) {
        // Cleared before running, so each Open causes at most one warm-up.
        warmUp_ = false;
        egl_.WarmUp();
        continue;
      }
      (*job_)();
      job_ = nullptr;
      done_ = true;
      wake_.notify_all();
    }
  }

  EglRenderer egl_;
  std::mutex caller_, mutex_;
  std::condition_variable wake_;
  const std::function<void()>* job_ = nullptr;
  bool done_ = false;
  bool warmUp_ = false;
  std::thread thread_;
};

// Kept to the end of the process: the drivers tear themselves down at exit.
ThreadedRenderer* renderer = nullptr;

}  // namespace

// Opens the renderer once per process under a lock; later calls get the same renderer, or the
// first failure's text.
ViewRenderer* HeadlessRenderer(std::string& error) {
  static std::mutex mutex;
  static ThreadedRenderer* started = nullptr;
  static std::string failure;
  static bool tried = false;
  std::lock_guard lock(mutex);
  if (!tried) {
    tried = true;
    // Kept, with its thread, to the end of the process (also when it failed: its thread
    // cannot be stopped from outside).
    started = new ThreadedRenderer();
    // renderer is set only when the context opened; after a failure it stays null.
    if (started->Open(failure)) {
      renderer = started;
      // Registered after the driver's own handlers, and so run before them.
      std::atexit([] { renderer->Settle(); });
    }
  }
  // error is written only on failure; the null return says the same.
  if (renderer == nullptr) error = "Cannot draw without a display: " + failure;
  return renderer;
}

}  // namespace grove
