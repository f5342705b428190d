// Commands made of fixed bytes followed by parameters with accepted ranges: table rows walked by the
// generator convention, so that each such command is data, not a function body of its own.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "helper/command.h"

namespace zolt {

struct value_range {
  int32_t low;
  int32_t high;
};

// One parameter: one byte (the argument's low 8 bits) or two bytes nL nH (the argument compared as
// a signed 32-bit number, then sent as its low 16 bits, two's complement for negative movements).
struct parameter_rule {
  uint8_t width = 0;
  uint8_t range_count = 0;  // 0: any value of that width
  value_range ranges[4] = {};
  uint8_t forbidden_bits = 0;  // a one-byte value with any of these bits set is refused

  constexpr bool accepts(int32_t value) const noexcept {
    if ((value & forbidden_bits) != 0) return false;
    if (range_count == 0) return true;
    for (uint8_t i = 0; i < range_count; ++i) {
      if (value >= ranges[i].low && value <= ranges[i].high) return true;
    }
    return false;
  }
};

constexpr parameter_rule any_byte() noexcept { return {1, 0, {}}; }

// A one-byte parameter refused when any of `bits` is set (bit fields with reserved bits).
constexpr parameter_rule byte_without(uint8_t bits) noexcept { return {1, 0, {}, bits}; }

// A one-byte parameter accepting the given closed ranges ({v, v} for a single value).
constexpr parameter_rule byte_in(std::initializer_list<value_range> ranges) noexcept {
  parameter_rule rule{1, 0, {}};
  for (const value_range &r : ranges) rule.ranges[rule.range_count++] = r;
  return rule;
}

// A two-byte parameter (nL nH) accepting one range of signed 32-bit values.
constexpr parameter_rule word_in(int32_t low, int32_t high) noexcept { return {2, 1, {{low, high}}}; }

inline constexpr size_t fixed_prefix_max = 12;
inline constexpr size_t fixed_parameters_max = 4;

struct fixed_command {
  uint8_t prefix[fixed_prefix_max] = {};
  uint8_t prefix_length = 0;
  uint8_t parameter_count = 0;
  parameter_rule parameters[fixed_parameters_max] = {};
  uint32_t class_bits = CMD_CLASS_RECEIPT;

  constexpr uint32_t size() const noexcept {
    uint32_t total = prefix_length;
    for (uint8_t i = 0; i < parameter_count; ++i) total += parameters[i].width;
    return total;
  }
};

// A table row: the command's fixed bytes, then its parameters in order.
constexpr fixed_command command(std::initializer_list<uint8_t> prefix,
                                std::initializer_list<parameter_rule> parameters = {},
                                uint32_t class_bits = CMD_CLASS_RECEIPT) noexcept {
  fixed_command c{};
  for (uint8_t b : prefix) c.prefix[c.prefix_length++] = b;
  for (const parameter_rule &p : parameters) c.parameters[c.parameter_count++] = p;
  c.class_bits = class_bits;
  return c;
}

// The generator of every table row. Arguments beyond the row's parameter count are ignored.
int32_t generate_fixed(const command_sink &sink, const fixed_command &row, int32_t a = 0, int32_t b = 0,
                       int32_t c = 0, int32_t d = 0) noexcept;

// The exported wrapper of a table row (headroom, then the row's generator).
int32_t add_fixed(zolt_helper *helper, const fixed_command &row, int32_t a = 0, int32_t b = 0,
                  int32_t c = 0, int32_t d = 0) noexcept;

// For the commands that must find their room already free: the generator alone, no growth.
int32_t add_fixed_in_place(zolt_helper *helper, const fixed_command &row, int32_t a = 0, int32_t b = 0,
                           int32_t c = 0, int32_t d = 0) noexcept;

}  // namespace zolt
