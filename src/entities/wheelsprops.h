#pragma once
// Registration of the wheels, the aerodynamic parts, the horn and the scenery props with the
// part factory.

namespace entities {

// Makes "CGadgetWheel", "CGadgetWheelSuspension", "CGadgetWing", "CGadgetTail", "CGadgetHorn",
// "CGadgetStar", "CGadgetCloud", "CGadgetSprite" and "CGadgetModel" buildable from part
// records. At start-up, on the main thread.
void registerWheelAndPropGadgets();

}  // namespace entities
