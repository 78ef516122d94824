// Makes the game's synthesised sounds: aerobolt_sfx <sound dir> <music wav>
// Every effect is written as <sound dir>/<name>.wav; the flight theme as the given WAV, which the
// build then encodes for the game.

#include <cstdio>
#include <string>

#include "Effects.h"
#include "Music.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: aerobolt_sfx <sound dir> <music wav>\n");
    return 2;
  }
  const std::string dir = argv[1];
  for (const sfx::Effect& e : sfx::effects()) {
    if (!sfx::make(e).writeWav(dir + "/" + e.name + ".wav")) {
      std::fprintf(stderr, "cannot write %s/%s.wav\n", dir.c_str(), e.name.c_str());
      return 1;
    }
  }
  if (!sfx::flyTheme().writeWav(argv[2])) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
