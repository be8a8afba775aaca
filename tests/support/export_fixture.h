// A tiny generated tree whose exported text can be checked by hand: two iterations, one
// skinned branch each (the second at record index 5, after three unskinned ones, so its
// rings end with line breaks), three three-point leaves; scale 0.2.
#pragma once

#include <string>

#include "model/templates.h"
#include "model/tree.h"

namespace grove::test {

inline MeshVertex Vertex(double x, double y, double z, double nx = 0, double ny = 0, double nz = 0,
                         float u = 0, float v = 0) {
  MeshVertex m;
  m.Position = {x, y, z};
  m.Normal = {nx, ny, nz};
  m.U = u;
  m.V = v;
  return m;
}

// Texture paths name files in textureFolder (the test creates them when it needs them).
inline void BuildTinyExportTree(Tree& tree, const std::string& textureFolder) {
  BuildDefaultTree(tree);
  tree.TreeName = "Oak";
  tree.TreeHeight = 10;
  tree.MaxY = 5;  // export scale 10 / (10 × 5) = 0.2
  tree.MinX = -1;
  tree.MaxX = 1;
  tree.MinZ = -0.5;
  tree.MaxZ = 0.5;
  tree.IterationCount = 2;
  for (int i = 1; i <= 2; ++i) {
    Iteration& it = tree.It(i);
    it.ExportMesh = true;
    it.ExportNormals = it.ExportUV = it.CastShadows = (i == 1);
    it.ChildClass = 0;
  }

  SkelBranch trunk;
  trunk.IterationIndex = 1;
  trunk.Sides = 1;
  trunk.RingCount = 2;
  trunk.Radius = 0.05;
  trunk.Vertices = {
      Vertex(2.5, 0, -1.25, 0.99, 0, -0.05, 0, 0), Vertex(-0.000005, 5, 0.617283, 0, 1, 0, 0.3f, 0),
      Vertex(10, 2.5, 0, -1, 0, 0, 0, 1), Vertex(-10, 2.5, 0, 0.5, -0.5, 0.25, 1, 0.12345f)};
  tree.Branches.push_back(trunk);
  for (int k = 0; k < 3; ++k) {  // not skinned
    SkelBranch bare;
    bare.IterationIndex = 2;
    tree.Branches.push_back(bare);
  }
  SkelBranch twig;
  twig.IterationIndex = 2;
  twig.Sides = 1;
  twig.RingCount = 2;
  twig.Radius = 0.01;
  twig.Vertices = {Vertex(0, 5, 0), Vertex(1, 5, 0), Vertex(0, 10, 0), Vertex(1, 10, 0)};
  tree.Branches.push_back(twig);

  for (int i = 1; i <= 3; ++i) {
    Leaf leaf;
    leaf.IterationIndex = 2;
    leaf.LastVertex = 2;
    leaf.Vertices = {Vertex(i == 1 ? 0.061728 : 5.0 * i, 0, 0, 0, 0, 0, 0, 0),
                     Vertex(5.0 * i, 5, 0, 0, 0, 0, -0.5f, 1),
                     Vertex(5.0 * i, 10, 0, 0, 0, 0, 0.5f, 1)};
    tree.Leaves.push_back(leaf);
  }

  Variation& var = tree.Variations[0];
  var.VariationName = "Summer";
  for (Material& m : var.Materials) {
    m.HasUnderside = false;
    m.DoubleIlluminate = false;
    m.TextureFile.clear();
    m.PNGFile.clear();
  }
  Material& bark = var.Materials[0];
  bark.PlainColour = {0.25, 0.5, 0.75};  // blue, green, red
  bark.TextureFile = textureFolder + "/bark.jpg";
  bark.NormalAmount = 0.5;
  bark.Scaling = 2;
  bark.Ambient = 0.1;
  bark.Diffuse = 0.7;
  bark.Shininess = 0;
  Material& leaf = var.Materials[4];
  leaf.PlainColour = {0, 1, 0.1};
  leaf.TextureFile = textureFolder + "/leaf.jpg";
  leaf.PNGFile = textureFolder + "/leaf.PNG";
  leaf.HasUnderside = true;
  leaf.DoubleIlluminate = true;
  leaf.Ambient = 0.2;
  leaf.Diffuse = 0.8;
  leaf.Shininess = 0.3;
  leaf.Ambient2 = 0.1;
  leaf.Diffuse2 = 0.5;
  leaf.Shininess2 = 0;
}

}  // namespace grove::test
