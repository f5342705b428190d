// The readable forms of what the interpreter reports: a listing of every command and problem,
// and a list of the problems alone.
//
//   000012  1B 61 01  ESC a  align centre
//   000015  1B FF  ?  unknown command 1B FF (2 bytes skipped)
#pragma once

#include <ostream>
#include <string>

#include "vprinter/events.h"

namespace zolt::vprinter {

std::string listing_line(const command_record &record);
std::string listing_line(const diagnostic &found);
// "SOURCE:000015: unknown command 1B FF (2 bytes skipped)"
std::string diagnostic_line(std::string_view source, const diagnostic &found);

class listing_sink : public event_sink {
 public:
  explicit listing_sink(std::ostream &out) : out_(out) {}
  void stream_begin(std::string_view source) override;
  void command(const command_record &record) override;
  void problem(const diagnostic &found) override;
  void stream_end() override;

 private:
  std::ostream &out_;
};

class diagnostics_sink : public event_sink {
 public:
  explicit diagnostics_sink(std::ostream &out) : out_(out) {}
  void stream_begin(std::string_view source) override { source_ = source; }
  void problem(const diagnostic &found) override;
  bool wants_descriptions() const override { return false; }

 private:
  std::ostream &out_;
  std::string source_;
};

}  // namespace zolt::vprinter
