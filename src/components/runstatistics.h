#pragma once
// A run's statistics into the saved game at its end: games played, the best score, the time
// flown and the gems taken by hero, the bamboo passed; and the analytics line. Main thread only.

namespace frame {

// Records the run now ending: its score and start are the game state's score and
// gameStartTime, its hero hero (1 Tobbin, 2 Doviro), its gems gemsTaken. Returns the score less
// the best score before it (the banner's measure).
int recordRunStatistics(int hero, int gemsTaken);

}  // namespace frame
