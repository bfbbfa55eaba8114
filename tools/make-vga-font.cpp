// Writes the VGA fonts the program draws its graphics text with (cells 8, 14 and 16 high), as
// assembled from the console fonts in DIR, into OUT: a C++ table that vgafont.cpp compiles in,
// so that the program reads and inflates no font when it runs.
// Run by the build: kirvo-make-vga-font DIR OUT.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/consolefont.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: kirvo-make-vga-font DIR OUT\n";
    return 2;
  }
  std::string text = "// Written by kirvo-make-vga-font from the console fonts in " +
                     std::string(argv[1]) + "; not to be edited.\n";
  std::string tables;
  for (int h : {8, 14, 16}) {
    const kirvo::ConsoleFont font = kirvo::assembleVgaFont(argv[1], h);
    const std::string name = "kVga" + std::to_string(h) + "Rows";
    text += "constexpr uint8_t " + name + "[] = {\n";
    std::string present, standIn;
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<uint8_t>(b);
      const uint8_t* g = font.glyph(byte);
      text += "   ";
      for (int y = 0; y < h; ++y) {
        char hex[8];
        std::snprintf(hex, sizeof hex, " 0x%02X,", g[y]);
        text += hex;
      }
      text += "\n";
      present += font.present(byte) ? '1' : '0';
      standIn += font.standIn(byte) ? '1' : '0';
    }
    text += "};\n";
    tables += "    {" + std::to_string(h) + ", " + name + ",\n     \"" + present + "\",\n     \"" +
              standIn + "\"},\n";
  }
  text += "constexpr VgaFontTable kVgaFontTables[] = {\n" + tables + "};\n";
  std::ofstream out(argv[2], std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "kirvo-make-vga-font: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
