#pragma once
// The state dump of automation scripts and the per-frame state hash that determinism tests
// compare between two runs.

#include <cstdint>

#include <nlohmann/json.hpp>

namespace frame {

// gamestate, savedgame, states, controller, frame, time, scene, joints, audio, the online services
// and the last log lines.
nlohmann::json buildDump();
// A hash of the scene graph (names, world transforms, components) and the game state: two runs
// of the same script give the same sequence of hashes.
std::uint64_t stateHash();

}  // namespace frame
