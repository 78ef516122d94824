// Checks the built data directory: every picture the shader list names is a sound PNG at the size
// its SVG asks for, every shader name the game asks for is listed, prefabs and animations have
// the shape the loaders read, the font faces resolve, and every sound exists, does not clip, is
// not silent and starts and ends cleanly (loops end where they start).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frame/effects.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The build defines both directories. Built pictures, sounds and descriptions are read from the
// first; code, drawings and their size notes from the second.
const fs::path kData = fs::path(AEROBOLT_BINARY_DIR) / "data";
const fs::path kSource = fs::path(AEROBOLT_SOURCE_DIR);

// Binary mode keeps every byte as it is, which the PNG and WAV readers below rely on. A file that
// cannot be opened gives an empty string.
std::string readText(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::optional<json> readJson(const fs::path& path) {
  if (!fs::exists(path)) return std::nullopt;
  // The last argument turns exceptions off, so bad syntax comes back as a discarded value. Callers
  // see a missing file and a malformed one alike, as nullopt.
  json j = json::parse(readText(path), nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

// Shader names the game builds from its own tables rather than passing literals: the part
// catalogues (shaders and icons), the heroes' "<name>_right_body", and the screens' pictures
// looked up through fields and helpers.
const std::vector<std::string> kNamesFromGameTables = {
    // Part catalogues.
    "tobbin_right_body", "doviro_right_body", "wood_plank_01", "steel_beam_01", "cardboard_01",
    "tractor_wheel_01", "bike_wheel_01", "soda_can_01", "plane_wing_01", "bike_horn_01",
    "plane_tail_01", "plane_wheel_01_wheel", "plane_wheel_01_suspension", "star", "grass_01",
    "grass_02", "grass_03", "side_tobbin_icon", "side_wood_icon", "side_steel_icon", "side_box_icon",
    "side_tractor_icon", "side_bike_icon", "side_soda_icon", "side_rocket_icon", "side_wing_icon",
    "side_propeller_icon", "side_bikehorn_icon", "side_planetail_icon", "side_plane_wheel_icon",
    "side_rocketx_icon",
    // Thrusters, horn and their buttons.
    "rocket_body_01", "rocketx_body_01", "rocket_stick_01", "turbine_03", "btn_rocket_off",
    "btn_rocket_on", "btn_soda_off", "btn_soda_on", "btn_prop_off", "btn_prop_on",
    "btn_bikehorn_off", "btn_bikehorn_on", "fuelindicator", "gascan2", "white",
    "textures/propeller_01_f1", "textures/propeller_01_f2", "textures/propeller_01_f3",
    // Heroes, course and pickables.
    "tobbin_eye", "padlock", "redbuttonunlock", "bambo", "bg_ground_tile_01", "cloud", "ruby",
    "coin", "coin/glow", "coin/glowOver",
    // Screens.
    "mouse_pointer", "peephole", "weldone_screen_eyes", "gameover_screen_eyes_tryagain",
    "gameover_screen_eyes_omg", "gameover_screen_eyes_amazing", "long_button", "redbutton",
    "drawingb_icon", "button_play", "play_03", "pause", "restart", "doviro", "qkey", "okey", "pkey",
    "xboxA", "xboxB", "xboxLB", "xboxRB", "title", "button_left_01", "button_right_01", "facebook",
    "twitter", "gemshelve", "coinshelve", "indicator", "cam_button", "removeads", "achnote"};

// Every quoted name that follows `key` in text, where key ends in the character that opens
// the name's context: "getShader(" or the JSON key "\"shader\":" (blanks allowed before the quote).
std::vector<std::string> quotedAfter(const std::string& text, const std::string& key) {
  std::vector<std::string> names;
  // The search goes on one character past the last match, also after a match that yielded no name.
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    std::size_t i = at + key.size();
    while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\t')) ++i;
    // Anything but a quote here means the argument is no literal, as in getShader(name). Such
    // names have to be listed in kNamesFromGameTables to be checked.
    if (i >= text.size() || text[i] != '"') continue;
    // The name ends at the next quote, with no regard to escapes. getShader( "coin") gives coin; a
    // quote that is never closed gives nothing.
    const std::size_t end = text.find('"', i + 1);
    if (end != std::string::npos) names.push_back(text.substr(i + 1, end - i - 1));
  }
  return names;
}

// ---------------------------------------------------------------------------------------------
// PNG: signature, chunk CRCs, IHDR size and a closing IEND.

struct PngInfo {
  // Stays false until the reader has reached a valid IEND, so each early return counts as a
  // failure.
  bool ok = false;
  std::string error;
  std::uint32_t width = 0, height = 0;
};

// Returns the running value without the final inversion, so the caller applies the last xor.
// Passing an earlier result as crc continues the sum over another block.
std::uint32_t crc32(const unsigned char* data, std::size_t n, std::uint32_t crc = 0xffffffffu) {
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    // This is the usual bitwise form for the reversed polynomial. The subtraction turns the lowest
    // bit into a mask of all ones or all zeros, which applies the polynomial without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return crc;
}

std::uint32_t be32(const unsigned char* p) {
  // Each byte is widened to 32 unsigned bits before its shift, since shifting a promoted int by 24
  // could run into the sign bit. The caller guarantees four readable bytes.
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Walks the chunks from the signature to IEND and stops at the first problem, leaving its reason
// in error. The image data is covered by the CRCs only; it is not decompressed.
PngInfo readPng(const fs::path& path) {
  PngInfo info;
  const std::string bytes = readText(path);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, b)) {
    info.error = "not a PNG";
    return info;
  }
  std::size_t at = 8;
  bool sawData = false;
  // Twelve bytes is the smallest chunk: length, type and CRC with four bytes each and no data.
  while (at + 12 <= bytes.size()) {
    const std::uint32_t length = be32(b + at);
    // A length that points past the end of the file leaves the loop and is reported as truncated,
    // before any of that data is read.
    if (at + 12 + length > bytes.size()) break;
    const std::string type(bytes.data() + at + 4, 4);
    // The CRC covers type and data but not the length field, hence the start at 4 and the 4 added
    // to the length.
    const std::uint32_t crc = crc32(b + at + 4, 4 + length) ^ 0xffffffffu;
    if (crc != be32(b + at + 8 + length)) {
      info.error = "bad CRC in " + type;
      return info;
    }
    // The data begins 8 bytes into the chunk, with the width first and the height after it. The
    // length check makes sure that both are there.
    if (type == "IHDR" && length >= 8) {
      info.width = be32(b + at + 8);
      info.height = be32(b + at + 12);
    }
    if (type == "IDAT") sawData = true;
    if (type == "IEND") {
      // IEND alone is not enough: a nonzero size and at least one IDAT must have come before it.
      info.ok = info.width > 0 && info.height > 0 && sawData;
      if (!info.ok) info.error = "no size or no image data";
      return info;
    }
    // An IHDR with 13 bytes of data takes 25 in all, so the chunk after it starts at 8 + 25 = 33.
    at += 12 + length;
  }
  info.error = "truncated";
  return info;
}

// ---------------------------------------------------------------------------------------------
// Pictures.

class ShaderList : public ::testing::Test {
 protected:
  void SetUp() override {
    auto list = readJson(kData / "shaders/system.mtl");
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a list
    // that was read.
    ASSERT_TRUE(list && list->is_array()) << "shaders/system.mtl missing or unreadable; build aerobolt_data";
    // The records are copied, as the parsed list ends with this function. A record without a name
    // lands under the empty key, where the first test finds it; for a repeated name the later
    // record wins.
    for (const json& r : *list) records_[r.value("name", "")] = r;
  }
  std::map<std::string, json> records_;
};

TEST_F(ShaderList, EveryRecordIsWellFormedAndItsTextureDecodes) {
  static const std::set<std::string> kBlends = {"none", "alpha", "add", "modulate"};
  for (const auto& [name, r] : records_) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(name.empty());
    // The record is const here, and looking up a key it lacks is not allowed, so contains comes
    // before each access. Being an assertion, this also ends the test at the first record without
    // a texture.
    ASSERT_TRUE(r.contains("texture") && r["texture"].is_string());
    if (r.contains("blendMode")) {
      EXPECT_TRUE(kBlends.count(r["blendMode"].get<std::string>()));
    }
    // Order and blend mode may be left out; they are checked only where given.
    if (r.contains("order")) {
      const int order = r["order"].get<int>();
      EXPECT_TRUE(order >= 0 && order <= 255);
    }
    const fs::path texture = kData / r["texture"].get<std::string>();
    ASSERT_TRUE(fs::exists(texture)) << texture;
    const PngInfo png = readPng(texture);
    EXPECT_TRUE(png.ok) << texture << ": " << png.error;
  }
}

