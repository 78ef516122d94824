#pragma once
// Start-up: the core script (description loaders, the screen record, the scheduler), boot
// (platform handles, component classes, the screen limits) and bench (the two start-up stages,
// the second one in a task a few scheduler passes later).

#include <string>

namespace engine {
class Engine;
}

namespace frame {

// Runs core, boot and bench in this order, in the frame the game is launched in.
void boot(engine::Engine& engine);
// Empty while the start-up goes well; once it has broken (an error in stage two, a menu scene
// without its controller), what went wrong.
const std::string& bootFailure();
// Ends every task, takes the scene down and commits the local store, before the engine goes.
void shutdown(engine::Engine& engine);

}  // namespace frame
