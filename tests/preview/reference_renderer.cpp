/*
 * Draws reference pictures of a tree with fixed-function OpenGL display lists in an offscreen
 * OpenGL 2.1 compatibility context. BuildSkeleton, BuildMesh and BuildLeaves each compile one
 * block of lists: a set-up list followed by one list per iteration, filled by the walks of
 * reference_lists.h through ListCompiler. Skeleton and mesh share one branch block, so building
 * either replaces the other. Frame draws the lists that ListsForFrame picks into a framebuffer
 * object and reads it back. GL state is never reset between calls, so state set by one block's
 * set-up list carries into later lists and frames. Every method first makes the context current
 * and does nothing, or returns an empty image, if construction failed.
 */
#include "reference_renderer.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>

#include <vector>

#include <GL/gl.h>
#include <GL/glu.h>

#include "preview/preview_camera.h"
#include "preview/preview_lists.h"
#include "preview/preview_textures.h"
#include "reference_lists.h"

namespace grove::test {

namespace {

// A run of consecutive list names from glGenLists: First is the set-up list and First + i is
// iteration list i; Size 0 means no block.
struct ListBlock {
  GLuint First = 0;
  int Size = 0;  // names in the block, the set-up list included
};

// Resets to an empty block, so deleting twice (a rebuild, then the destructor) frees the names
// only once.
void DeleteBlock(ListBlock& block) {
  if (block.Size > 0 && block.First != 0) glDeleteLists(block.First, block.Size);
  block = {};
}

// Turns the walks into the display lists of one block.
class ListCompiler {
 public:
  ListCompiler(GLuint first, GLuint barkTexture) : first_(first), bark_(barkTexture) {}
  // Iteration i (1 to n) compiles into First + i, so the set-up list at First is never
  // overwritten.
  void BeginList(int i) { glNewList(first_ + static_cast<GLuint>(i), GL_COMPILE); }
  void EndList() { glEndList(); }
  // Display lists report no progress, so progress values are dropped.
  void Progress(float) {}
  void Texture(bool on) {
    if (on) {
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, bark_);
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
  // Texture coordinate and normal are set before glVertex3d, which emits the vertex with the
  // current attributes.
  void Vertex(float u, float v, const Vector3& n, const Vector3& p) {
    glTexCoord2f(u, v);
    glNormal3d(n.X, n.Y, n.Z);
    glVertex3d(p.X, p.Y, p.Z);
  }

 private:
  GLuint first_;
  GLuint bark_;
};

// Returns false without touching the texture when the material has no picture. Repeat wrapping is
// needed because the mesh walk doubles U and V, taking coordinates past 1.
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

// A texture counts only if the first variation's material also marks it loaded.
bool TextureLoaded(const Tree& tree, int slot) {
  return !tree.Variations.empty() &&
         tree.Variations[0].Materials[static_cast<std::size_t>(slot)].TextureLoaded;
}

}  // namespace

// LeavesShown tells Frame whether the leaf block belongs in the current picture.
struct ReferenceRenderer::State {
  QOffscreenSurface Surface;
  QOpenGLContext Context;
  bool Ready = false;
  ListBlock BranchLists;
  ListBlock LeafLists;
  bool LeavesShown = false;
  GLuint AxesList = 0;
  GLuint GridList = 0;
  GLuint BarkTexture = 0;
  GLuint LeafTexture = 0;

