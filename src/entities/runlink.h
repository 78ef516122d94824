#pragma once
// What a part needs to know of the run it is built for and flies in. The craft's owner (the game
// controller, the test stand) is the link and hands itself to every part it builds; a part built
// on its own (tests, the catalogue's pictures) reads the defaults. Main thread only.

namespace entities {

class RunLink {
 public:
  virtual ~RunLink() = default;
  // The hero of the run, tobbinHero or doviroHero: his look and voice, the turbines' efficiency.
  // Read when a part loads. Default: Tobbin.
  virtual int runHero() const;
  // The share of oxygen in the air around the craft, 0..1; lift and push scale with it. Default:
  // the game state's "oxygen".
  virtual double runOxygen() const;
  // Whether the parts' buttons respond now. Default: while the game state is "flight".
  virtual bool buttonsRespond() const;
};

// The defaults, for a part built without an owner.
const RunLink& unlinkedRun();

}  // namespace entities
