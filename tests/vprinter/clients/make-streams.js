// Makes the byte streams of two independent ESC/POS encoders, each a receipt with every feature
// the encoder offers, as fixtures for the virtual printer's tests. Not run by CI; see README.md.
//
//   mkdir /tmp/clients-npm && cd /tmp/clients-npm
//   npm install node-thermal-printer@4.6.1 escpos-buffer@4.1.0 pngjs@7.0.0
//   NODE_PATH=/tmp/clients-npm/node_modules node REPO/tests/vprinter/clients/make-streams.js REPO/tests/vprinter/clients
'use strict';
const fs = require('fs');
const path = require('path');
const os = require('os');

const out = process.argv[2] || '.';

// A checkerboard of 8-dot squares with a 2-dot frame, as RGBA (the tests draw the same).
function picture(width = 96, height = 48) {
  const data = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const frame = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
      const dark = frame || ((x >> 3) + (y >> 3)) % 2 === 0;
      const at = (width * y + x) * 4;
      data[at] = data[at + 1] = data[at + 2] = dark ? 0 : 255;
      data[at + 3] = 255;
    }
  }
  return { width, height, data };
}

async function nodeThermalPrinter() {
  const { ThermalPrinter, PrinterTypes, CharacterSet } = require('node-thermal-printer');
  const { PNG } = require('pngjs');
  const png = (image) => {
    const file = new PNG({ width: image.width, height: image.height });
    image.data.copy(file.data);
    return PNG.sync.write(file);
  };
  const logo = path.join(os.tmpdir(), 'zolt-client-logo.png');
  fs.writeFileSync(logo, png(picture()));

  const p = new ThermalPrinter({ type: PrinterTypes.EPSON, interface: path.join(os.tmpdir(), 'zolt-client.bin'),
                                 characterSet: CharacterSet.PC858_EURO, width: 48 });
  p.alignCenter();
  await p.printImage(logo);
  p.setTextDoubleHeight();
  p.println('NTP CAFE');
  p.setTextNormal();
  p.println('12 Harbour Street');
  p.alignLeft();
  p.println('╔══════════════════════╗');
  p.println('║ Table 7     Server 2 ║');
  p.println('╚══════════════════════╝');
  p.drawLine();
  p.leftRight('Flat white', '3,50 €');
  p.table(['Croissant', '1', '2,80 €']);
  p.tableCustom([{ text: 'Orange juice', align: 'LEFT', width: 0.6 },
                 { text: '4,10 €', align: 'RIGHT', width: 0.4, bold: true }]);
  p.drawLine();
  p.bold(true); p.println('Bold'); p.bold(false);
  p.underline(true); p.println('Underline'); p.underline(false);
  p.underlineThick(true); p.println('Thick underline'); p.underlineThick(false);
  p.invert(true); p.println('Inverted'); p.invert(false);
  p.upsideDown(true); p.println('Upside down'); p.upsideDown(false);
  p.setTypeFontB(); p.println('Font B'); p.setTypeFontA();
  p.setTextDoubleWidth(); p.println('Wide'); p.setTextNormal();
  p.setTextQuadArea(); p.println('Quad'); p.setTextNormal();
  p.setTextSize(1, 2); p.println('Sized'); p.setTextNormal();
  p.setLineSpacing(40); p.println('Spaced'); p.resetLineSpacing();
  p.alignRight(); p.println('Right'); p.alignLeft();
  p.println('A line longer than the paper is folded at a space by the client before it is sent.');
  p.setCharacterSet(CharacterSet.PC852_LATIN2); p.println('Dziękujemy, zażółć gęślą jaźń');
  p.setCharacterSet(CharacterSet.PC866_CYRILLIC2); p.println('Спасибо за покупку');
  p.println('Итого 10,40 €');  // no euro in PC866: the client picks another table itself
  p.setCharacterSet(CharacterSet.WPC1253_GREEK); p.println('Ευχαριστούμε');
  p.setCharacterSet(CharacterSet.PC858_EURO); p.println('Total 10,40 €');
  p.print('Paid by card '); p.println('**** 4242');
  p.alignCenter();
  p.code128('NTP-0042');
  p.newLine();
  const bars = [['012345678905', 65], ['01234565', 66], ['5012345678900', 67], ['50123452', 68],
                ['NTP42', 69], ['12345678', 70], ['A1234B', 71], ['NTP93', 72], ['NTP128', 73]];
  for (const [data, type] of bars) {
    // CODE39 with its text above and below in font B
    const hri = type === 69 ? { hriPos: 3, hriFont: 1 } : { hriPos: 2 };
    p.printBarcode(data, type, { ...hri, height: 60, width: 2 });
    p.newLine();
  }
  p.printQR('https://example.com/receipt/0042', { cellSize: 4, correction: 'M' });
  p.newLine();
  p.pdf417('NTP receipt 0042', { width: 2, rowHeight: 3 });
  p.newLine();
  p.maxiCode('NTP receipt 0042');
  p.newLine();
  await p.printImageBuffer(png(picture(100, 40)));  // a width that is no multiple of 8
  p.newLine();
  await p.getStatus();
  p.beep();
  p.openCashDrawer();
  p.partialCut();
  return p.getBuffer();
}

async function escposBuffer() {
  const { Printer, Style, Align, Drawer, InMemory, Image } = require('escpos-buffer');
  const connection = new InMemory();
  const printer = await Printer.CONNECT('TM-T20', connection);
  await printer.setColumns(48);
  await printer.setAlignment(Align.Center);
  await printer.draw(new Image(picture()));
  await printer.writeln('EB CAFE', Style.DoubleHeight | Style.Bold, Align.Center);
  await printer.writeln('12 Harbour Street', 0, Align.Center);
  await printer.writeln('Align left', 0, Align.Left);
  await printer.writeln('Align right', 0, Align.Right);
  await printer.writeln('Bold', Style.Bold);
  await printer.writeln('Italic', Style.Italic);
  await printer.writeln('Underline', Style.Underline);
  await printer.writeln('Condensed', Style.Condensed);
  await printer.writeln('Double width', Style.DoubleWidth);
  await printer.writeln('Double height', Style.DoubleHeight);
  await printer.writeln('Double size', Style.DoubleWidth | Style.DoubleHeight | Style.Underline);
  await printer.setColumns(64);
  await printer.writeln('Font B: sixty-four columns on the same paper');
  await printer.setColumns(48);
  await printer.write('Subtotal ', Style.Bold);
  await printer.writeln('9,90');
  await printer.withStyle({ width: 3, height: 2, bold: true, align: Align.Center }, async () => {
    await printer.writeln('Sized');
  });
  await printer.setCodepage('cp858');
  await printer.writeln('Total 10,40 €');
  await printer.setCodepage('cp852');
  await printer.writeln('Dziękujemy');
  await printer.setCodepage('cp866');
  await printer.writeln('Спасибо');
  await printer.setCodepage('cp860');
  await printer.writeln('Açaí e pão de queijo');
  await printer.setCodepage('cp865');
  await printer.writeln('Smørrebrød');
  await printer.setCodepage('cp1252');
  await printer.writeln('Café crème 2,50 €');
  await printer.qrcode('https://example.com/receipt/0042', 4);
  await printer.feed(2);
  await printer.buzzer();
  await printer.drawer(Drawer.First);
  await printer.cutter();
  return connection.buffer();
}

(async () => {
  fs.writeFileSync(path.join(out, 'node-thermal-printer.bin'), await nodeThermalPrinter());
  fs.writeFileSync(path.join(out, 'escpos-buffer.bin'), await escposBuffer());
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
