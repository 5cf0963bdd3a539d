#pragma once

// The decoding of text files and of Windows-1252 in standard C++ alone, so
// that code which loads no Qt library (pelmora-cli's ringtone encoding) reads
// a file exactly as the program does.

#include <cstddef>
#include <string>
#include <string_view>

namespace pelmora::codec {

// Windows-1252, the code page of files from older installs and of every byte
// that goes to a phone. The five bytes it leaves unassigned (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) read as the C1 controls of the same value, as in Latin-1, so no
// byte is lost; those controls have no byte back.
char16_t windows1252Char(unsigned char byte);
// The Windows-1252 byte of one UTF-16 code unit, or '?' when it has none.
unsigned char windows1252Byte(char16_t c);
std::u16string fromWindows1252(std::string_view bytes);

// A text file's contents: UTF-8 when all the bytes are well-formed UTF-8
// (Unicode 15, table 3-7; a sequence cut short at the end is not), less one
// leading byte-order mark; else Windows-1252, all of it.
std::u16string decodeTextFile(std::string_view bytes);
// The same into a buffer with room for bytes.size() code units (no file
// gives more), for a caller with a string type of its own; returns the
// number of code units written.
std::size_t decodeTextFile(std::string_view bytes, char16_t *out);

} // namespace pelmora::codec
