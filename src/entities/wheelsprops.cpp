/*
 * Registers the wheel, aerodynamic, horn and prop classes with the part factory, each under its
 * own class name.
 */
#include "entities/wheelsprops.h"

#include <memory>

#include "entities/gadgetcloud.h"
#include "entities/gadgetfactory.h"
#include "entities/gadgethorn.h"
#include "entities/gadgetmodel.h"
#include "entities/gadgetsprite.h"
#include "entities/gadgetstar.h"
#include "entities/gadgettail.h"
#include "entities/gadgetwheel.h"
#include "entities/gadgetwheelsuspension.h"
#include "entities/gadgetwing.h"

namespace entities {

namespace {

// The factory receives a function that makes a fresh T, not a finished part, so nothing is built
// at registration. T needs a default constructor and must convert to the factory's part type.
template <typename T>
void add(const char* name) {
  registerGadgetClass(name, [] { return std::make_unique<T>(); });
}

}  // namespace

void registerWheelAndPropGadgets() {
  add<CGadgetWheel>("CGadgetWheel");
  add<CGadgetWheelSuspension>("CGadgetWheelSuspension");
  add<CGadgetWing>("CGadgetWing");
  add<CGadgetTail>("CGadgetTail");
  add<CGadgetHorn>("CGadgetHorn");
  add<CGadgetStar>("CGadgetStar");
  add<CGadgetCloud>("CGadgetCloud");
  add<CGadgetSprite>("CGadgetSprite");
  add<CGadgetModel>("CGadgetModel");
}

}  // namespace entities