  // Frees the old block, then asks for n + 1 names. With 3 iteration lists, that is 4 names: First
  // is set-up, First + 1 to First + 3 are iterations. If glGenLists returns 0, Size stays 0 and
  // callers skip the walk.
  template <class SetUp>
  ListBlock NewBlock(ListBlock& block, const Tree& tree, SetUp setUp) {
    DeleteBlock(block);
    const int size = PreviewIterationLists(tree) + 1;
    block.First = glGenLists(size);
    block.Size = block.First != 0 ? size : 0;
    if (block.Size > 0) {
      glNewList(block.First, GL_COMPILE);
      setUp();
      glEndList();
    }
    return block;
  }
};

ReferenceRenderer::ReferenceRenderer() : state_(std::make_unique<State>()) {
  State& s = *state_;
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setVersion(2, 1);
  format.setAlphaBufferSize(8);
  format.setDepthBufferSize(24);
  s.Surface.setFormat(format);
  s.Surface.create();
  s.Context.setFormat(format);
  // On failure Ready stays false, which makes every later method a no-op.
  if (!s.Context.create() || !s.Context.makeCurrent(&s.Surface)) return;
  // The preview's initialisation.
  glClearDepth(1);
  glEnable(GL_DEPTH_TEST);
  // With colour material, each glColor3f in a list sets both the ambient and diffuse material
  // colour of the lit mesh.
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  const GLfloat ambient[] = {0.1f, 0.1f, 0.1f, 1};
  const GLfloat diffuse[] = {1, 1, 1, 1};
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  // Both texture names are created once; each Build call uploads into them again.
  GLuint textures[2] = {0, 0};
  glGenTextures(2, textures);
  s.BarkTexture = textures[0];
  s.LeafTexture = textures[1];
  s.AxesList = glGenLists(1);
  glNewList(s.AxesList, GL_COMPILE);
  glDisable(GL_TEXTURE_2D);
  glBegin(GL_LINES);
  // Each arrow runs from the origin to its tip 0.2 out, plus four head strokes ending 0.17 along
  // the axis and 0.015 off it.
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
  s.GridList = glGenLists(1);
  glNewList(s.GridList, GL_COMPILE);
  glDisable(GL_TEXTURE_2D);
  glBegin(GL_LINES);
  glColor3f(0.25f, 1, 0.25f);
  // For i = -9 to 9 this gives 19 lines each way, 1/12 apart and spanning -0.75 to 0.75 in the y =
  // 0 plane.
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
  s.Ready = true;
}

ReferenceRenderer::~ReferenceRenderer() {
  State& s = *state_;
  if (s.Ready && s.Context.makeCurrent(&s.Surface)) {
    DeleteBlock(s.BranchLists);
    DeleteBlock(s.LeafLists);
    s.Context.doneCurrent();
  }
}

bool ReferenceRenderer::Valid() const {
  return state_->Ready;
}

void ReferenceRenderer::BuildSkeleton(const Tree& tree) {
  State& s = *state_;
  if (!s.Ready || !s.Context.makeCurrent(&s.Surface)) return;
  // Skeleton lines are drawn unlit and smoothed, with alpha blending.
  const ListBlock block = s.NewBlock(s.BranchLists, tree, [] {
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLineWidth(1);
  });
  if (block.Size > 0) {
    ListCompiler compiler(block.First, s.BarkTexture);
    WalkSkeletonLists(tree, compiler);
  }
  // After any branch rebuild, leaves count as shown again only once BuildLeaves runs.
  s.LeavesShown = false;
}

void ReferenceRenderer::BuildMesh(const Tree& tree) {
  State& s = *state_;
  if (!s.Ready || !s.Context.makeCurrent(&s.Surface)) return;
  // BuildTexture runs first, so the bark is uploaded even when the material flag is false;
  // texturing needs both to hold.
  const bool barkLoaded =
      BuildTexture(tree, TrunkSlot, s.BarkTexture) && TextureLoaded(tree, TrunkSlot);
  const ListBlock block = s.NewBlock(s.BranchLists, tree, [] {
    glEnable(GL_LIGHTING);
    // Ring strips treat clockwise faces as front faces, and back faces are culled.
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_POLYGON_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_BLEND);
  });
  if (block.Size > 0) {
    ListCompiler compiler(block.First, s.BarkTexture);
    WalkMeshLists(tree, barkLoaded, compiler);
  }
  s.LeavesShown = false;
}

void ReferenceRenderer::BuildLeaves(const Tree& tree) {
  State& s = *state_;
  if (!s.Ready || !s.Context.makeCurrent(&s.Surface)) return;
  const bool textured =
      BuildTexture(tree, LeafSlot, s.LeafTexture) && TextureLoaded(tree, LeafSlot);
  const std::array<float, 3> plain = PreviewMaterialColour(tree, LeafSlot);
  const GLuint leafTexture = s.LeafTexture;
  // The lambda captures by reference, which is sound because NewBlock calls it before returning.
  // The alpha test drops texels at or below 0.1, such as the transparent leaf background. White
  // colour leaves the texture untinted.
  const ListBlock block = s.NewBlock(s.LeafLists, tree, [&] {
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
  if (block.Size > 0) {
    // The bark texture is passed but WalkLeafLists never calls Texture, so the leaf texture bound
    // by the set-up list stays in effect.
    ListCompiler compiler(block.First, s.BarkTexture);
    WalkLeafLists(tree, compiler);
  }
  s.LeavesShown = true;
}

QImage ReferenceRenderer::Frame(bool fast, const FrameOptions& options, QSize size) {
  State& s = *state_;
  if (!s.Ready || !s.Context.makeCurrent(&s.Surface)) return {};
  // Combined depth and stencil storage gives the depth test a buffer off-screen.
  QOpenGLFramebufferObject target(size, QOpenGLFramebufferObject::CombinedDepthStencil);
  target.bind();
  glViewport(0, 0, size.width(), size.height());
  if (options.Silhouette) {
    glClearColor(1, 1, 1, 1);
    // With light 0 off, lit surfaces get no diffuse light against the white background.
    glDisable(GL_LIGHT0);
  } else {
    const int32_t c = options.BackColour;
    // Red is the low byte. For example, 0x00FF8000 gives red 0, green 128/255 and blue 1.
    glClearColor((c & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, ((c >> 16) & 0xFF) / 255.0f, 1);
    glEnable(GL_LIGHT0);
  }
  const PreviewCamera& c = Camera();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Zoom divides a 50 degree field of view, so a zoom of 1.1 narrows it; the far plane sits 4
  // beyond Distance.
  gluPerspective(50.0 / c.Zoom, static_cast<double>(size.width()) / size.height(), 0.1,
                 c.Distance + 4.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glPushMatrix();
  // Vertices are first lowered by LookHeight, then turned by yaw and then pitch, pushed back by
  // Distance, and finally mirrored in x.
  glScalef(-1, 1, 1);
  glTranslatef(0, 0, -c.Distance);
  glRotatef(c.Pitch, 1, 0, 0);
  glRotatef(c.Yaw, 0, 1, 0);
  glTranslatef(0, -c.LookHeight, 0);
  // W = 0 makes a directional light. Setting it after the camera transform makes its direction
  // turn with the view.
  const GLfloat light[] = {10, 20, 0, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  const FrameLists lists =
      ListsForFrame(fast, options.FastDraw, s.BranchLists.Size, s.LeafLists.Size, s.LeavesShown);
  // Offsets from ListsForFrame are added to each block's first name, so offset 0 is that block's
  // set-up list.
  for (int k : lists.Branch) glCallList(s.BranchLists.First + static_cast<GLuint>(k));
  for (int k : lists.Leaf) glCallList(s.LeafLists.First + static_cast<GLuint>(k));
  // Grid and axes are drawn unlit in their flat colours; lighting is not re-enabled here.
  glDisable(GL_LIGHTING);
  if (options.Grid) glCallList(s.GridList);
  if (options.Axes) glCallList(s.AxesList);
  glPopMatrix();
  // Only alpha is cleared to 1, so the read-back image is opaque even where blending or smoothing
  // wrote lower alpha; colours are kept.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Waits for drawing to finish before the framebuffer is read.
  glFinish();
  QImage frame = target.toImage();
  target.release();
  return frame;
}

}  // namespace grove::test
