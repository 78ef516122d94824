/*
 * Ties the class name "CGadgetTobbin" to a function that makes a new part.
 */
#include "entities/hero.h"

#include <memory>

#include "entities/gadgetfactory.h"
#include "entities/gadgettobbin.h"

namespace entities {

void registerHeroGadgets() {
  registerGadgetClass("CGadgetTobbin", [] { return std::make_unique<CGadgetTobbin>(); });
}

}  // namespace entities
