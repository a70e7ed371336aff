// The look every front end shares (its meshes, the frame gathered from the scene, the icons),
// under the desktop's own names.
#pragma once

#include "platform/look/book.h"
#include "platform/look/icons.h"
#include "platform/look/scene_look.h"
#include "platform/look/shapes.h"

namespace gf::desktop {
using look::BuildCoarseSphere;
using look::BuildMesh;
using look::CameraView;
using look::FrameView;
using look::Icon;
using look::IconChoice;
using look::kPrimCount;
using look::MeshData;
using look::Prim;
using look::RibbonKind;
using look::RibbonVertex;
using look::SceneLook;
using look::Shape;
using look::ShapePart;
using look::SolidInstance;
using look::Sprite;
using look::Style;
using look::Vertex;
using look::WorldText;
}  // namespace gf::desktop
