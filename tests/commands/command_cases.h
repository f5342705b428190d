// A table row for the command tests: one operation with its arguments, the model it runs on, and the
// expected result and bytes, checked on growable and caller-supplied buffers alike.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "zolt/zolt_helper.h"

namespace zolt::test::commands {

struct command_case {
  const char *name;
  std::function<int32_t(zolt_helper *)> operation;
  int32_t result;
  std::string bytes;   // the expected stream when the result is PRT_OK
  uint32_t model = 0x1001;
  uint32_t room = 0;   // room the command asks for, when more than its bytes
};

// Runs every row: the exact stream on a new growable helper; on a caller's buffer, success with the
// room asked for and PRT_ERR_BUFFER with one byte less; the 32-byte headroom rule; a refused row
// appends nothing; models without the receipt set refuse every row with PRT_ERR_MODEL_TYPE.
void check_cases(const std::vector<command_case> &cases);

// "1B 4A FF" repeated `times` times, for long streams.
std::string repeated(const std::string &hex_text, int times);

}  // namespace zolt::test::commands
