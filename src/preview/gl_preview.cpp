#include "preview/gl_preview.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QPointer>

#include <vector>

#include <GL/gl.h>
#include <GL/glu.h>

#include "preview/preview_lists.h"
#include "preview/preview_surface.h"
#include "preview/preview_textures.h"
#include "preview/preview_window.h"
#include "treefile/image_files.h"

namespace grove {

namespace {

struct ListBlock {
  GLuint First = 0;
  int Size = 0;  // names in the block, the set-up list included
};

struct GLPreview {
  OpenGLPreviewState State;
  QPointer<PreviewSurface> Surface;  // the surface whose context holds the names below
  ListBlock BranchLists;
  ListBlock LeafLists;
  GLuint AxesList = 0;
  GLuint GridList = 0;
  GLuint BarkTexture = 0;
  GLuint LeafTexture = 0;
  int LastWidth = 0;
  int LastHeight = 0;
};

GLPreview& Module() {
  static GLPreview module;
  return module;
}

// Turns the walks of the list builder into display lists of one block.
//
// Nothing may run on the context while a list is open: every listable call, including those
// of a paint of the preview window (its clear, viewport and list calls), would be compiled
// into the open list instead of being carried out, and the list would replay them in every
// later frame. Showing progress repaints the progress bar at once, which paints every window
// waiting for a paint, a newly opened preview among them. So the progress of a list is
// reported, in the walk's order and values, as soon as the list is closed.
class ListCompiler {
 public:
  ListCompiler(GLuint first, UserInterface& ui, PreviewSurface* surface)
      : first_(first), ui_(ui), surface_(surface) {}

  void BeginList(int i) {
    // Reporting progress may have painted other widgets through their own contexts.
    if (surface_ && QOpenGLContext::currentContext() != surface_->context()) {
      surface_->makeCurrent();
    }
    glNewList(first_ + static_cast<GLuint>(i), GL_COMPILE);
  }
  void EndList() {
    glEndList();
    for (float value : pending_) ui_.SetProgress(value, "");
    pending_.clear();
  }
  void Progress(float value) { pending_.push_back(value); }
  void Texture(bool on) {
    if (on) {
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, Module().BarkTexture);
    } else {
      glDisable(GL_TEXTURE_2D);
    }
  }
  void Colour(const std::array<float, 3>& c) { glColor3f(c[0], c[1], c[2]); }
  void Begin(PrimitiveKind kind) {
    switch (kind) {
      case PrimitiveKind::LineStrip:
        glBegin(GL_LINE_STRIP);
        break;
      case PrimitiveKind::TriangleStrip:
        glBegin(GL_TRIANGLE_STRIP);
        break;
      case PrimitiveKind::TriangleFan:
        glBegin(GL_TRIANGLE_FAN);
        break;
    }
  }
  void End() { glEnd(); }
  void Point(const Vector3& p) { glVertex3d(p.X, p.Y, p.Z); }
  void Vertex(float u, float v, const Vector3& n, const Vector3& p) {
    glTexCoord2f(u, v);
    glNormal3d(n.X, n.Y, n.Z);
    glVertex3d(p.X, p.Y, p.Z);
  }

 private:
  GLuint first_;
  UserInterface& ui_;
  QPointer<PreviewSurface> surface_;
  std::vector<float> pending_;
};

void DeleteBlock(ListBlock& block) {
  if (block.Size > 0 && block.First != 0) glDeleteLists(block.First, block.Size);
  block = {};
}

ListBlock ReserveBlock(int size) {
  ListBlock block;
  block.First = glGenLists(size);
  block.Size = block.First != 0 ? size : 0;
  return block;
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
    if (!surface->isValid()) surface->GrabFrame(false);  // creates the context
    if (!surface->isValid()) {
      m.State.GLReady = true;
      m.State.InitFailed = true;
      QMessageBox::critical(surface->window(), PreviewBoxTitle(), "ChoosePixelFormat failed");
    }
  }
  if (m.State.InitFailed || !surface->isValid()) return nullptr;
  surface->makeCurrent();
  return surface;
}

// The three builds share their start: an empty new block of N + 1 names with its set-up list
// open for compiling.
template <class SetUp>
ListBlock NewBlock(ListBlock& block, const Tree& tree, SetUp setUp) {
  DeleteBlock(block);
  block = ReserveBlock(PreviewIterationLists(tree) + 1);
  if (block.Size > 0) {
    glNewList(block.First, GL_COMPILE);
    setUp();
    glEndList();
  }
  return block;
}

}  // namespace

const OpenGLPreviewState& OpenGLPreview() {
  GLPreview& m = Module();
  m.State.BranchBlockSize = m.BranchLists.Size;
  m.State.LeafBlockSize = m.LeafLists.Size;
  return m.State;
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
  m.State.GLReady = true;
  m.State.InitFailed = false;
}

void BuildSkeletonPreview(Tree& tree, UserInterface& ui) {
  GLPreview& m = Module();
  ui.SetProgress(0, "Generating OpenGL Model...");
  PreviewSurface* surface = EnsureOpenGL(&tree, &ui);
  if (surface) {
    const ListBlock block = NewBlock(m.BranchLists, tree, [] {
      glDisable(GL_LIGHTING);
      glDisable(GL_TEXTURE_2D);
      glEnable(GL_LINE_SMOOTH);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glLineWidth(1);
    });
    if (block.Size > 0) {
      ListCompiler compiler(block.First, ui, surface);
      WalkSkeletonLists(tree, compiler);
    }
    surface->doneCurrent();
  }
  ui.SetProgress(-1, "");
  m.State.LeavesShown = false;
}

