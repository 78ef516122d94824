#pragma once
// Registration of the hero's part class with the part factory.

namespace entities {

// Makes "CGadgetTobbin" buildable from vehicle files. At start-up, on the main thread.
void registerHeroGadgets();

}  // namespace entities
