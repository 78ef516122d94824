// The craft catalogue: the fourteen crafts by index, their camera distances and what a camera
// distance means on screens of different shapes.

#include <gtest/gtest.h>

#include <set>

#include "entities/craftcatalogue.h"

namespace {

using entities::vehicleInfo;

TEST(CraftCatalogue, FourteenCraftsWithDistinctFilesAndNames) {
  ASSERT_EQ(entities::supportedVehicles().size(), 14u);
  ASSERT_EQ(entities::vehicleInfos().size(), 14u);
  // A set drops duplicates, so a size of 14 proves that no two crafts share an id; the names are
  // checked the same way.
  std::set<std::string> ids(entities::supportedVehicles().begin(), entities::supportedVehicles().end());
  EXPECT_EQ(ids.size(), 14u);
  std::set<std::string> names;
  for (const auto& info : entities::vehicleInfos()) names.insert(info.desc);
  EXPECT_EQ(names.size(), 14u);
  // Indices count from 1, so 0 and 15 lie just outside the range.
  EXPECT_FALSE(entities::isVehicleIndex(0));
  EXPECT_TRUE(entities::isVehicleIndex(1));
  EXPECT_TRUE(entities::isVehicleIndex(14));
  EXPECT_FALSE(entities::isVehicleIndex(15));
}

TEST(CraftCatalogue, IndexedRecords) {
  struct Row {
    int index;
    const char* id;
    const char* desc;
    double price, gems;
    double runDistance, selectionDistance, offsetX;
  };
  // The id is a name of its own and not the index: craft 10 has id "8" and craft 11 has "7". Each
  // of these rows has a price or gems, with zero for the other.
  const Row rows[] = {
      {1, "6", "Zerero Vurar", 1000, 0, 4096, 2048, 300},
      {2, "s1", "Roriz-e-zedozu", 500, 0, 3000, 2048, 500},
      {4, "ent", "USS Enterprise", 0, 30, 4096, 2048, 300},
      {5, "c", "Chopper", 2000, 0, 3000, 2048, 500},
      {10, "8", "Spider", 3000, 0, 3000, 3000, 0},
      {11, "7", "Limo", 0, 99, 4096, 4096, 300},
      {14, "cb", "Redaz Ezezer", 0, 120, 4096, 2048, 300},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.index);
    EXPECT_EQ(entities::supportedVehicle(r.index), r.id);
    const entities::VehicleInfo& info = vehicleInfo(r.index);
    EXPECT_EQ(info.desc, r.desc);
    EXPECT_EQ(info.price, r.price);
    EXPECT_EQ(info.gems, r.gems);
    // The distances and the offset are checked apart because none follows from another: crafts 5
    // and 10 both run at 3000, with offsets of 500 and 0.
    EXPECT_EQ(info.runCameraDistance(), r.runDistance);
    EXPECT_EQ(info.selectionCameraDistance(), r.selectionDistance);
    EXPECT_EQ(info.runCameraOffsetX(), r.offsetX);
  }
}

TEST(CraftCatalogue, BarValuesLieBetweenZeroAndOne) {
  for (const auto& info : entities::vehicleInfos()) {
    for (double bar : {info.fuel, info.weight, info.strength}) {
      EXPECT_GE(bar, 0.0) << info.desc;
      EXPECT_LE(bar, 1.0) << info.desc;
    }
    // Either currency will do, so a craft sold for gems alone passes with a price of 0.
    EXPECT_TRUE(info.price > 0.0 || info.gems > 0.0) << info.desc << " costs something";
  }
}

TEST(CraftCatalogue, CameraDistanceOnScreensOfEveryShape) {
  struct Row {
    double distance, aspect, depth, side;
  };
  // Depth is distance / (2 * aspect) and side is distance / aspect, so the side is twice the
  // depth: 4096 at aspect 2 gives 1024 and 2048. A wide screen, with its aspect below 1, raises
  // both.
  const Row rows[] = {{4096, 2.0, 1024, 2048}, {4096, 0.75, 4096 / 1.5, 4096 / 0.75}, {3000, 1.0, 1500, 3000}};
  for (const Row& r : rows) {
    EXPECT_DOUBLE_EQ(entities::cameraDepth(r.distance, r.aspect), r.depth);
    EXPECT_DOUBLE_EQ(entities::backgroundSide(r.distance, r.aspect), r.side);
  }
}

}  // namespace
