#pragma once
// The platform's in-app store. The desktop has none (NoStore): the game then tells the player
// that payments are disabled instead of asking for a purchase. Main thread only.

namespace platform {

class Store {
 public:
  virtual ~Store() = default;
  // Whether purchases can be asked for at all on this machine.
  virtual bool available() const = 0;
};

// The desktop's answer: no store to buy from.
class NoStore final : public Store {
 public:
  bool available() const override { return false; }
};

}  // namespace platform