void BuildMeshPreview(Tree& tree, UserInterface& ui) {
  GLPreview& m = Module();
  ui.SetProgress(0, "Generating OpenGL Model...");
  PreviewSurface* surface = EnsureOpenGL(&tree, &ui);
  if (surface) {
    const bool barkLoaded =
        BuildTexture(tree, TrunkSlot, m.BarkTexture) && TextureLoaded(tree, TrunkSlot);
    const ListBlock block = NewBlock(m.BranchLists, tree, [] {
      glEnable(GL_LIGHTING);
      glFrontFace(GL_CW);
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      glEnable(GL_POLYGON_SMOOTH);
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      glDisable(GL_BLEND);
    });
    if (block.Size > 0) {
      ListCompiler compiler(block.First, ui, surface);
      WalkMeshLists(tree, barkLoaded, compiler);
    }
    surface->doneCurrent();
  }
  ui.SetProgress(-1, "");
  m.State.LeavesShown = false;
}

void BuildLeafPreview(Tree& tree, UserInterface& ui) {
  GLPreview& m = Module();
  ui.SetProgress(0, "Generating OpenGL Leaves...");
  PreviewSurface* surface = EnsureOpenGL(&tree, &ui);
  if (surface) {
    const bool textured =
        BuildTexture(tree, LeafSlot, m.LeafTexture) && TextureLoaded(tree, LeafSlot);
    const std::array<float, 3> plain = PreviewMaterialColour(tree, LeafSlot);
    const GLuint leafTexture = m.LeafTexture;
    // Lighting stays as the branch set-up list leaves it: on after a mesh, off after lines.
    const ListBlock block = NewBlock(m.LeafLists, tree, [&] {
      glDisable(GL_CULL_FACE);
      if (textured) {
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.1f);
        glColor3f(1, 1, 1);
        glBindTexture(GL_TEXTURE_2D, leafTexture);
      } else {
        glDisable(GL_TEXTURE_2D);
        glColor3f(plain[0], plain[1], plain[2]);
      }
    });
    m.State.LeafCount = 0;
    if (block.Size > 0) {
      ListCompiler compiler(block.First, ui, surface);
      WalkLeafLists(tree, compiler);
      m.State.LeafCount = tree.LeafCount();
    }
    surface->doneCurrent();
  }
  m.State.LeavesShown = true;
  ui.SetProgress(-1, "");
}

void ResizeOpenGL(int width, int height) {
  GLPreview& m = Module();
  m.State.AspectRatio = static_cast<double>(width) / (height == 0 ? 1 : height);
  glViewport(0, 0, width, height);
  SetGLProjection();
  // The surface's buffer is made anew at every resize, so the paint that follows draws in
  // both cases; a shrinking area asks for it at once.
  if (width <= m.LastWidth && height <= m.LastHeight && m.Surface) m.Surface->update();
  m.LastWidth = width;
  m.LastHeight = height;
}

void DrawOpenGLPreview(bool fast) {
  GLPreview& m = Module();
  QPointer<PreviewSurface> surface = EnsureOpenGL(nullptr, nullptr);
  if (!surface) return;
  surface->doneCurrent();
  // Let pending events run once; mouse moves may ask for fast frames in here.
  QCoreApplication::processEvents();
  if (fast && m.State.Drawing) return;
  if (!surface) return;
  m.State.Drawing = true;
  surface->DrawNow(fast);
  m.State.Drawing = false;
}

void RenderOpenGLFrame(bool fast, const FrameOptions& options) {
  GLPreview& m = Module();
  if (!m.State.GLReady || m.State.InitFailed) return;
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
  glTranslatef(0, -c.LookHeight, 0);
  const GLfloat light[] = {10, 20, 0, 0};  // directional, fixed in model space
  glLightfv(GL_LIGHT0, GL_POSITION, light);

  const FrameLists lists = ListsForFrame(fast, options.FastDraw, m.BranchLists.Size,
                                         m.LeafLists.Size, m.State.LeavesShown);
  for (int k : lists.Branch) glCallList(m.BranchLists.First + static_cast<GLuint>(k));
  for (int k : lists.Leaf) glCallList(m.LeafLists.First + static_cast<GLuint>(k));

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
}

void ReleaseOpenGL() {
  GLPreview& m = Module();
  if (m.Surface && m.Surface->isValid() && m.State.GLReady) {
    m.Surface->makeCurrent();
    DeleteBlock(m.BranchLists);
    DeleteBlock(m.LeafLists);
    if (m.AxesList != 0) glDeleteLists(m.AxesList, 1);
    if (m.GridList != 0) glDeleteLists(m.GridList, 1);
    const GLuint textures[2] = {m.BarkTexture, m.LeafTexture};
    glDeleteTextures(2, textures);
    m.Surface->doneCurrent();
  }
  // The names die with the context; a reopened window shows what a later build compiles.
  m.BranchLists = {};
  m.LeafLists = {};
  m.AxesList = m.GridList = m.BarkTexture = m.LeafTexture = 0;
  m.Surface = nullptr;
  m.State.GLReady = false;
  m.State.InitFailed = false;
  m.State.Drawing = false;
}

}  // namespace grove

namespace grove {

void ReleaseOpenGLOf(PreviewSurface* surface) {
  if (Module().Surface == surface) ReleaseOpenGL();
}

}  // namespace grove
