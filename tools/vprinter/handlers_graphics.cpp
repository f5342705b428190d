// Raster images and the graphics stores: NV and downloaded graphics by key code (GS ( L / GS 8 L),
// the print-buffer graphic, NV bit images by number (FS q / FS p), the downloaded bit image (GS * /
// GS /).
//
// Answers to the store queries, each ended by 00: total NV capacity "7" "0" and decimal digits,
// remaining NV capacity "7" "1" and digits, remaining download capacity "7" "2" and digits; the key
// code lists "7" "r" (NV) or "7" "s" (download), then "@" and every key code pair, ascending.
#include <algorithm>

#include "vprinter/handlers.h"

namespace zolt::vprinter {

namespace {

using store_map = std::map<printer_memory::key, std::shared_ptr<const stored_graphic>>;

// Factors by which a stored image is enlarged when printed, across and down; the defaults print
// dot for dot.
struct scale {
  int x = 1;
  int y = 1;
};

// The remainder by 48 lets the binary values 0-3 and the digits "0"-"3" (48-51) select the same
// case: 50 % 48 = 2 gives {1, 2}, twice as tall and normal width. Values outside those cases print
// unscaled instead of failing.
scale from_mode(int mode) {
  switch (mode % 48) {
    case 1: return {2, 1};
    case 2: return {1, 2};
    case 3: return {2, 2};
    default: return {1, 1};
  }
}

// Each row is padded to whole bytes, so 10 x 3 dots take (10 + 7) / 8 = 2 bytes a row and 6 in
// all. The 64-bit parameters keep the product from overflowing before the cast.
size_t rows_size(uint64_t width, uint64_t height) { return static_cast<size_t>((width + 7) / 8 * height); }
// Here the height is what gets padded: the same 10 x 3 dots take 1 byte a column and 10 in all.
// The two layouts can need different amounts, so the check has to know the layout first.
size_t columns_size(uint64_t width, uint64_t height) { return static_cast<size_t>((height + 7) / 8 * width); }

bytes text_reply(std::initializer_list<uint8_t> header, const std::string &text) {
  bytes reply(header);
  reply.insert(reply.end(), text.begin(), text.end());
  reply.push_back(0x00);
  return reply;
}

// The ascending order comes from walking the map, whose keys sort by the first code and then the
// second. An empty store still answers with the header and the closing 00. Codes that passed
// check_keyed_graphic lie within 32-126, so the casts to one byte lose nothing.
bytes key_list_reply(uint8_t identifier, const store_map &store) {
  bytes reply{'7', identifier, '@'};
  for (const auto &[key, graphic] : store) {
    reply.push_back(static_cast<uint8_t>(key.first));
    reply.push_back(static_cast<uint8_t>(key.second));
  }
  reply.push_back(0x00);
  return reply;
}

std::string layout_name(dot_layout layout) { return layout == dot_layout::rows ? "rows" : "columns"; }

std::string size_text(int width, int height) { return std::to_string(width) + " x " + std::to_string(height) + " dots"; }

// The keyed layout from m: m fn a kc1 kc2 b xL xH yL yH c d1..dk.
struct keyed {
  int kc1, kc2, width, height;
  dot_layout layout;
  // A view without ownership: it is valid only as long as the bytes it was taken from.
  // make_graphic copies them before anything is stored.
  std::span<const uint8_t> dots;
};

// Splits the command without judging it. The bytes a, b and c at m + 2, m + 5 and m + 10 are
// passed over here and tested by check_keyed_graphic, which reads the rest through this same
// function, so check and definition agree on the offsets.
keyed read_keyed(const command_view &cmd) {
  const size_t m = graphics_base(cmd);
  // The function code alone tells the dot order: 43 and 53 (hex) mean rows, the others columns.
  const int fn = cmd.at(m + 1);
  return {cmd.at(m + 3),
          cmd.at(m + 4),
          static_cast<int>(cmd.u16(m + 6)),
          static_cast<int>(cmd.u16(m + 8)),
          fn == 0x43 || fn == 0x53 ? dot_layout::rows : dot_layout::columns,
          cmd.from(m + 11)};
}

// The result is shared and const, so a print already emitted can go on holding a graphic after its
// store has replaced or deleted it. To change a graphic, build a new one and swap the pointer.
std::shared_ptr<const stored_graphic> make_graphic(int width, int height, dot_layout layout,
                                                   std::span<const uint8_t> dots, int sx = 1, int sy = 1) {
  auto graphic = std::make_shared<stored_graphic>();
  graphic->width = width;
  graphic->height = height;
  graphic->layout = layout;
  // Copies the bytes, because the span does not own them.
  graphic->dots.assign(dots.begin(), dots.end());
  graphic->scale_x = sx;
  graphic->scale_y = sy;
  return graphic;
}

// Stores or replaces the graphic under its key code. When it does not fit, the handler only adds a
// remark and any graphic already under that key stays as it was.
void define_keyed(command_context &c, store_map &store, size_t used, size_t capacity, const char *what) {
  const keyed g = read_keyed(c.cmd);
  const printer_memory::key key{g.kc1, g.kc2};
  c.description = std::string("define ") + what + " graphic " + key_code_text(g.kc1, g.kc2) + ", " +
                  size_text(g.width, g.height) + ", " + layout_name(g.layout);
  const auto old = store.find(key);
  // The bytes of a graphic about to be replaced count as free. With 1000 of 1200 bytes used, an
  // old graphic of 300 and a new one of 400, 1000 - 300 + 400 = 1100 fits, though 1400 would not.
  // The caller's used must include the old graphic, or the unsigned subtraction wraps.
  const size_t freed = old == store.end() ? 0 : old->second->dots.size();
  if (used - freed + g.dots.size() > capacity) {
    c.add("not stored: memory full");
    return;
  }
  store[key] = make_graphic(g.width, g.height, g.layout, g.dots);
}

// Looks the key up and emits the print even when nothing is found, with an empty graphic pointer;
// whoever takes the print must test it. The scale comes from the command, not from the scale
// fields of the stored graphic.
void print_keyed(command_context &c, const store_map &store, graphic_store kind, const char *what) {
  const size_t m = graphics_base(c.cmd);
  graphic_print print;
  print.store = kind;
  print.key1 = c.cmd.at(m + 2);
  print.key2 = c.cmd.at(m + 3);
  print.scale_x = c.cmd.at(m + 4);
  print.scale_y = c.cmd.at(m + 5);
  const auto found = store.find({print.key1, print.key2});
  if (found != store.end()) print.graphic = found->second;
  c.description = std::string("print ") + what + " graphic " + key_code_text(print.key1, print.key2) + ", scale " +
                  std::to_string(print.scale_x) + " x " + std::to_string(print.scale_y);
  if (!print.graphic) c.add("not defined");
  c.emit(std::move(print));
}

void delete_keyed(command_context &c, store_map &store, const char *what) {
  const size_t m = graphics_base(c.cmd);
  const int kc1 = c.cmd.at(m + 2);
  const int kc2 = c.cmd.at(m + 3);
  c.description = std::string("delete ") + what + " graphic " + key_code_text(kc1, kc2);
  // The erase count doubles as the existence test, so deleting an unknown key changes nothing and
  // only leaves a remark.
  if (store.erase({kc1, kc2}) == 0) c.add("not defined");
}

}  // namespace

// Index of the byte m, from which the graphics handlers count their offsets. GS ( L has three
// prefix bytes and a two-byte length, so m is at 5; GS 8 L, recognised by its second byte 38, has
// a four-byte length, so m is at 7. A command without a row is read as the short form.
size_t graphics_base(const command_view &cmd) { return cmd.row != nullptr && cmd.row->prefix[1] == 0x38 ? 7 : 5; }

// ---- Raster images

namespace {

// Applied only in on_raster_image. measure_raster still counts the surplus rows, so their bytes
// belong to the command and are not taken for text.
constexpr int tallest_raster_band = 2303;

}  // namespace

// Finds the command's length from the bytes at hand. The width field counts bytes, the height
// field rows. Plain data follows from the header alone: 48 bytes by 100 rows give 8 + 4800 = 4808,
// reported even if those bytes have not all arrived. A zero width or height leaves just the 8
// header bytes.
measurement measure_raster(std::span<const uint8_t> available, const printer_setup &setup) {
  (void)setup;
  if (available.size() < 8) return measurement::more();
  const size_t width = available[4] | (size_t{available[5]} << 8);
  const size_t height = available[6] | (size_t{available[7]} << 8);
  if (available[3] != 0x20) return measurement::done(8 + width * height);
  // Compressed rows carry no length: walk the PackBits pieces row by row.
  // A piece covers at most 128 bytes of a row and takes at least 2 bytes.
  const auto fewest = [](size_t left_in_row) { return 2 * ((left_in_row + 127) / 128); };
  size_t at = 8;
  for (size_t row = 0; row < height; ++row) {
    size_t filled = 0;
    while (filled < width) {
      // The hint is the smallest total length still possible: the current row's remainder plus the
      // least for each later row. For 48 bytes by 10 rows with only the header present it is 8 + 2
      // + 9 * 2 = 28. Overstating it would ask for bytes that a well compressed image never sends.
      if (at >= available.size()) return measurement::more(at + fewest(width - filled) + (height - row - 1) * fewest(width));
      const uint8_t header = available[at];
      // A header below 80 announces header + 1 literal bytes: 05 fills 6 bytes of the row and
      // takes 7 from the stream.
      if (header < 0x80) {
        at += 2 + header;
        filled += 1 + header;
      } else if (header > 0x80) {
        at += 2;
        filled += 257 - header;
      } else {
        return measurement::bad(8, "compressed row " + std::to_string(row) + " holds the unused header 80");
      }
      // A piece may not continue into the next row. on_raster_image depends on this, as it joins
      // the pieces without looking at row ends.
      if (filled > width) return measurement::bad(8, "compressed row " + std::to_string(row) + " runs past its width");
    }
  }
  // The loop only tests that each header is present, so the last piece's data may still lie beyond
  // the end and at may point past it.
  return at <= available.size() ? measurement::done(at) : measurement::more();
}

// ---- Column bit images: ESC * m nL nH d1..dk, m 0/1 (8 dots a column) or 32/33 (24 dots)

namespace {

bool column_mode(int m) { return m == 0 || m == 1 || m == 32 || m == 33; }

}  // namespace

measurement measure_column_image(std::span<const uint8_t> available, const printer_setup &setup) {
  (void)setup;
  if (available.size() < 3) return measurement::more();
  const int m = available[2];
  // Without its mode the length is not known: only ESC * m is skipped.
  if (!column_mode(m)) return measurement::bad(3, "mode " + std::to_string(m) + " out of range (accepted 0, 1, 32, 33)");
  // The mode is judged before the column count arrives, so a bad mode is reported after three
  // bytes instead of waiting for five.
  if (available.size() < 5) return measurement::more(5);
  const size_t columns = available[3] | (size_t{available[4]} << 8);
  // A 24-dot column takes three bytes, an 8-dot column one: mode 33 with 300 columns is 5 + 900 =
  // 905 bytes.
  return measurement::done(5 + columns * (m >= 32 ? 3 : 1));
}

void on_column_image(command_context &c) {
  static const char *const densities[] = {"8-dot single density", "8-dot double density", "24-dot single density",
                                          "24-dot double density"};
  const int m = c.cmd.at(2);
  column_image &image = c.output.reuse<column_image>();
  image.dots_per_column = m >= 32 ? 24 : 8;
  image.columns = static_cast<int>(c.cmd.u16(3));
  // Odd modes are the double density ones and print each column one dot wide; the even modes print
  // it two wide.
  image.scale_x = (m & 1) != 0 ? 1 : 2;
  // Eight dots stretched by 3 reach the same 24 dots as the unstretched tall column, which is why
  // the description can give 24 as the height for every mode.
  image.scale_y = m >= 32 ? 1 : 3;
  const std::span<const uint8_t> dots = c.cmd.from(5);
  image.data.assign(dots.begin(), dots.end());
  // The text is built only on request. Everything the output needs must be set above this return.
  if (!c.describing) return;
  // The index takes the column height from m >= 32 and the density from the low bit: mode 33 gives
  // 2 + 1 = 3, the last name.
  c.description = std::string("bit image, ") + densities[(m >= 32 ? 2 : 0) + (m & 1)] + ": " +
                  std::to_string(image.columns) + (image.columns == 1 ? " column, " : " columns, ") +
                  size_text(image.columns * image.scale_x, 24) + " printed";
}

// measure_raster does not look at the setup, so compressed rows are measured on any model and
// refused here where the model lacks them.
std::string check_raster(const command_view &cmd, const printer_setup &setup) {
  if (cmd.at(3) == 0x20 && !setup.raster_compression) return "model " + setup.model_name + " takes no compressed rows";
  return {};
}

// Brings both forms to the same result, plain rows of width_bytes each, and then cuts off what
// exceeds the band. Compressed data gets no scale, since its mode value 20 takes the place of a
// scale mode.
void on_raster_image(command_context &c) {
  const int mode = c.cmd.at(3);
  const size_t width_bytes = c.cmd.u16(4);
  raster_image &image = c.output.reuse<raster_image>();
  image.width = static_cast<int>(width_bytes * 8);
  image.height = static_cast<int>(c.cmd.u16(6));
  image.scale_x = image.scale_y = 1;
  if (mode == 0x20) {
    // The decoding relies on measure_raster having accepted the data: no header 80, no piece cut
    // short, and rows that end exactly at their width. Under those rules the joined pieces equal
    // the uncompressed layout.
    const std::span<const uint8_t> pieces = c.cmd.from(8);
    image.rows.clear();
    image.rows.reserve(width_bytes * static_cast<size_t>(image.height));
    for (size_t at = 0; at < pieces.size();) {
      const uint8_t header = pieces[at];
      if (header < 0x80) {
        // The end of the range is exclusive, so header + 1 bytes are copied: header 02 takes the
        // bytes at + 1 to at + 3 and moves on by 4.
        image.rows.insert(image.rows.end(), pieces.begin() + static_cast<std::ptrdiff_t>(at + 1),
                          pieces.begin() + static_cast<std::ptrdiff_t>(at + 2 + header));
        at += 2 + header;
      } else {
        image.rows.insert(image.rows.end(), static_cast<size_t>(257 - header), pieces[at + 1]);
        at += 2;
      }
    }
    if (c.describing) c.description = "raster image " + size_text(image.width, image.height) + ", compressed";
  } else {
    const std::span<const uint8_t> rows = c.cmd.from(8);
    image.rows.assign(rows.begin(), rows.end());
    const scale s = from_mode(mode);
    image.scale_x = s.x;
    image.scale_y = s.y;
    if (c.describing) c.description = "raster image " + size_text(image.width, image.height) + ", " + scale_mode_name(mode);
  }
  // The command's height field reaches 65535, the printer's band 2303 rows: the rest is lost.
  if (image.height > tallest_raster_band) {
    // Must run before the height is cut, as the note reports the surplus: 3000 rows are 697 too
    // many. The description above likewise keeps the height that was sent.
    c.note(problem_kind::content, "the raster image is " + std::to_string(image.height) + " dots tall, " +
                                      std::to_string(image.height - tallest_raster_band) + " more than the " +
                                      std::to_string(tallest_raster_band) +
                                      " rows one GS v 0 band may hold: they are not printed");
    image.height = tallest_raster_band;
    // Taking the smaller size means the resize can only shorten the data, never pad it with blank
    // rows.
    image.rows.resize(std::min(image.rows.size(), width_bytes * static_cast<size_t>(tallest_raster_band)));
  }
}

// The densities go into the device settings, which on_initialize carries over, so they outlast a
// reset of the printer state.
void on_reference_density(command_context &c) {
  const size_t m = graphics_base(c.cmd);
  c.state.device.reference_density_x = c.cmd.at(m + 2);
  c.state.device.reference_density_y = c.cmd.at(m + 3);
  const auto dpi = [](int n) { return std::to_string(n == 50 ? 180 : 360); };
  c.description = "reference dot density " + dpi(c.cmd.at(m + 2)) + " x " + dpi(c.cmd.at(m + 3)) + " dpi";
}

// ---- Queries

void on_nv_capacity(command_context &c) {
  c.description = "transmit NV graphics capacity";
  c.reply(text_reply({'7', '0'}, std::to_string(printer_memory::nv_graphics_capacity)));
}

void on_nv_remaining(command_context &c) {
  c.description = "transmit remaining NV graphics capacity";
  // The minimum holds the subtraction at zero: a store that is over its capacity answers "0"
  // rather than a wrapped or negative number.
  c.reply(text_reply({'7', '1'}, std::to_string(printer_memory::nv_graphics_capacity - std::min(printer_memory::nv_graphics_capacity, c.memory.nv_used()))));
}

void on_downloaded_remaining(command_context &c) {
  c.description = "transmit remaining download graphics capacity";
  c.reply(text_reply({'7', '2'}, std::to_string(printer_memory::downloaded_graphics_capacity -
                                                std::min(printer_memory::downloaded_graphics_capacity, c.memory.downloaded_used()))));
}

void on_nv_list(command_context &c) {
  c.description = "transmit NV graphics key codes";
  c.reply(key_list_reply('r', c.memory.nv_graphics));
}

void on_downloaded_list(command_context &c) {
  c.description = "transmit download graphics key codes";
  c.reply(key_list_reply('s', c.memory.downloaded_graphics));
}

// ---- Keyed graphics

void on_nv_delete_all(command_context &c) {
  c.description = "delete all NV graphics";
  // Only the keyed graphics go. The images defined by FS q are in nv_bit_images and stay.
  c.memory.nv_graphics.clear();
}

void on_downloaded_delete_all(command_context &c) {
  c.description = "delete all download graphics";
  c.memory.downloaded_graphics.clear();
}

void on_nv_delete(command_context &c) { delete_keyed(c, c.memory.nv_graphics, "NV"); }
void on_downloaded_delete(command_context &c) { delete_keyed(c, c.memory.downloaded_graphics, "download"); }

// Returns the reason for refusing the command, or an empty string to accept it. The size test
// comes last because it needs a width and height already known to be positive and in range.
std::string check_keyed_graphic(const command_view &cmd, const printer_setup &setup) {
  (void)setup;
  const size_t m = graphics_base(cmd);
  const keyed g = read_keyed(cmd);
  if (cmd.at(m + 2) != 0x30) return "a " + std::to_string(cmd.at(m + 2)) + " out of range (accepted 48)";
  if (g.kc1 < 32 || g.kc1 > 126 || g.kc2 < 32 || g.kc2 > 126) return "key code out of range (accepted 32-126)";
  if (cmd.at(m + 5) != 1) return "colour count " + std::to_string(cmd.at(m + 5)) + " out of range (accepted 1)";
  if (g.width < 1 || g.width > 8192) return "width " + std::to_string(g.width) + " out of range (accepted 1-8192)";
  if (g.height < 1 || g.height > 2304) return "height " + std::to_string(g.height) + " out of range (accepted 1-2304)";
  if (cmd.at(m + 10) != 0x31) return "colour " + std::to_string(cmd.at(m + 10)) + " out of range (accepted 49)";
  // The amount depends on the layout: 100 x 50 dots need 13 * 50 = 650 bytes in rows but 7 * 100 =
  // 700 in columns.
  const size_t needed = g.layout == dot_layout::rows ? rows_size(static_cast<uint64_t>(g.width), static_cast<uint64_t>(g.height))
                                                     : columns_size(static_cast<uint64_t>(g.width), static_cast<uint64_t>(g.height));
  // Too many bytes are refused as well as too few, so a stored graphic's dots match its
  // dimensions.
  if (g.dots.size() != needed) {
    return std::to_string(g.dots.size()) + " dot bytes where " + size_text(g.width, g.height) + " need " +
           std::to_string(needed);
  }
  return {};
}

void on_define_nv(command_context &c) {
  define_keyed(c, c.memory.nv_graphics, c.memory.nv_used(), printer_memory::nv_graphics_capacity, "NV");
}

void on_define_downloaded(command_context &c) {
  define_keyed(c, c.memory.downloaded_graphics, c.memory.downloaded_used(), printer_memory::downloaded_graphics_capacity,
               "download");
}

void on_print_nv(command_context &c) { print_keyed(c, c.memory.nv_graphics, graphic_store::nv, "NV"); }

void on_print_downloaded(command_context &c) {
  print_keyed(c, c.memory.downloaded_graphics, graphic_store::downloaded, "download");
}

// ---- The print-buffer graphic: m fn a bx by c xL xH yL yH d1..dk

std::string check_buffered_graphic(const command_view &cmd, const printer_setup &setup) {
  (void)setup;
  const size_t m = graphics_base(cmd);
  const int sx = cmd.at(m + 3);
  const int sy = cmd.at(m + 4);
  const int width = static_cast<int>(cmd.u16(m + 6));
  const int height = static_cast<int>(cmd.u16(m + 8));
  if (cmd.at(m + 2) != 0x30) return "a " + std::to_string(cmd.at(m + 2)) + " out of range (accepted 48)";
  if (sx < 1 || sx > 2 || sy < 1 || sy > 2) return "scale out of range (accepted 1-2)";
  if (cmd.at(m + 5) != 0x31) return "colour " + std::to_string(cmd.at(m + 5)) + " out of range (accepted 49)";
  if (width < 1 || width > 2047) return "width " + std::to_string(width) + " out of range (accepted 1-2047)";
  // Doubling the height halves the limit, so the printed result stays within 1662 dots either way:
  // 831 * 2 = 1662.
  const int tallest = sy == 1 ? 1662 : 831;
  if (height < 1 || height > tallest) {
    return "height " + std::to_string(height) + " out of range (accepted 1-" + std::to_string(tallest) + ")";
  }
  // Only function 70 (hex) sends rows. on_define_buffered makes the same choice, and the two must
  // stay alike or the size checked here would be for another layout.
  const bool rows = cmd.at(m + 1) == 0x70;
  const size_t needed = rows ? rows_size(static_cast<uint64_t>(width), static_cast<uint64_t>(height))
                             : columns_size(static_cast<uint64_t>(width), static_cast<uint64_t>(height));
  if (cmd.from(m + 10).size() != needed) {
    return std::to_string(cmd.from(m + 10).size()) + " dot bytes where " + size_text(width, height) + " need " +
           std::to_string(needed);
  }
  return {};
}

void on_define_buffered(command_context &c) {
  const size_t m = graphics_base(c.cmd);
  const dot_layout layout = c.cmd.at(m + 1) == 0x70 ? dot_layout::rows : dot_layout::columns;
  const int sx = c.cmd.at(m + 3);
  const int sy = c.cmd.at(m + 4);
  const int width = static_cast<int>(c.cmd.u16(m + 6));
  const int height = static_cast<int>(c.cmd.u16(m + 8));
  // Replaces whatever was waiting, with no capacity test. The scale is kept with the graphic
  // because the print command carries none; on_print_buffered reads it back from there.
  c.memory.buffered_graphic = make_graphic(width, height, layout, c.cmd.from(m + 10), sx, sy);
  c.description = "store print-buffer graphic " + size_text(width, height) + ", scale " + std::to_string(sx) + " x " +
                  std::to_string(sy) + ", " + layout_name(layout);
}

// Printing empties the print buffer.
void on_print_buffered(command_context &c) {
  graphic_print print;
  print.store = graphic_store::print_buffer;
  // Moves the graphic out instead of sharing it, so a second print without a new definition finds
  // nothing and emits an empty graphic with the default scale.
  print.graphic = std::move(c.memory.buffered_graphic);
  c.memory.buffered_graphic.reset();
  c.description = "print the print-buffer graphic";
  if (!print.graphic) {
    c.add("nothing stored");
  } else {
    print.scale_x = print.graphic->scale_x;
    print.scale_y = print.graphic->scale_y;
  }
  c.emit(std::move(print));
}

// ---- NV bit images: FS q n, then n blocks xL xH yL yH and x * y * 8 bytes (x, y in units of 8 dots)
//
// The blocks hold the image in columns: x * 8 columns of y bytes, the top dot the high bit, as the
// library writes them.

measurement measure_nv_bit_images(std::span<const uint8_t> available, const printer_setup &setup) {
  (void)setup;
  if (available.size() < 3) return measurement::more();
  size_t at = 3;
  for (int image = 0; image < available[2]; ++image) {
    // Each image still to come needs at least its 4 size bytes, so with n = 3 and nothing after it
    // the hint is 3 + 4 * 3 = 15.
    if (at + 4 > available.size()) return measurement::more(at + 4 * static_cast<size_t>(available[2] - image));
    const size_t x = available[at] | (size_t{available[at + 1]} << 8);
    const size_t y = available[at + 2] | (size_t{available[at + 3]} << 8);
    // May step past the bytes at hand; the next round or the final result then reports the length
    // needed. With x = 10 and y = 5 a block takes 4 + 400 bytes.
    at += 4 + x * y * 8;
    // Tested after each block, so absurd sizes are refused at once instead of making the reader
    // wait for data that will not come.
    if (at > longest_command) return measurement::bad(3, "images beyond the memory the printer has");
  }
  return measurement::done(at);
}

std::string check_nv_bit_images(const command_view &cmd, const printer_setup &setup) {
  (void)setup;
  size_t at = 3;
  for (int image = 1; image <= cmd.at(2); ++image) {
    const uint32_t x = cmd.u16(at);
    const uint32_t y = cmd.u16(at + 2);
    if (x < 1 || x > 1023) return "image " + std::to_string(image) + ": width " + std::to_string(x) + " out of range (accepted 1-1023)";
    if (y < 1 || y > 288) return "image " + std::to_string(image) + ": height " + std::to_string(y) + " out of range (accepted 1-288)";
    at += 4 + size_t{x} * y * 8;
  }
  // The sum runs over whole blocks, so the 4 size bytes of each image count against the capacity
  // along with its dots.
  if (at - 3 > printer_memory::nv_graphics_capacity) return "images beyond the NV memory";
  return {};
}

void on_define_nv_bit_images(command_context &c) {
  // One command defines the whole set: earlier images are dropped first, and a count of 0 leaves
  // none.
  c.memory.nv_bit_images.clear();
  const int count = c.cmd.at(2);
  c.description = "define " + std::to_string(count) + " NV bit image" + (count == 1 ? ":" : "s:");
  size_t at = 3;
  for (int image = 0; image < count; ++image) {
    const size_t x = c.cmd.u16(at);
    const size_t y = c.cmd.u16(at + 2);
    const std::span<const uint8_t> dots = c.cmd.data.subspan(at + 4, x * y * 8);
    // The position in the vector is the image's number less one, so the blocks must be added in
    // the order they arrive. Sizes are converted from units of 8 dots: x = 10, y = 5 becomes 80 x
    // 40 dots.
    c.memory.nv_bit_images.push_back(make_graphic(static_cast<int>(x * 8), static_cast<int>(y * 8), dot_layout::columns, dots));
    c.description += std::string(image == 0 ? " " : ", ") + size_text(static_cast<int>(x * 8), static_cast<int>(y * 8));
    at += 4 + dots.size();
  }
}

void on_print_nv_bit_image(command_context &c) {
  graphic_print print;
  print.store = graphic_store::nv_bit_image;
  print.key1 = c.cmd.at(2);
  const scale s = from_mode(c.cmd.at(3));
  print.scale_x = s.x;
  print.scale_y = s.y;
  if (static_cast<size_t>(print.key1) <= c.memory.nv_bit_images.size()) print.graphic = c.memory.nv_bit_images[static_cast<size_t>(print.key1) - 1];
  c.description = "print NV bit image " + std::to_string(print.key1) + ", " + scale_mode_name(c.cmd.at(3));
  // A number above the count of defined images still emits a print, with an empty graphic pointer.
  if (!print.graphic) c.add("not defined");
  c.emit(std::move(print));
}

// ---- The downloaded bit image: GS * x y, then x * y * 8 bytes in columns of y bytes

measurement measure_downloaded_bit_image(std::span<const uint8_t> available, const printer_setup &setup) {
  (void)setup;
  if (available.size() < 4) return measurement::more();
  // Widening the first factor makes the whole product a size_t. For x = 10 and y = 4 the command
  // is 4 + 320 = 324 bytes long.
  return measurement::done(4 + size_t{available[2]} * available[3] * 8);
}

void on_define_downloaded_bit_image(command_context &c) {
  const int width = c.cmd.at(2) * 8;
  const int height = c.cmd.at(3) * 8;
  c.memory.downloaded_bit_image = make_graphic(width, height, dot_layout::columns, c.cmd.from(4));
  c.description = "define downloaded bit image " + size_text(width, height);
}

void on_print_downloaded_bit_image(command_context &c) {
  graphic_print print;
  print.store = graphic_store::downloaded_bit_image;
  const scale s = from_mode(c.cmd.at(2));
  print.scale_x = s.x;
  print.scale_y = s.y;
  // Shares the image and leaves it in memory, unlike the print-buffer graphic, so it can be
  // printed again until it is redefined or on_initialize clears it.
  print.graphic = c.memory.downloaded_bit_image;
  c.description = "print downloaded bit image, " + scale_mode_name(c.cmd.at(2));
  if (!print.graphic) c.add("not defined");
  c.emit(std::move(print));
}

}  // namespace zolt::vprinter