TEST_F(ShaderList, ListsEveryNameTheGameAsksFor) {
  // A set, so a name used in many places is checked and reported once.
  std::set<std::string> wanted(kNamesFromGameTables.begin(), kNamesFromGameTables.end());
  // Literal lookups in the code.
  for (const auto& entry : fs::recursive_directory_iterator(kSource / "src")) {
    const auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    const std::string text = readText(entry.path());
    // Finds only names written directly in the call.
    for (const char* call : {"getShader(", "makeShader("}) {
      for (const std::string& name : quotedAfter(text, call)) wanted.insert(name);
    }
  }
  // Shaders named by the scene and prefab descriptions.
  for (const char* dir : {"scenes", "prefabs"}) {
    // These come from the source tree, and the folders are read without their subfolders, unlike
    // the code above.
    for (const auto& entry : fs::directory_iterator(kSource / "data" / dir)) {
      const std::string text = readText(entry.path());
      for (const std::string& name : quotedAfter(text, "\"shader\":")) wanted.insert(name);
    }
  }
  for (const std::string& name : wanted) {
    // A texture path passed to makeShader works without a record when the file is there.
    if (name.rfind("textures/", 0) == 0 && fs::exists(kData / name)) continue;
    EXPECT_TRUE(records_.count(name)) << "no shader record for \"" << name << "\"";
  }
}

