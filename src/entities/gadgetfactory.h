#pragma once
// The part factory: builds the part a record describes, of the class its "inherit" names (or
// its catalogue entry's), and attaches the catalogue entry as the part's definition. Classes are
// found by name in a registration table that every part class joins through
// registerGadgetClass; "CGadgetStruct" is there from the start.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "entities/gadget.h"

namespace entities {

// Makes an empty part of one class (fields as constructed; load comes after).
using GadgetMaker = std::function<std::unique_ptr<CGadget>()>;

// Makes class name buildable; a second registration of a name replaces the first. At start-up,
// on the main thread.
void registerGadgetClass(const std::string& name, GadgetMaker maker);
bool isGadgetClassRegistered(const std::string& name);

// Builds, loads and returns the part of a part record (or a catalogue entry's record); name,
// when given, names the scene object instead of the record's "name". Sets the part's class (the
// record's "class", else its "inherit") and definition. Throws GadgetRecordError when the class
// cannot be found or is not registered, and whatever the part's load throws; the vehicle loader
// reports both. run, when given, is the run the part is built for (see RunLink); it must outlive
// the part.
std::unique_ptr<CGadget> gadgetfactory_Create(const nlohmann::json& record,
                                              const std::optional<std::string>& name = std::nullopt,
                                              const RunLink* run = nullptr);

}  // namespace entities
