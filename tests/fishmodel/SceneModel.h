#pragma once
// A small fish-like model for the scene tests: a root frame with the three bone frames of the
// skinned box (two materials), a second top-level frame, a mesh outside any frame and animation
// of both kinds.

#include "fishmodel/ModelTemplates.h"
#include "tests/fishmodel/AnimationBlockBytes.h"
#include "tests/platform/d3dx9mesh/XMeshTestFiles.h"

#include <string>

namespace tmtest {

inline std::string SceneModelText(bool withExtras = true)
{
    std::string text = std::string("xof 0303txt 0032\n") + ModelTemplates::SkinTemplates()
        + ModelTemplates::AnimationTemplates()
        + "Frame Scene_Root {\n"
          " FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
          " Frame Root {\n"
          "  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
          "  Frame Mid {\n"
          "   FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,1,0,1;; }\n"
          "   Frame Tip { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,1,0,1;; } }\n"
          "  }\n"
          " }\n"
        + SkinnedBoxMesh("Body") + "}\n";
    if (!withExtras)
        return text;
    return text
        + "Frame Fin {\n"
          " FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 5,6,7,1;; }\n"
          " Mesh FinMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; }\n"
          "}\n"
          "Mesh Loose { 3; 0;0;0;, 0;0;1;, 1;0;0;; 1; 3; 0,1,2;; }\n"
          "AnimationSet Swim { Animation { { Mid } AnimationKey { 2; 2; 0; 3; 0,1,0;;, 4800; 3; 0,2,0;;; } } "
          "}\n"
          "AnimationSet Turn { Animation { { Tip } AnimationKey { 1; 1; 0; 3; 1,1,1;;; } } }\n"
        + TwoSets().XObject("Block") + "BinaryAnimationBlock Broken { 2; 5, 9; }\n";
}

} // namespace tmtest