TEST(Art, EveryPictureHasTheSizeItsSourceAsksFor) {
  int checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kSource / "data/art")) {
    if (entry.path().extension() != ".svg") continue;
    // The path below the art folder is kept, only the ending changes: a/b.svg is expected as
    // textures/a/b.png and textures/2x/a/b.png.
    const fs::path rel = fs::relative(entry.path(), kSource / "data/art").replace_extension(".png");
    SCOPED_TRACE(rel.string());
    std::ifstream f(entry.path());
    std::string first;
    std::getline(f, first);
    std::uint32_t w = 0, h = 0;
    // sscanf returns how many numbers it read, so both must be there. They give the size of the
    // plain picture, and the 2x one must be exactly double: 64 by 20 asks for 128 by 40.
    ASSERT_EQ(std::sscanf(first.c_str(), "<!-- size %ux%u -->", &w, &h), 2) << "first line must give the drawn size";
    const PngInfo one = readPng(kData / "textures" / rel);
    const PngInfo two = readPng(kData / "textures/2x" / rel);
    ASSERT_TRUE(one.ok) << one.error;
    ASSERT_TRUE(two.ok) << two.error;
    EXPECT_EQ(one.width, w);
    EXPECT_EQ(one.height, h);
    EXPECT_EQ(two.width, 2 * w);
    EXPECT_EQ(two.height, 2 * h);
    // Sources stay editable vector art.
    EXPECT_EQ(readText(entry.path()).find("<image"), std::string::npos) << "embedded bitmap";
    ++checked;
  }
  // Without this an empty folder would pass, as the loop would have nothing to fail on.
  EXPECT_GT(checked, 0);
}

// ---------------------------------------------------------------------------------------------
// Descriptions.

TEST(Animations, FramesNameBuiltPicturesWithPositiveDurations) {
  for (const char* path : {"anims/TobbinEyesRightBlink.anim", "anims/Coin.anim"}) {
    SCOPED_TRACE(path);
    const auto anim = readJson(kData / path);
    ASSERT_TRUE(anim && anim->is_object());
    ASSERT_TRUE(anim->contains("loop") && (*anim)["loop"].is_boolean());
    const json& frames = (*anim)["frames"];
    ASSERT_TRUE(frames.is_array() && !frames.empty());
    for (const json& f : frames) {
      ASSERT_TRUE(f["texture"].is_string());
      // The whole picture is read, so a damaged file fails here as a missing one does.
      EXPECT_TRUE(readPng(kData / f["texture"].get<std::string>()).ok) << f["texture"];
      // A frame without a duration reads as 0 and fails too.
      EXPECT_GT(f.value("duration", 0.0), 0.0);
    }
  }
  // The blink plays once and must come to rest with the eyes open; the coin spins for ever.
  const auto blink = readJson(kData / "anims/TobbinEyesRightBlink.anim");
  EXPECT_FALSE((*blink)["loop"].get<bool>());
  EXPECT_EQ((*blink)["frames"].front()["texture"], (*blink)["frames"].back()["texture"]);
  EXPECT_TRUE((*readJson(kData / "anims/Coin.anim"))["loop"].get<bool>());
}

