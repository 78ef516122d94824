#pragma once
// A star: a structural prop with no behaviour of its own. It never makes a weld itself; a
// structural part that meets it welds from the star's side.

#include <string>

#include "entities/gadgetstruct.h"

namespace entities {

class CGadgetStar : public CGadgetStruct {
 public:
  std::string getName() const override;
  const PropertyList& getProperties() const override;
};

}  // namespace entities
