/*
 * Walks the program headers that the dynamic loader reports for the executable, hands each PT_NOTE
 * segment to a note parser and stops at the first that yields an ID. The parser steps from note to
 * note by their padded sizes. An empty string means nothing was found, and becomes nullopt only at
 * the end.
 */
#include "platform/ProgramBuildId.h"

#include <elf.h>
#include <link.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// Note names and descriptors are padded to 4 bytes: a size of 5 takes up 8, a size of 4 stays 4.
constexpr std::size_t align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// The build ID in the notes of one loaded segment, as hex; empty when there is none.
std::string buildIdIn(const unsigned char* notes, std::size_t size) {
  std::size_t at = 0;
  while (at + sizeof(ElfW(Nhdr)) <= size) {
    ElfW(Nhdr) header;
    std::memcpy(&header, notes + at, sizeof header);
    const std::size_t name = at + sizeof header;
    const std::size_t desc = name + align4(header.n_namesz);
    const std::size_t next = desc + align4(header.n_descsz);
    // A note that claims to reach past the segment ends the search, and so does an offset that
    // fails to move forward, which would otherwise loop for ever.
    if (next > size || next <= at) return {};
    // The name size of 4 counts the terminating NUL, so the comparison covers it too.
    if (header.n_type == NT_GNU_BUILD_ID && header.n_namesz == 4 && std::memcmp(notes + name, "GNU", 4) == 0) {
      std::string hex;
      for (std::size_t i = 0; i < header.n_descsz; ++i) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", notes[desc + i]);
        hex += digits;
      }
      return hex;
    }
    at = next;
  }
  return {};
}

}  // namespace

std::optional<std::string> programBuildId() {
  std::string found;
  // The first object dl_iterate_phdr reports is the executable itself.
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) -> int {
        auto& id = *static_cast<std::string*>(out);
        for (ElfW(Half) i = 0; i < info->dlpi_phnum && id.empty(); ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          if (segment.p_type != PT_NOTE) continue;
          // p_vaddr is relative to where the object was loaded, so the load address has to be
          // added.
          id = buildIdIn(reinterpret_cast<const unsigned char*>(info->dlpi_addr + segment.p_vaddr), segment.p_memsz);
        }
        return 1;  // the executable only
      },
      &found);
  if (found.empty()) return std::nullopt;
  return found;
}

}  // namespace platform