// Path of every object of a description ("a/b/c"), or an error for a record out of order.
std::map<std::string, const json*> objectPaths(const json& description, std::string& error) {
  // The values point into the description, which must outlive the returned map.
  std::map<std::string, const json*> byPath;
  // Parents are given by bare name, so this second map finds the full path for a name. It is also
  // why a name may occur only once in the whole description, even under different parents.
  std::map<std::string, std::string> pathOf;
  for (const json& r : description) {
    const std::string name = r.value("name", "");
    if (name.empty() || pathOf.count(name)) {
      error = "missing or repeated name \"" + name + "\"";
      return {};
    }
    std::string path = name;
    if (r.contains("parent")) {
      // Only records already read can be found, so parents must stand before their children. With
      // "thrustpeffect" read first, a "fire" that names it as parent gets the path
      // "thrustpeffect/fire".
      const auto p = pathOf.find(r["parent"].get<std::string>());
      if (p == pathOf.end()) {
        // On an error the map comes back empty, so callers look at error before they use it.
        error = "\"" + name + "\" comes before its parent";
        return {};
      }
      path = p->second + "/" + name;
    }
    pathOf[name] = path;
    byPath[path] = &r;
  }
  return byPath;
}

TEST(Prefabs, EffectsCarryTheirEmittersWhereTheGameLooksForThem) {
  struct Case {
    const char* prefab;
    std::vector<std::string> emitters;  // object paths that must hold a ParticleEmitter
    bool emitsAtFirst;                  // sparkles run from the start; thrusters wait for a press
  };
  const std::vector<Case> cases = {
      {"prefabs/rocketthrust.prefab", {"thrustpeffect/fire", "thrustpeffect/smoke"}, false},
      {"prefabs/sodathrust.prefab", {"thrustpeffect/fire", "thrustpeffect/smoke"}, false},
      {"prefabs/propellerthrust.prefab", {"thrustpeffect/smoke"}, false},
      {"prefabs/charger.prefab", {"charger"}, true},
      {"prefabs/charger_up.prefab", {"charger_up"}, true},
  };
  // The settings an emitter may have. A misspelt member is caught here by name.
  static const std::set<std::string> kMembers = {"emit", "emitRate", "spawnVelocityMin", "spawnVelocityMax",
                                                 "life", "size", "sizeOverLife", "colorOverLife",
                                                 "gravity", "shader"};
  const auto list = readJson(kData / "shaders/system.mtl");
  ASSERT_TRUE(list);
  std::set<std::string> shaders;
  for (const json& r : *list) shaders.insert(r.value("name", ""));

  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefab);
    const auto description = readJson(kData / c.prefab);
    ASSERT_TRUE(description && description->is_array());
    std::string error;
    // objects points into description, so both live in the same turn of the loop.
    const auto objects = objectPaths(*description, error);
    ASSERT_TRUE(error.empty()) << error;
    for (const std::string& path : c.emitters) {
      SCOPED_TRACE(path);
      ASSERT_TRUE(objects.count(path));
      const json& settings = (*objects.at(path))["components"]["ParticleEmitter"];
      ASSERT_TRUE(settings.is_object());
      for (const auto& [member, value] : settings.items()) EXPECT_TRUE(kMembers.count(member)) << member;
      // Leaving emit out counts as true, so the thrusters have to switch it off in the file.
      EXPECT_EQ(settings.value("emit", true), c.emitsAtFirst);
      EXPECT_GT(settings.value("life", 0.0), 0.0);
      EXPECT_TRUE(settings["sizeOverLife"].contains("interpolatorf"));
      EXPECT_TRUE(settings["colorOverLife"].contains("interpolatorv4"));
      // Each key of the colour curve must hold four components.
      for (const auto& [key, colour] : settings["colorOverLife"]["interpolatorv4"].items()) {
        EXPECT_EQ(colour.size(), 4u) << key;
      }
      // The shader setting is itself an object with the name under its own "shader" key. If that
      // is missing, the empty name is looked up and fails unless such a record exists.
      EXPECT_TRUE(shaders.count(settings["shader"].value("shader", ""))) << settings["shader"];
    }
  }
}

