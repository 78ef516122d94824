/*
 * Turns a part record into a loaded part: gadgetKindOf picks the class name and catalogue entry,
 * the table supplies the maker, and load fills the new part. A class must be registered before its
 * first record arrives.
 */
#include "entities/gadgetfactory.h"

#include <map>

#include "entities/gadgetlib.h"
#include "entities/gadgetrecord.h"
#include "entities/gadgetstruct.h"
#include "frame/core.h"

namespace entities {

using nlohmann::json;

namespace {

std::map<std::string, GadgetMaker>& makers() {
  // A function-local static is built on first use, so a registration made during static
  // initialisation already finds the table.
  static std::map<std::string, GadgetMaker> table = {
      {"CGadgetStruct", [] { return std::make_unique<CGadgetStruct>(); }},
  };
  return table;
}

}  // namespace

void registerGadgetClass(const std::string& name, GadgetMaker maker) { makers()[name] = std::move(maker); }

bool isGadgetClassRegistered(const std::string& name) { return makers().count(name) != 0; }

std::unique_ptr<CGadget> gadgetfactory_Create(const json& record, const std::optional<std::string>& name,
                                               const RunLink* run) {
  if (!record.is_object()) throw GadgetRecordError("a part record is not an object");
  const GadgetKind kind = gadgetKindOf(record);
  // The replace handler keeps dump from throwing on invalid UTF-8, so the caller still gets this
  // error.
  if (kind.className.empty()) throw GadgetRecordError("the part record names no class: " +
                                                     record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  const auto maker = makers().find(kind.className);
  if (maker == makers().end()) throw GadgetRecordError("unknown part class " + kind.className);
  std::unique_ptr<CGadget> gadget = maker->second();
  // Set before load, so that run() already answers the right link there.
  gadget->runLink = run;
  try {
    gadget->load(record, name);
  } catch (...) {
    // A part that failed half-way leaves nothing in the scene: nobody would remove it.
    gadget->destroy();
    if (gadget->so) frame::core::destroy(gadget->so);
    throw;
  }
  const std::optional<std::string> cls = optionalText(record, "class");
  // Written after load, whose base version leaves the field empty for a record without a class.
  gadget->gadgetClass = cls ? *cls : kind.className;
  gadget->def = kind.def;
  return gadget;
}

}  // namespace entities
