#pragma once
// The gem shop, "suggestbuy": one gem for coins, the store's gem packs, the coin shelf, and
// Close back to the screen below.

#include <string>
#include <vector>

#include "components/gamescreen.h"

namespace frame {

class GemShopScreen : public GameScreen {
 public:
  using GameScreen::GameScreen;
  void load() override;
  void draw() override;

  // One offer row: its GUI y, the gems it gives and the store product (empty: the exchange of
  // coins for one gem).
  struct Row {
    float y = 0.0f;
    int gems = 0;
    std::string product;
  };
  // The rows, top first: the exchange, the tiny pack only with offerTier1, then the small,
  // medium and large packs. Rows keep their places whatever the store sells.
  static std::vector<Row> rows(bool offerTier1);

 private:
  void drawCoinOffer(float y);
  // A store offer row: the gem count and the product's local price; a click buys it. Nothing
  // when the catalogue lacks the product.
  void drawStoreOffer(const Row& row);
  bool offerRow(float y, const std::string& count, const std::string& price, bool coins, bool enabled);

  engine::ShaderPtr white_, closeButton_, row_, gem_, coin_, removeAds_;
};

}  // namespace frame