TEST(Fonts, EveryFaceResolvesToItsFamily) {
  const auto faces = readJson(kData / "fonts/faces.json");
  ASSERT_TRUE(faces && faces->is_object());
  // Face names used by the game, each with the family that has to stand behind it.
  const std::map<std::string, std::string> expected = {
      {"Kronika", "Comfortaa"}, {"Digit", "DSEG7 Classic"}, {"PUSAB", "League Spartan"}};
  for (const auto& [face, family] : expected) {
    SCOPED_TRACE(face);
    ASSERT_TRUE(faces->contains(face));
    const std::string pattern = (*faces)[face].get<std::string>();
    // fc-match answers with the nearest font it has even when the wanted one is not installed, so
    // success of the command proves nothing and the family it prints is compared.
    const std::string command = "fc-match -f '%{family}' '" + pattern + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    // This fails only if the pipe itself cannot be made. A missing fc-match shows up as an empty
    // answer, because its error output is thrown away.
    ASSERT_NE(pipe, nullptr);
    std::array<char, 256> buffer{};
    std::string answer;
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) answer += buffer.data();
    pclose(pipe);
    // Searched for rather than compared whole, since a font can report more than one family name.
    EXPECT_NE(answer.find(family), std::string::npos) << pattern << " resolves to " << answer;
  }
}

// ---------------------------------------------------------------------------------------------
// Sounds.

// Where the platform finds a sample: the path itself, else the path with its extension (if any)
// replaced by one of the formats we ship.
std::optional<fs::path> resolveSample(const std::string& gamePath) {
  // Game paths begin with "data/" themselves, so the samples lie in data/data/sounds of the build
  // directory.
  const fs::path p = kData / gamePath;
  if (fs::exists(p) && fs::is_regular_file(p)) return p;
  for (const char* ext : {".ogg", ".wav"}) {
    // A name without an ending gets one, and a name with one has it replaced: music_fly_theme.mp4
    // is looked for as music_fly_theme.ogg, then as .wav.
    fs::path q = p;
    q.replace_extension(ext);
    if (fs::exists(q)) return q;
  }
  return std::nullopt;
}

TEST(Sounds, EverySampleTheGamePlaysIsThere) {
  // Samples that are played by path and therefore do not appear in the effects table.
  std::vector<std::string> paths = {"data/sounds/fx_button_click_01", "data/sounds/fx_tobbin_ohyeah_ducked.caf",
                                    "data/sounds/music_fly_theme.mp4"};
  for (const auto& [name, effect] : frame::effects()) {
    for (const std::string& sample : effect.samples) paths.push_back(sample);
  }
  for (const std::string& path : paths) EXPECT_TRUE(resolveSample(path)) << path;
  const auto music = resolveSample("data/sounds/music_fly_theme.mp4");
  ASSERT_TRUE(music);
  // Every Ogg stream starts with these four bytes. The request says .mp4, so this shows that it
  // ended at a file in the expected format.
  EXPECT_EQ(readText(*music).substr(0, 4), "OggS");
}

struct Pcm {
  // Empty means that the file was read; otherwise samples stays empty.
  std::string error;
  int rate = 0;
  std::vector<float> samples;
};

