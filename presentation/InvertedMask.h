// An image with a mask's shape cut out of it: drawn inside a UiMask, it shows everywhere but
// there, which makes a spotlight on what the mask frames.
#pragma once

#include "platform/render.h"
#include "platform/ui.h"

class InvertedMask : public gf::UiImage {
 public:
  using gf::UiImage::UiImage;

  gf::Material* materialForRendering() override;

 private:
  gf::Material material_{"InvertedMask"};
};
