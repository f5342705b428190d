// A stream printed on a virtual printer with the renderer behind it: the last receipt's picture and
// the listing, for tests that check what is drawn.
#pragma once

#include <string>

#include "recording.h"
#include "render/render_sink.h"

namespace zolt::vprinter::test {

struct printed_stream {
  zolt::render::canvas picture;  // the stream's last receipt
  recording_sink record;
};

inline printed_stream print_stream(const zolt::test::bytes &stream, vp::printer_setup setup = setup_of("K1001-A")) {
  printed_stream out;
  zolt::render::render_sink pictures(setup);
  pictures.on_receipt([&](const zolt::render::finished_receipt &done) { out.picture = done.receipt.picture; });
  vp::sink_fan fan;
  fan.add(out.record);
  fan.add(pictures);
  vp::interpreter printer(setup, fan);
  printer.begin_stream("test");
  printer.feed(stream);
  printer.end_stream();
  return out;
}

}  // namespace zolt::vprinter::test