// 16-bit mono PCM WAV, as the synthesiser and sox write them.
Pcm readWav(const fs::path& path) {
  Pcm pcm;
  const std::string b = readText(path);
  // The bytes go through unsigned char because a plain char may be signed, and a value above 127
  // would then spoil the upper half. Neither helper checks bounds.
  auto le16 = [&](std::size_t at) { return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8)); };
  auto le32 = [&](std::size_t at) { return std::uint32_t{le16(at)} | (std::uint32_t{le16(at + 2)} << 16); };
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    pcm.error = "not a WAV";
    return pcm;
  }
  std::size_t at = 12;
  bool format = false;
  // Each chunk has an 8-byte header, its id and its size. Chunks of other kinds are skipped by
  // their size.
  while (at + 8 <= b.size()) {
    const std::string id = b.substr(at, 4);
    const std::uint32_t size = le32(at + 4);
    if (id == "fmt ") {
      // The fields are the format tag, 1 for PCM, the number of channels and the bits per sample.
      // The sample rate is read from between them.
      if (le16(at + 8) != 1 || le16(at + 10) != 1 || le16(at + 22) != 16) {
        pcm.error = "not 16-bit mono PCM";
        return pcm;
      }
      pcm.rate = static_cast<int>(le32(at + 12));
      format = true;
    } else if (id == "data" && format) {
      // The size in the header is cut down to what the file really holds, so a header that claims
      // too much cannot lead past the end. An odd byte left over is dropped by the division.
      const std::size_t n = std::min<std::size_t>(size, b.size() - at - 8) / 2;
      pcm.samples.resize(n);
      // The cast back to a signed type restores negative samples. Dividing by 32768 gives -1 for
      // the lowest value and just under 1 for the highest.
      for (std::size_t i = 0; i < n; ++i) pcm.samples[i] = static_cast<std::int16_t>(le16(at + 8 + 2 * i)) / 32768.0f;
      return pcm;
    }
    // Chunks are padded to an even length, and the padding is not part of the size: 5 bytes of
    // data move on by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  // Reached without a data chunk, and also when the only one stands before the format.
  pcm.error = "no data";
  return pcm;
}

struct Measure {
  double seconds = 0, peak = 0, rms = 0, first = 0, last = 0;
  double bigStep = 0;  // the step between neighbouring samples that 99 % of steps stay under
};

Measure measure(const Pcm& pcm) {
  Measure m;
  const auto& s = pcm.samples;
  // An empty sound keeps all its zeros, which also avoids the divisions below. A sound with
  // samples needs a rate above 0.
  if (s.empty()) return m;
  m.seconds = static_cast<double>(s.size()) / pcm.rate;
  double sum = 0;
  std::vector<float> steps;
  for (std::size_t i = 0; i < s.size(); ++i) {
    m.peak = std::max(m.peak, static_cast<double>(std::fabs(s[i])));
    sum += static_cast<double>(s[i]) * s[i];
    if (i > 0) steps.push_back(std::fabs(s[i] - s[i - 1]));
  }
  if (!steps.empty()) {
    // With 200 steps this is index 198 in sorted order. For any length it stays below the size, so
    // the iterator can be read. A few sharp attacks among the top 1 % do not raise the limit.
    auto at = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100);
    // Puts just this one element in its sorted place, which is all that is needed and cheaper than
    // a full sort.
    std::nth_element(steps.begin(), at, steps.end());
    m.bigStep = *at;
  }
  m.rms = std::sqrt(sum / static_cast<double>(s.size()));
  m.first = s.front();
  m.last = s.back();
  return m;
}

// The floor keeps log10 away from zero: silence gives -180. A level of 1 gives 0 and 0.5 gives
// about -6.
double dB(double level) { return 20.0 * std::log10(std::max(level, 1e-9)); }

void checkSound(const fs::path& path, bool loop, double minSeconds, double maxSeconds) {
  SCOPED_TRACE(path.filename().string());
  const Pcm pcm = readWav(path);
  // This leaves only checkSound, so the caller goes on with the next file.
  ASSERT_TRUE(pcm.error.empty()) << pcm.error;
  const Measure m = measure(pcm);
  EXPECT_GE(m.seconds, minSeconds);
  EXPECT_LE(m.seconds, maxSeconds);
  // Levelled for the mix: loud enough to be heard, and leaving the master output its headroom.
  EXPECT_LE(dB(m.peak), -4.0) << "too hot for the mix";
  EXPECT_GE(dB(m.peak), -20.0) << "too quiet to be heard";
  EXPECT_GE(dB(m.rms), -40.0) << "nearly silent";
  if (loop) {
    // Going round from the last sample to the first is no bigger a step than the sound takes
    // anywhere else.
    EXPECT_LE(std::fabs(m.last - m.first), m.bigStep + 0.005) << "loop clicks";
  } else {
    // A one-shot sound starts from and returns to silence, so its ends must be near zero. A loop
    // is never at rest there, and only the jump across its seam matters.
    EXPECT_LT(std::fabs(m.first), 0.01) << "starts with a click";
    EXPECT_LT(std::fabs(m.last), 0.01) << "ends with a click";
  }
}

