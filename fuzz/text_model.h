// A plain model of how the system reads text: the two conversions of one
// token and the reads of a whole file held in memory. Written straight from
// the reading rules, one rule after the other, with no buffer at all, so
// that the fuzz targets can hold the real reader, with its 256-byte buffer
// and its refills, against it.
#ifndef FUZZ_TEXT_MODEL_H
#define FUZZ_TEXT_MODEL_H

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "fuzz/ext_model.h"

struct IntegerOutcome {
  int32_t Value;
  int32_t Position;  // 0, or the 1-based position of the first unusable byte
};

IntegerOutcome ModelTextToInteger(const std::string& text);

struct RealOutcome {
  // The run ends inside the conversion with this fatal error (205), or 0.
  uint16_t Fatal;
  // The exponent's digits go beyond a signed 32-bit value: what follows is
  // the implementer's choice, so only a sound end is required.
  bool ExponentTooLong;
  Ext Value;
  int32_t Position;
};

RealOutcome ModelTextToReal(const std::string& text);

// A file in memory as the reader sees it. Bytes from `Limit` on are never
// delivered: there the file ends, or, when `FailNumber` is not 0, every read
// fails and stores that number.
struct ModelFile {
  enum State { kUnassigned, kClosed, kReading, kWriting };
  State Mode;
  std::string Data;
  size_t Limit;
  uint16_t FailNumber;
  size_t Position;  // offset of the next unread byte
};

// The model's error number, shared by all its files as the real one is.
extern uint16_t ModelErrorNumber;

// What a fatal error inside a read left: 0 when the read returned.
struct ReadOutcome {
  uint16_t Fatal;
  bool Open;  // the implementer's choice applies (see RealOutcome)
};

ReadOutcome ModelReadInteger(ModelFile& file, int32_t& value);
ReadOutcome ModelReadReal(ModelFile& file, Ext& value);
void ModelReadLine(ModelFile& file, std::string& text);
void ModelSkipLine(ModelFile& file);

#endif
