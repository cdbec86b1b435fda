// The middle of the platform layer (platform_common.h): the read-ahead
// behind PlatformRead, PlatformHeld and PlatformReadPast, and the name loop
// of PlatformCreateNew, the same on every platform and in the fuzz targets'
// in-memory platform, over the raw routines of whichever backend is built.
#include "textio/platform_common.h"

#include <stdio.h>
#include <string.h>

namespace {

// Eight files read at once is more than any run opens (the input, the
// answer, the catalogue); a ninth is read directly.
const int kReadAheadSlots = 8;
const uint32_t kReadAheadSize = 64 * 1024;
// The block of a large file: four times the ordinary one, so that a 2 MB
// test input is read in 9 calls instead of 35, and still small enough that
// the bytes a read brings are in the processor's second-level cache when
// they are parsed. Where the system gives no large pages, the larger block
// costs 48 faults of small pages more than an ordinary one, once a run;
// a block of a whole megabyte, faster still with large pages, would cost
// 240.
const uint32_t kLargeBlockSize = 256 * 1024;

static_assert(kPlatformHeldReadLimit < kReadAheadSize, "a held read is served from the block");

struct ReadAhead {
  bool InUse;
  bool Large;  // read through the block beside the large area
  PlatformHandle Handle;
  uint32_t Start;  // BlockOf(slot)[Start..End) is held: read, not yet handed out
  uint32_t End;
};

// The blocks apart from the slots' records, each on whole pages of its own:
// the look for a handle's slot reads the records alone, so that a run
// touches only the pages of the blocks it reads into (each page first
// touched costs a fault), and a read fills whole pages.
alignas(4096) uint8_t gBlocks[kReadAheadSlots][kReadAheadSize];

ReadAhead gReadAhead[kReadAheadSlots];

// The large area, and the block of a large file after it, on the same
// large pages.
constexpr uint32_t kLargeAreaWhole =
    (kPlatformLargeAreaBytes + kLargeBlockSize + kPlatformLargePage - 1) / kPlatformLargePage *
    kPlatformLargePage;
alignas(kPlatformLargePage) uint8_t gLargeArea[kLargeAreaWhole];
bool gLargeAreaAsked = false;

// The block of a slot: the one of the same place, or the large file's.
uint8_t* BlockOf(const ReadAhead* slot) {
  return slot->Large ? gLargeArea + kPlatformLargeAreaBytes : gBlocks[slot - gReadAhead];
}

uint32_t BlockSize(const ReadAhead* slot) {
  return slot->Large ? kLargeBlockSize : kReadAheadSize;
}

bool LargeBlockInUse() {
  for (int i = 0; i < kReadAheadSlots; i++)
    if (gReadAhead[i].InUse && gReadAhead[i].Large) return true;
  return false;
}

ReadAhead* FindReadAhead(PlatformHandle handle) {
  if (handle == kNoHandle) return nullptr;
  for (int i = 0; i < kReadAheadSlots; i++)
    if (gReadAhead[i].InUse && gReadAhead[i].Handle == handle) return &gReadAhead[i];
  return nullptr;
}

}  // namespace

uint8_t* PlatformLargeArea() { return gLargeArea; }

void PlatformPreferLargeArea() {
  if (gLargeAreaAsked) return;
  gLargeAreaAsked = true;
  PlatformRawPreferLargePages(gLargeArea, kLargeAreaWhole);
}

void PlatformTakeReadAhead(PlatformHandle handle, uint64_t size) {
  if (handle == kNoHandle || FindReadAhead(handle) != nullptr) return;
  for (int i = 0; i < kReadAheadSlots; i++) {
    ReadAhead& slot = gReadAhead[i];
    if (slot.InUse) continue;
    slot.Large = size >= kPlatformLargeFile && !LargeBlockInUse();
    if (slot.Large) PlatformPreferLargeArea();
    slot.InUse = true;
    slot.Handle = handle;
    slot.Start = 0;
    slot.End = 0;
    return;
  }
}

void PlatformDropReadAhead(PlatformHandle handle) {
  ReadAhead* slot = FindReadAhead(handle);
  if (slot != nullptr) slot->InUse = false;
}

bool PlatformRead(PlatformHandle handle, void* buffer, uint32_t count,
                  uint32_t* got, uint32_t* code) {
  *got = 0;
  ReadAhead* slot = FindReadAhead(handle);
  if (slot != nullptr && count > 0) {
    const uint32_t size = BlockSize(slot);
    if (slot->Start == slot->End && count < size) {
      uint32_t filled = 0;
      if (!PlatformRawRead(handle, BlockOf(slot), size, &filled, code)) return false;
      slot->Start = 0;
      slot->End = filled;
    }
    if (slot->Start < slot->End) {
      uint32_t n = slot->End - slot->Start;
      if (n > count) n = count;
      memcpy(buffer, BlockOf(slot) + slot->Start, n);
      slot->Start += n;
      *got = n;
      return true;
    }
    if (count < size) return true;  // the end of the data
    // A read as large as a block goes straight to the file.
  }
  return PlatformRawRead(handle, buffer, count, got, code);
}

uint32_t PlatformHeld(PlatformHandle handle, const uint8_t** bytes, uint32_t* before) {
  ReadAhead* slot = FindReadAhead(handle);
  if (slot == nullptr || slot->Start >= slot->End) return 0;
  // The block holds what the reads since its refill returned, in order.
  *bytes = BlockOf(slot) + slot->Start;
  *before = slot->Start;
  return slot->End - slot->Start;
}

bool PlatformReadPast(PlatformHandle handle, uint32_t skip, void* buffer, uint32_t count) {
  ReadAhead* slot = FindReadAhead(handle);
  if (slot == nullptr || count == 0 || count > kPlatformHeldReadLimit ||
      slot->End - slot->Start < count || slot->End - slot->Start - count < skip)
    return false;
  memcpy(buffer, BlockOf(slot) + slot->Start + skip, count);
  slot->Start += skip + count;
  return true;
}

PlatformHandle PlatformCreateNew(const char* name, char* newName, int capacity, uint32_t* code) {
  // The suffix holds the process number, so that checkers at work in one
  // directory never pick the same name; a name that is taken already (left
  // by a killed run, or planted) is passed over, never opened.
  const int kAttempts = 100;
  const unsigned long process = PlatformRawProcessId();
  for (int attempt = 0; attempt < kAttempts; attempt++) {
    int n = snprintf(newName, static_cast<size_t>(capacity), "%s.%lu-%d.new", name, process,
                     attempt);
    if (n < 0 || n >= capacity) {
      *code = kPlatformNameTooLong;
      return kNoHandle;
    }
    bool taken = false;
    PlatformHandle handle = PlatformRawCreateExclusive(newName, &taken, code);
    if (handle != kNoHandle || !taken) return handle;
  }
  *code = kPlatformFileExists;
  return kNoHandle;
}