TEST(Sounds, EffectsAreCleanLevelledAndLoopsCloseOnThemselves) {
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(kData / "data/sounds")) {
    // Only WAV files can be measured here, so the shipped Ogg music is skipped; its source is
    // checked in a test of its own.
    if (entry.path().extension() != ".wav") continue;
    const std::string stem = entry.path().stem().string();
    // The file name decides which checks apply: "_loop" asks for a closed seam and at least 0.5 s,
    // anything else for quiet ends and at least 0.03 s.
    const bool loop = stem.find("_loop") != std::string::npos;
    // The rocket's sample covers its fuse and its whole burn.
    const double longest = stem == "fx_rocket_02" ? 7.5 : 3.0;
    checkSound(entry.path(), loop, loop ? 0.5 : 0.03, longest);
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// The RMS of a stretch of a sound, in dBFS.
double rmsOf(const Pcm& pcm, double from, double to) {
  const auto a = static_cast<std::size_t>(from * pcm.rate);
  // The end is cut to the length of the sound, so a huge value such as 1e9 means all of it.
  const auto b = std::min(pcm.samples.size(), static_cast<std::size_t>(to * pcm.rate));
  double sum = 0;
  for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
  // A stretch that holds no samples counts as silence, -180, instead of dividing by zero.
  return b > a ? dB(std::sqrt(sum / static_cast<double>(b - a))) : dB(0);
}

// The flight theme as heard: its RMS at the saved game's default music volume, 0.5.
double musicAsHeard() {
  // Measured on the WAV the music is made from, because readWav cannot read the shipped Ogg file.
  const Pcm music = readWav(fs::path(AEROBOLT_BINARY_DIR) / "sound-sources/music_fly_theme.wav");
  // Scaling by a volume is an addition in decibels: 0.5 takes about 6 off.
  return rmsOf(music, 0.0, 1e9) + dB(0.5);
}

TEST(Sounds, TheTurbineIsHeardAtTheMusicsLevel) {
  const Pcm turbine = readWav(kData / "data/sounds/fx_turbine_loop.wav");
  ASSERT_TRUE(turbine.error.empty());
  // Near the ground a turbine's loop plays at volume 1 (the oxygen level).
  EXPECT_NEAR(rmsOf(turbine, 0.0, 1e9), musicAsHeard(), 3.0);
}

TEST(Sounds, ARocketIsHeardFromThePressToTheEndOfItsBurn) {
  // Pressed at 0 a rocket lights at 2 s; a Rocket burns to 5 s, a Rocketx to 6.5 s.
  const Pcm rocket = readWav(kData / "data/sounds/fx_rocket_02.wav");
  ASSERT_TRUE(rocket.error.empty());
  const double music = musicAsHeard();
  // Below the -180 that silence gives, so the first window always replaces it.
  double loudestFuse = -200;
  // Eight windows of a quarter second, from 0 to 2 s. Each is judged alone, so a gap in the fuse
  // cannot hide in an average.
  for (double t = 0.0; t < 1.9; t += 0.25) {
    const double level = rmsOf(rocket, t, t + 0.25);
    EXPECT_GE(level, music - 15.0) << "the fuse fizzes at " << t << " s";
    loudestFuse = std::max(loudestFuse, level);
  }
  // Starts a little after the lighting at 2 s, so the change from fuse to burn is left out. The
  // loudest fuse window is complete by now, and each window here is compared with it.
  for (double t = 2.1; t < 4.9; t += 0.25) {
    const double level = rmsOf(rocket, t, t + 0.25);
    EXPECT_GE(level, music - 1.0) << "a burning rocket roars at the music's level at " << t << " s";
    EXPECT_GT(level, loudestFuse + 3.0) << "louder than its fuse at " << t << " s";
  }
  // The last window starts at 6.25 and ends at 6.5. The tail may be up to 12 dB below the music,
  // where the main burn may be only 1 dB below.
  for (double t = 5.0; t < 6.5; t += 0.25)
    EXPECT_GE(rmsOf(rocket, t, t + 0.25), music - 12.0) << "a Rocketx still burns at " << t << " s";
}

TEST(Sounds, FlightThemeLoops) {
  const fs::path source = fs::path(AEROBOLT_BINARY_DIR) / "sound-sources/music_fly_theme.wav";
  ASSERT_TRUE(fs::exists(source)) << "build aerobolt_data first";
  // Checked as a loop on the uncompressed source, with its own limits of 20 s to 2 minutes.
  checkSound(source, true, 20.0, 120.0);
}

}  // namespace
