#pragma once
// The overlap test of the physics bridge's trigger pass: the same verdict as Box2D's
// b2TestOverlap (polygon skins count), answered without the distance solver when two
// shapes are clearly apart or clearly overlapping. Engine side only.
#include <box2d/b2_shape.h>

namespace ember {

bool ShapesOverlapWithSkin(const b2Shape& a, const b2Transform& xa, const b2Shape& b, const b2Transform& xb);

}  // namespace ember
