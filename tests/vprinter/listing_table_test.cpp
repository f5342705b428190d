// Every command of the library's command set, as bytes and the listing line the printer gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "recording.h"

namespace zolt::vprinter::test {
namespace {

using zolt::test::hex;

// Feeds commands to a virtual printer as raw bytes and compares the lines it lists with a table of
// expected texts. Each row is run whole, with the offset, the shown bytes and the text checked,
// and then once for each point at which its stream can be cut in two, with the uncut run as the
// reference. A printer is made new for each run, so rows do not depend on their order. Two further
// tests check the glyphs kept for a range of user-defined characters and the full line of a
// shortened command.
struct listing_case {
  // Pairs of digits that hex() turns into the command's bytes. The row must hold exactly one
  // command, since the test wants the printer's last record to be as long as the row; a run of
  // text such as 48 69 21 counts as one. In 1D 28 6B 03 00 30 43 03 the pair 03 00 is a length of
  // 3, low byte first, and 30 43 03 are the 3 bytes it counts.
  const char *bytes;     // the command, hexadecimal
  // Compared for equality, so the two spaces after the command's name, a note such as ", not
  // defined" and the bytes of an answer after "->" are all part of it. Text outside ASCII is
  // written as its UTF-8 bytes: C4 E3 in double-byte mode is listed as E4 BD A0.
  const char *expected;  // the listing line after the offset and the bytes
  // Given where a row needs another printer than the default. K1102-A, for one, takes ESC W with
  // one more byte, 00, before the same eight and lists the same line as K1001-A.
  const char *model = "K1001-A";
  // Run on the same printer just before the command, and only there: a graphic defined in one row
  // is unknown in the next. The length of these bytes is the offset expected in the command's
  // line, so 1B 4C puts it at 000002.
  const char *before = "";  // commands that set the state up first
};

// Some bytes stand here twice with different setup, because the line depends on state: 0C is
// listed as ignored until 1B 4C has begun page mode. Numbers of two bytes come low byte first, so
// 34 12 is 4660, and moves are signed, so FF FF is -1 and 00 80 is -32768. A graphic of 16 x 2
// dots takes 4 bytes as rows (2 rows of 2 bytes) and 16 as columns (one byte for each), which
// makes the lengths 11 + 4 = 0F and 11 + 16 = 1B.
const listing_case cases[] = {
    // Print, feed, cut, standard and page mode
    {"0A", "LF  print and feed a line"},
    {"0D", "CR  carriage return (no line feed)"},
    {"09", "HT  horizontal tab"},
    {"0C", "FF  print the page, back to standard mode, not in page mode: ignored"},
    {"0C", "FF  print the page, back to standard mode", "K1001-A", "1B 4C"},
    {"18", "CAN  discard the page", "K1001-A", "1B 4C"},
    {"1B 0C", "ESC FF  print the page, stay in page mode", "K1001-A", "1B 4C"},
    {"1B 4A FF", "ESC J  print and feed 255 units"},
    {"1B 64 2C", "ESC d  print and feed 44 lines"},
    {"1B 40", "ESC @  initialize"},
    {"1B 69", "ESC i  partial cut (one point left)"},
    {"1B 6D", "ESC m  partial cut (three points left)"},
    {"1D 56 30", "GS V  full cut"},
    {"1D 56 01", "GS V  partial cut"},
    {"1D 56 41 05", "GS V  feed 5 units and full cut"},
    {"1D 56 42 05", "GS V  feed 5 units and partial cut"},
    {"1D 0C", "GS FF  next label"},
    {"1B 4C", "ESC L  page mode"},
    {"1B 53", "ESC S  standard mode, page discarded", "K1001-A", "1B 4C"},
    {"1B 53", "ESC S  standard mode, already in standard mode"},
    // Page mode and positions
    {"1B 54 33", "ESC T  print direction top to bottom"},
    {"1B 57 02 01 04 03 06 05 08 07", "ESC W  print area x 258 y 772 width 1286 height 1800"},
    {"1B 57 00 02 01 04 03 06 05 08 07", "ESC W  print area x 258 y 772 width 1286 height 1800", "K1102-A"},
    {"1D 24 34 12", "GS $  vertical position 4660", "K1001-A", "1B 4C"},
    {"1D 5C FF FF", "GS \\  vertical move -1", "K1001-A", "1B 4C"},
    {"1B 24 34 12", "ESC $  horizontal position 4660"},
    {"1B 5C 00 80", "ESC \\  horizontal move -32768"},
    {"1D 4C 0A 00", "GS L  left margin 10"},
    {"1D 57 40 02", "GS W  print area width 576"},
    {"1D 54 31", "GS T  to the start of the line, buffer printed"},
    {"1B 61 31", "ESC a  align centre"},
    {"1B 61 02", "ESC a  align right"},
    {"1B 44 08 10 00", "ESC D  tab positions 8, 16"},
    {"1B 44 00", "ESC D  tab positions cleared"},
    // Text style and characters
    {"1B 32", "ESC 2  default line spacing"},
    {"1B 33 1E", "ESC 3  line spacing 30 units"},
    {"1B 21 00", "ESC !  print modes 00: font A"},
    {"1B 21 B9", "ESC !  print modes B9: font B, emphasized, double height, double width, underline"},
    {"1B 45 01", "ESC E  emphasized on"},
    {"1B 47 00", "ESC G  double strike off"},
    {"1B 4D 31", "ESC M  font B"},
    {"1B 4D 03", "ESC M  font 3 (not drawn: printed as font A)"},
    {"1D 21 11", "GS !  character size width 2 height 2"},
    {"1D 21 70", "GS !  character size width 8 height 1"},
    {"1B 56 30", "ESC V  rotation off"},
    {"1B 7B 01", "ESC {  upside down on"},
    {"1D 42 01", "GS B  white on black on"},
    {"1B 52 0F", "ESC R  international set 15 (China)"},
    {"1B 25 01", "ESC %  user-defined characters on"},
    {"1B 3F 41", "ESC ?  cancel user-defined character 0x41 \"A\""},
    {"1B 26 03 41 41 02 01 02 03 04 05 06", "ESC &  define user-defined character 0x41 \"A\""},
    {"1B 26 03 41 41 00", "ESC &  define user-defined character 0x41 \"A\""},
    {"1B 26 03 41 43 01 01 02 03", "ESC &  define user-defined characters 0x41 \"A\" to 0x43 \"C\""},
    {"1B 2D 02", "ESC -  underline 2 dots"},
    {"1C 26", "FS &  double-byte characters on"},
    {"1C 2E", "FS .  double-byte characters off"},
    {"1B 74 10", "ESC t  code table 16 (WPC1252)"},
    {"48 69 21", "text  \"Hi!\""},
    {"C4 E3 BA C3", "text  \"\xE4\xBD\xA0\xE5\xA5\xBD\"", "K1001-A", "1C 26"},
    {"41 E9", "text  \"A\xCE\x98\""},  // PC437's theta
    // Device control
    {"10 14 01 00 05", "DLE DC4  drawer pulse pin 0, 500 ms"},
    {"1B 70 00 0A 14", "ESC p  drawer pulse pin 2, on 20 ms, off 40 ms"},
    {"1B 70 31 14 14", "ESC p  drawer pulse pin 5, on 40 ms, off 40 ms"},
    {"1B 28 41 05 00 61 64 01 02 03", "ESC ( A  beep 1 times, on 2, off 3"},
    {"1B 3D 01", "ESC =  peripheral device 1"},
    {"10 05 02", "DLE ENQ  real-time request: recover from an error, buffers cleared"},
    {"10 14 07 01", "DLE DC4  transmit basic status  -> 10 00 00 00"},
    {"10 14 07 05", "DLE DC4  transmit battery status (no battery: no answer)"},
    {"1D 28 44 05 00 14 01 00 02 01", "GS ( D  real-time commands: drawer pulse off, power off on"},
    {"10 14 08 01 03 14 01 06 02 08", "DLE DC4  clear buffers"},
    {"10 14 02 01 08", "DLE DC4  power-off sequence"},
    {"1D 3A", "GS :  macro definition begins"},
    {"1D 5E 01 07 01", "GS ^  run the macro 1 time, 700 ms apart, each on the feed button, no macro defined"},
    {"1B 3C", "ESC <  return home"},
    {"1B 55 01", "ESC U  unidirectional printing on"},
    {"1D 28 41 02 00 30 31", "GS ( A  test print: basic sheet, hexadecimal dump"},
    {"1D 28 4B 02 00 30 34", "GS ( K  print control mode 4"},
    {"1D 28 4B 02 00 31 07", "GS ( K  print density 7"},
    {"1D 28 4B 02 00 61 80", "GS ( K  thermal head energizing 128"},
    {"1D 45 05", "GS E  print speed 5"},
    {"1D 28 51 0C 00 30 01 02 03 04 05 06 07 08 09 0A 0B 0C",
     "GS ( Q  draw a line: 01 02 03 04 05 06 07 08 09 0A 0B 0C"},
    {"1D 28 51 0E 00 31 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E",
     "GS ( Q  draw a rectangle: 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E"},
    {"1D 49 01", "GS I  transmit printer model id  -> 01"},
    {"1D 49 32", "GS I  transmit printer type id  -> 02"},
    {"1D 49 41", "GS I  transmit firmware version  -> 5F 31 2E 30 2E 30 20 00"},
    {"1D 50 CB CB", "GS P  motion units x 203, y 203"},
    {"1C 67 31 00 01 00 00 00 03 00 41 42 43", "FS g 1  write user NV memory at 1, 3 bytes \"ABC\""},
    {"1C 67 32 00 FF 03 00 00 01 00", "FS g 2  read user NV memory at 1023, 1 bytes  -> 5F 20 00"},
    {"1E 1E 1E", "RS RS RS  USB interface reset", "B1541-A"},
    {"1E 04 10", "RS EOT DLE  USB status  -> 12", "B1541-A"},
    // Status and version requests
    {"10 04 01", "DLE EOT  real-time status 1 (printer)  -> 12"},
    {"10 04 02", "DLE EOT  real-time status 2 (off-line cause)  -> 12"},
    {"10 04 03", "DLE EOT  real-time status 3 (error cause)  -> 12"},
    {"10 04 04", "DLE EOT  real-time status 4 (paper sensor)  -> 12"},
    {"10 04 07", "DLE EOT  real-time status 7 (ink)  -> 12"},
    {"1B 76", "ESC v  transmit paper sensor status  -> 00"},
    {"1D 72 31", "GS r  transmit paper sensor status  -> 00"},
    {"1D 72 02", "GS r  transmit drawer status  -> 00"},
    {"1D 61 0F", "GS a  automatic status back: drawer, on line, error, paper sensor  -> 10 00 00 00"},
    {"1D 61 00", "GS a  automatic status back off"},
    {"1B 23 2A 0A 00", "ESC #  version request (alternative command set)  -> 5F 31 2E 30 2E 30 20 00"},
    {"5A 5A 5A 47 45 54 56 45 52 53 49 4F 4E", "ZZZGETVERSION  version request (label command set)  -> 01 00 00 00"},
    // Bar codes
    {"1D 77 02", "GS w  bar code module width 2"},
    {"1D 68 50", "GS h  bar code height 80"},
    {"1D 48 02", "GS H  bar code text below"},
    {"1D 48 33", "GS H  bar code text above and below"},
    {"1D 6B 04 41 42 43 00", "GS k  CODE39 \"ABC\""},
    {"1D 6B 45 03 41 42 43", "GS k  CODE39 \"ABC\""},
    {"1D 6B 02 34 39 30 31 32 33 34 35 36 37 38 39 00", "GS k  EAN13 \"490123456789\""},
    {"1D 6B 49 09 7B 42 41 42 7B 43 0C 22 38", "GS k  CODE128 \"{BAB{C\\x0C\\\"8\""},
    {"1D 6B 00 31 32 00", "GS k  UPC-A \"12\", not printable: UPC-A takes 11 or 12 digits"},
    // PDF417
    {"1D 28 6B 03 00 30 41 00", "GS ( k  PDF417 columns automatic"},
    {"1D 28 6B 03 00 30 42 5A", "GS ( k  PDF417 rows 90"},
    {"1D 28 6B 03 00 30 43 03", "GS ( k  PDF417 module width 3"},
    {"1D 28 6B 03 00 30 44 04", "GS ( k  PDF417 row height 4"},
    {"1D 28 6B 04 00 30 45 30 31", "GS ( k  PDF417 error correction level 1"},
    {"1D 28 6B 04 00 30 45 31 05", "GS ( k  PDF417 error correction ratio 50%"},
    {"1D 28 6B 03 00 30 46 01", "GS ( k  PDF417 truncated"},
    {"1D 28 6B 06 00 30 50 30 41 42 43", "GS ( k  PDF417 store 3 bytes \"ABC\""},
    {"1D 28 6B 03 00 30 51 30", "GS ( k  PDF417 print, 3 bytes", "K1001-A", "1D 28 6B 06 00 30 50 30 41 42 43"},
    {"1D 28 6B 03 00 30 52 30", "GS ( k  PDF417 size request (not answered: no PDF417 encoder)"},
    // QR code
    {"1D 28 6B 04 00 31 41 31 00", "GS ( k  QR model 1 (built as model 2)"},
    {"1D 28 6B 04 00 31 41 32 00", "GS ( k  QR model 2"},
    {"1D 28 6B 03 00 31 43 06", "GS ( k  QR module size 6 dots"},
    {"1D 28 6B 03 00 31 45 31", "GS ( k  QR error correction M"},
    {"1D 28 6B 03 00 31 50 30", "GS ( k  QR store 0 bytes \"\""},
    {"1D 28 6B 03 00 31 51 30", "GS ( k  QR print: cannot be built: no data stored"},
    {"1D 28 6B 03 00 31 51 30",
     "GS ( k  QR print: version 1, 21 x 21 modules, 63 x 63 dots, error correction L, model 1 built as model 2",
     "K1001-A", "1D 28 6B 04 00 31 41 31 00 1D 28 6B 06 00 31 50 30 41 42 43"},
    {"1D 28 6B 03 00 31 52 30", "GS ( k  QR size request: cannot be built: no data stored  -> 37 36 30 1F 30 1F 31 00"},
    // Raster images and graphics stores
    {"1D 76 30 00 02 00 02 00 FF 00 FF 00", "GS v 0  raster image 16 x 2 dots, normal"},
    {"1D 76 30 33 01 00 01 00 80", "GS v 0  raster image 8 x 1 dots, quadruple"},
    {"1D 76 30 20 03 00 01 00 FF 05 00 07", "GS v 0  raster image 24 x 1 dots, compressed", "K1101-A"},
    {"1D 28 4C 04 00 30 31 33 33", "GS ( L  reference dot density 360 x 360 dpi"},
    {"1D 28 4C 02 00 30 30", "GS ( L  transmit NV graphics capacity  -> 37 30 34 31 39 34 33 30 34 00"},
    {"1D 28 4C 02 00 30 33", "GS ( L  transmit remaining NV graphics capacity  -> 37 31 34 31 39 34 33 30 34 00"},
    {"1D 28 4C 02 00 30 34", "GS ( L  transmit remaining download graphics capacity  -> 37 32 34 31 39 34 33 30 34 00"},
    {"1D 28 4C 04 00 30 40 4B 43", "GS ( L  transmit NV graphics key codes  -> 37 72 40 00"},
    {"1D 28 4C 04 00 30 50 4B 43", "GS ( L  transmit download graphics key codes  -> 37 73 40 00"},
    {"1D 28 4C 05 00 30 41 43 4C 52", "GS ( L  delete all NV graphics"},
    {"1D 28 4C 05 00 30 51 43 4C 52", "GS ( L  delete all download graphics"},
    {"1D 28 4C 04 00 30 42 20 7E", "GS ( L  delete NV graphic \" ~\", not defined"},
    {"1D 28 4C 04 00 30 52 41 42", "GS ( L  delete download graphic \"AB\", not defined"},
    {"1D 28 4C 0F 00 30 43 30 41 42 01 10 00 02 00 31 FF FF 00 00",
     "GS ( L  define NV graphic \"AB\", 16 x 2 dots, rows"},
    {"1D 28 4C 1B 00 30 44 30 41 42 01 10 00 02 00 31 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0",
     "GS ( L  define NV graphic \"AB\", 16 x 2 dots, columns"},
    {"1D 38 4C 0F 00 00 00 30 43 30 41 42 01 10 00 02 00 31 FF FF 00 00",
     "GS 8 L  define NV graphic \"AB\", 16 x 2 dots, rows"},
    {"1D 28 4C 0F 00 30 53 30 41 42 01 10 00 02 00 31 FF FF 00 00",
     "GS ( L  define download graphic \"AB\", 16 x 2 dots, rows"},
    {"1D 28 4C 06 00 30 45 41 42 01 02", "GS ( L  print NV graphic \"AB\", scale 1 x 2, not defined"},
    {"1D 28 4C 06 00 30 45 41 42 01 01", "GS ( L  print NV graphic \"AB\", scale 1 x 1", "K1001-A",
     "1D 28 4C 0F 00 30 43 30 41 42 01 10 00 02 00 31 FF FF 00 00"},
    {"1D 28 4C 06 00 30 55 41 42 01 01", "GS ( L  print download graphic \"AB\", scale 1 x 1, not defined"},
    {"1D 28 4C 0E 00 30 70 30 01 01 31 10 00 02 00 FF FF 00 00",
     "GS ( L  store print-buffer graphic 16 x 2 dots, scale 1 x 1, rows"},
    {"1D 28 4C 1A 00 30 71 30 02 01 31 10 00 02 00 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0",
     "GS ( L  store print-buffer graphic 16 x 2 dots, scale 2 x 1, columns"},
    {"1D 28 4C 02 00 30 32", "GS ( L  print the print-buffer graphic, nothing stored"},
    {"1C 71 01 01 00 01 00 FF 81 81 81 81 81 81 FF", "FS q  define 1 NV bit image: 8 x 8 dots"},
    {"1C 70 01 30", "FS p  print NV bit image 1, normal, not defined"},
    {"1C 70 01 03", "FS p  print NV bit image 1, quadruple", "K1001-A", "1C 71 01 01 00 01 00 FF 81 81 81 81 81 81 FF"},
    {"1D 2A 01 01 FF 81 81 81 81 81 81 FF", "GS *  define downloaded bit image 8 x 8 dots"},
    {"1B 20 05", "ESC SP  right-side character spacing 5 units"},
    {"1D 28 6B 03 00 32 41 34", "GS ( k  MaxiCode mode 4"},
    {"1D 28 6B 05 00 32 50 30 41 42", "GS ( k  MaxiCode store 2 bytes \"AB\""},
    {"1D 28 6B 03 00 32 51 30", "GS ( k  MaxiCode print, mode 4", "K1001-A", "1D 28 6B 03 00 32 41 34 1D 28 6B 04 00 32 50 30 41"},
    {"1D 28 6B 03 00 32 51 30", "GS ( k  MaxiCode print, no data stored"},
    {"1D 28 6B 03 00 32 52 30", "GS ( k  MaxiCode size request (not answered: the virtual printer measures only QR codes)"},
    {"1D 28 6B 03 00 33 43 03", "GS ( k  GS1 DataBar module width 3"},
    {"1D 28 6B 04 00 33 47 00 02", "GS ( k  GS1 DataBar Expanded Stacked width at most 512 dots"},
    {"1D 28 6B 06 00 33 50 30 48 31 32", "GS ( k  GS1 DataBar Stacked store 2 bytes \"12\""},
    {"1D 28 6B 03 00 33 51 30", "GS ( k  GS1 DataBar print, Stacked Omnidirectional", "K1001-A", "1D 28 6B 05 00 33 50 30 49 31"},
    {"1D 28 6B 03 00 34 43 02", "GS ( k  Composite module width 2"},
    {"1D 28 6B 04 00 34 47 00 00", "GS ( k  Composite Expanded Stacked width automatic"},
    {"1D 28 6B 03 00 34 48 31", "GS ( k  Composite text in font B"},
    {"1D 28 6B 07 00 34 50 30 30 41 31 32", "GS ( k  Composite linear component EAN-8 store 2 bytes \"12\""},
    {"1D 28 6B 07 00 34 50 30 31 42 31 32", "GS ( k  Composite 2D component CC-C store 2 bytes \"12\""},
    {"1D 28 6B 03 00 34 51 30", "GS ( k  Composite print, no linear component stored"},
    {"1D 28 6B 03 00 34 51 30", "GS ( k  Composite print, GS1-128", "K1001-A",
     "1D 28 6B 07 00 34 50 30 30 4D 31 32 1D 28 6B 07 00 34 50 30 31 41 31 32"},
    {"1D 28 6B 04 00 35 42 31 02", "GS ( k  Aztec compact, layers 2"},
    {"1D 28 6B 04 00 35 42 00 00", "GS ( k  Aztec full range, layers automatic"},
    {"1D 28 6B 03 00 35 43 05", "GS ( k  Aztec module size 5 dots"},
    {"1D 28 6B 03 00 35 45 32", "GS ( k  Aztec error correction 50 %"},
    {"1D 28 6B 05 00 35 50 30 41 42", "GS ( k  Aztec store 2 bytes \"AB\""},
    {"1D 28 6B 03 00 35 51 30", "GS ( k  Aztec print", "K1001-A", "1D 28 6B 04 00 35 50 30 41"},
    {"1D 66 01", "GS f  bar code text in font B"},
    {"1D 66 32", "GS f  bar code text in font C, not drawn: printed in font A"},
    {"1B 42 02 03", "ESC B  buzzer 2 times, 300 ms"},
    {"1B 52 02", "ESC R  international set 2 (Germany)"},
    {"1D 57 00 10", "GS W  print area width 4096, not drawn beyond the paper's 576 dots"},
    {"1B 2A 00 02 00 80 01", "ESC *  bit image, 8-dot single density: 2 columns, 4 x 24 dots printed"},
    {"1B 2A 01 02 00 80 01", "ESC *  bit image, 8-dot double density: 2 columns, 2 x 24 dots printed"},
    {"1B 2A 20 01 00 80 00 01", "ESC *  bit image, 24-dot single density: 1 column, 2 x 24 dots printed"},
    {"1B 2A 21 01 00 80 00 01", "ESC *  bit image, 24-dot double density: 1 column, 1 x 24 dots printed"},
    {"1D 2F 03", "GS /  print downloaded bit image, quadruple, not defined"},
    // Double-byte characters
    {"1C 21 8C", "FS !  double-byte print modes 8C: double width, double height, underline"},
    {"1C 21 00", "FS !  double-byte print modes 00: normal"},
    {"1C 2D 32", "FS -  double-byte underline 2 dots"},
    {"1C 53 02 03", "FS S  double-byte character spacing left 2, right 3 units"},
    {"1C 57 01", "FS W  double-byte quadruple size on"},
    {"1C 43 31", "FS C  double-byte code system Shift JIS, not used: the double-byte set is GB18030"},
    {"1C 28 41 02 00 30 31", "FS ( A  double-byte font B"},
    {"1C 32 FE A1 AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA", "FS 2  define user-defined double-byte character FE A1"},
    {"1C 3F FE FE", "FS ?  cancel user-defined double-byte character FE FE"},
    // Paper sensors, panel, colour
    {"1B 63 33 0F", "ESC c  paper-end signal from: roll near end, roll end"},
    {"1B 63 33 00", "ESC c  paper-end signal from: none"},
    {"1B 63 34 01", "ESC c  stop printing at: roll near end"},
    {"1B 63 35 01", "ESC c 5  panel buttons locked on"},
    {"1B 72 31", "ESC r  print colour red, not drawn: printed in black"},
    {"1B 72 00", "ESC r  print colour black"},
    // User setup
    {"1D 28 45 03 00 01 49 4E", "GS ( E  user setting mode begins  -> 37 20 00"},
    {"1D 28 45 04 00 02 4F 55 54", "GS ( E  user setting mode ends (restart not carried out)"},
    {"1D 28 45 0A 00 03 01 30 30 30 30 30 30 30 31",
     "GS ( E  set memory switches, not carried out: the virtual printer keeps its setup"},
    {"1D 28 45 04 00 05 01 05 00", "GS ( E  set customized values, not carried out: the virtual printer keeps its setup"},
    {"1D 28 45 02 00 04 01", "GS ( E  transmit memory switch 1  -> 37 21 30 30 30 30 30 30 30 30 00"},
    {"1D 28 45 02 00 06 05", "GS ( E  transmit customized value 5 (not answered: the virtual printer has no customized values)"},
};

// The setup bytes and the command go in as one stream, so the command's line and record are the
// last ones. The expected line is put together from the offset, the bytes as the listing shows
// them and the row's text; for 1B 40 that is "000000  1B 40  ESC @  initialize".
TEST(VprinterListing, EveryCommandHasItsLine) {
  for (const listing_case &c : cases) {
    // All rows fail at the same source lines, so the trace is what tells which row it was.
    SCOPED_TRACE(c.bytes);
    // A printer of its own for each row: page mode, stored symbols or a changed code table from
    // one row would alter the lines of the next.
    test_printer printer(c.model);
    const zolt::test::bytes before = hex(c.before);
    const zolt::test::bytes command = hex(c.bytes);
    zolt::test::bytes stream = before;
    stream.insert(stream.end(), command.begin(), command.end());
    printer.run(stream);
    // Notes on what a command would print wrong follow its line; the problem table checks them.
    std::vector<std::string> lines, problems;
    // The check below takes the last line for the command's, and with a note behind it that would
    // be the note. Only this kind of note is left out; a line of any other kind after the command
    // makes the row fail.
    for (const std::string &line : printer.sink.lines)
      if (line.find("  !  would print, but wrong: ") == std::string::npos) lines.push_back(line);
    for (const std::string &problem : printer.sink.problems)
      if (problem.find("would print, but wrong") == std::string::npos) problems.push_back(problem);
    // front() is evaluated only when the check fails, as gtest builds the message then, so an
    // empty list is not touched.
    EXPECT_TRUE(problems.empty()) << problems.front();
    // An ASSERT, because back() on an empty vector is undefined. It ends the whole test, so the
    // rows after this one are not run.
    ASSERT_FALSE(lines.empty());
    char offset[16];
    // Decimal, padded with zeros to six places. The 24 setup bytes of the GS1-128 Composite row
    // give 000024.
    std::snprintf(offset, sizeof offset, "%06zu", before.size());
    std::string shown = zolt::test::to_hex(command.data(), std::min<size_t>(command.size(), 16));
    // A command of exactly 16 bytes is shown whole and has no suffix. The 20 bytes of a row that
    // begins 1D 28 4C 0F 00, five and the 15 they count, end in " ... (20 bytes)".
    if (command.size() > 16) shown += " ... (" + std::to_string(command.size()) + " bytes)";
    EXPECT_EQ(lines.back(), std::string(offset) + "  " + shown + "  " + c.expected);
    ASSERT_FALSE(printer.sink.pieces.empty());
    // The record's length counts all bytes, also those beyond the 16 shown. A command read too
    // short would leave its tail to be read as something else, and the last record would then be
    // that tail.
    EXPECT_EQ(printer.sink.pieces.back().length, command.size()) << "the command is one record";
  }
}

// Each line of the table again with the stream cut at every point: the same lines.
TEST(VprinterListing, EveryCommandReadsTheSameCutAtEveryPoint) {
  // Bytes from a connection can arrive in pieces of any size, so a command has to wait for its
  // rest without being listed early, listed twice or taken for something else. For 1B 4A FF the
  // cuts are 1B then 4A FF, and 1B 4A then FF. The expected texts are not looked at here: the
  // uncut run is the reference, and the test before this one is what checks it.
  for (const listing_case &c : cases) {
    SCOPED_TRACE(c.bytes);
    zolt::test::bytes stream = hex(c.before);
    const zolt::test::bytes command = hex(c.bytes);
    stream.insert(stream.end(), command.begin(), command.end());
    test_printer whole(c.model);
    whole.run(stream);
    // From 1 to one less than the size, so that neither part is empty. A stream of one byte, such
    // as 0A alone, has no cut and passes without a round.
    for (size_t cut = 1; cut < stream.size(); ++cut) {
      // Needed anew for each cut: a printer that had read the stream before would keep its state
      // and its earlier lines, and the comparison would fail.
      test_printer split(c.model);
      split.printer.feed(std::span<const uint8_t>(stream).first(cut));
      split.printer.feed(std::span<const uint8_t>(stream).subspan(cut));
      // Text may be held back until what follows is known, so the end has to be told before the
      // lines are compared. The row 48 69 21 must come out as one line of text, wherever it was
      // cut.
      split.printer.end_stream();
      // All lines are compared, with the setup's and the notes that the first test leaves out. The
      // ASSERT stops at the first cut that differs.
      ASSERT_EQ(split.sink.lines, whole.sink.lines) << "cut at " << cut;
      // Answers are sent back as well as listed, so a request cut in two must be answered once and
      // with the same bytes.
      ASSERT_EQ(split.replies, whole.replies) << "cut at " << cut;
    }
  }
}

// One definition for a range of codes gives every code of it the same glyph.
TEST(VprinterUserCharacters, ARangeGivesEveryCodeTheOneGlyph) {
  test_printer printer;
  // In 1B 26 03 41 43 02 the printer takes 3 bytes for each column, the codes 41 to 43 and a width
  // of 2 columns. Six bytes of dots follow, 2 x 3, and not 18: the range has one glyph, not one
  // for each code. The 0A behind them is a line feed again; a reading that wanted more dots would
  // take it as data.
  printer.run(hex("1B 26 03 41 43 02 01 02 03 04 05 06 0A"));
  EXPECT_TRUE(printer.sink.problems.empty());
  const auto &defined = printer.printer.state().characters.user_defined;
  ASSERT_EQ(defined.size(), 3u);
  for (int code = 0x41; code <= 0x43; ++code) {
    // Checked first because at() throws on a missing code.
    ASSERT_EQ(defined.count(code), 1u) << code;
    EXPECT_EQ(defined.at(code).width, 2);
    // The dots are kept as they came, column after column: 01 02 03 is the first column and 04 05
    // 06 the second.
    EXPECT_EQ(defined.at(code).columns, hex("01 02 03 04 05 06"));
  }
}

// The listing shows at most 16 bytes of a long command.
TEST(VprinterListing, LongCommandsAreShortened) {
  test_printer printer;
  // 17 00 is a length of 23: three bytes of parameters, 31 50 30, and the 20 digits. With the five
  // bytes in front of them the command has 28 bytes, 12 more than are shown.
  printer.run(hex("1D 28 6B 17 00 31 50 30 30 31 32 33 34 35 36 37 38 39 30 31 32 33 34 35 36 37 38 39"));
  ASSERT_EQ(printer.sink.lines.size(), 1u);
  // Written out in full here, while the table test puts the shortened bytes together by a rule of
  // its own. Only the bytes are cut short: the text after them still has all 20 digits.
  EXPECT_EQ(printer.sink.lines[0],
            "000000  1D 28 6B 17 00 31 50 30 30 31 32 33 34 35 36 37 ... (28 bytes)  GS ( k  QR store 20 bytes "
            "\"01234567890123456789\"");
}

}  // namespace
}  // namespace zolt::vprinter::test
