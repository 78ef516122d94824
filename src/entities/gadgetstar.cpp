/*
 * Names the class and lists just CGadget's properties, without CGadgetStruct's additions.
 */
#include "entities/gadgetstar.h"

namespace entities {

std::string CGadgetStar::getName() const { return "CGadgetStar"; }

const PropertyList& CGadgetStar::getProperties() const { return CGadget::getProperties(); }

}  // namespace entities
